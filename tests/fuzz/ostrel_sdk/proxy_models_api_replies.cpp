// The service's answers with nodes and with group congestion, read into their records. What is read must
// write out and read back.
#include <cstdlib>

#include "ostrel_sdk/proxy/models/api_replies.h"
#include "ostrel_sdk/utils/json_record.h"
#include "tests/fuzz/support/fuzz_input.h"

namespace {

template <class Reply>
void ReadBack(std::string_view text) {
  const auto reply = ostrel::JsonUnmarshal<Reply>(text);
  if (reply && !ostrel::JsonUnmarshal<Reply>(ostrel::JsonMarshal(*reply))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = duvu::fuzz::TextOf(data, size);
  ReadBack<ostrel::ApiRouterGetNodesResp>(text);
  ReadBack<ostrel::ApiQueryGroupCongestionResp>(text);
  return 0;
}
