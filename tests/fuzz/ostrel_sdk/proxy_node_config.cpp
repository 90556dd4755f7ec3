// A node's configuration template, as the service delivers it, made into a core's configuration.
#include "ostrel_sdk/proxy/node_config.h"
#include "tests/fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ostrel::ProxyConnectorStartOptions options{
      .directIps = {"10.0.0.0/8"},
      .directDomains = {"domain:example.com"},
      .proxyIps = {"1.1.1.1"},
      .proxyDomains = {"full:proxy.example"},
      .socksPort = 1080,
      .httpPort = 1081,
      .listenAddress = "127.0.0.1",
      .logLevel = "warning",
  };
  (void)ostrel::DoServerNodeBuildConfig(duvu::fuzz::TextOf(data, size), options);
  return 0;
}
