// The first bytes of a connection, as the HTTP sniffer sees them.
#include "duvu/common/protocol/http/sniff.h"
#include "tests/fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)duvu::protocol::http::SniffHTTP(duvu::fuzz::BytesOf(data, size));
  return 0;
}
