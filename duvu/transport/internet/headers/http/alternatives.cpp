#include "duvu/transport/internet/headers/http/alternatives.h"

#include "duvu/common/dice/dice.h"

namespace duvu::transport::internet::headers::http {

std::string PickOne(const google::protobuf::RepeatedPtrField<std::string>& alternatives) {
  return alternatives.empty() ? "" : alternatives[dice::Roll(alternatives.size())];
}

duvu::http::Header PickFields(const google::protobuf::RepeatedPtrField<Header>& fields) {
  duvu::http::Header header;
  for (const Header& field : fields) {
    if (!field.value().empty()) header.AddVerbatim(field.name(), PickOne(field.value()));
  }
  return header;
}

}  // namespace duvu::transport::internet::headers::http
