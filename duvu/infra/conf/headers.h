// The disguise headers of TCP and of the packet transports.
#pragma once

#include <map>

#include <google/protobuf/repeated_ptr_field.h>

#include "duvu/infra/conf/buildable.h"
#include "duvu/infra/conf/string_list.h"

namespace duvu::transport::internet::headers::http {
class Header;
}

namespace duvu::infra::conf {

// A name may have several values, of which one is sent each time.
using HeaderTable = std::map<std::string, std::optional<StringList>>;
using HeaderList = google::protobuf::RepeatedPtrField<transport::internet::headers::http::Header>;

// Sorted by name.
Result<HeaderList> BuildHeaderList(const HeaderTable& table);

// Each takes a "header" object, whose "type" says what it is.
Result<TypedMessage> BuildTCPHeader(const json::Value& header);
Result<TypedMessage> BuildPacketHeader(const json::Value& header, std::string_view transport_name);

}  // namespace duvu::infra::conf
