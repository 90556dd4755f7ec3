// The first bytes of a connection, as the TLS sniffer sees them, and a ClientHello without its record.
#include "duvu/common/protocol/tls/sniff.h"
#include "tests/fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const duvu::ByteView bytes = duvu::fuzz::BytesOf(data, size);
  (void)duvu::protocol::tls::SniffTLS(bytes);
  if (size > 4) (void)duvu::protocol::tls::ReadClientHello(bytes.subspan(4));
  return 0;
}
