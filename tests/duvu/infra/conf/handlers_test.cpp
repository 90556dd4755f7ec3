/*
 * Checks how the inbound and outbound entries of a configuration become handler records, one table
 * for each test. A row fills the "$" of a frame with a single entry, either as the port value or
 * as further keys. A row may repeat a key of its frame, and the later one wins:
 * 'protocol':'Tarpit' after 'SOCKS' is looked up as tarpit.
 */
#include "duvu/common/platform/platform.h"
#include "tests/duvu/infra/conf/expectations.h"

namespace duvu::infra::conf {
namespace {

TEST(Inbound, Ports) {
  // Must be set before the table runs: the row with env:conf.test.port reads this variable, its
  // name put in capitals with underscores for the dots.
  platform::OverrideEnv("CONF_TEST_PORT", "10-20");
  // A number gives a range of one port. A string is split at its commas and blank parts are
  // dropped, so '80, ,2000-1000' gives two ranges, the second with its bounds left in the order
  // written. The number 0 is no error but leaves the list empty, and null counts as no port at
  // all.
  ExpectEach("{'inbounds':[{'protocol':'socks','port':$}]}",
             {
                 {"443", "port_list { range { From: 443 To: 443 } }"},
                 {"'80, ,2000-1000'", "range { From: 80 To: 80 } range { From: 2000 To: 1000 }"},
                 {"'1,env:conf.test.port'", "range { From: 10 To: 20 }"},
                 {"0", "port_list { }"},
                 {"70000", "error: invalid port: 70000$"},
                 {"'70000'", "error: invalid port: 70000 > invalid port range: 70000"},
                 {"'080'", "error: invalid port: 080"},
                 {"'1000-'", "error: invalid port range: 1000-"},
                 {"[80]", "error: invalid port: [80]"},
                 {"null", "error: Listen on AnyIP but no Port(s) set in InboundDetour."},
             });
}

TEST(Inbound, ListenAllocateAndSniff) {
  // Random allocation is measured against the ports: 1-3 can take a concurrency of 2 but not of 3.
  // Sniffing names are translated, so HTTPS comes out as 'tls', and excluded domains are put in
  // lower case. A string list may be written as one string with commas or as an array, but the
  // array must hold strings.
  ExpectEach("{'inbounds':[{'protocol':'SOCKS',$}]}",
             {
                 {"'listen':'[::1]'", "error: Listen on specific ip without port in InboundDetour."},
                 {"'listen':'localhost','port':1", "listen { domain: 'localhost' }"},
                 {"'listen':'@name','port':1", "ReceiverConfig listen { domain: '@name' }"},
                 {"'listen':'env:conf.test.unset','port':1", "error: unable to listen on domain address: $"},
                 {"'listen':5", "error: invalid address: 5"},
                 {"'port':'1-3','allocate':{'strategy':'random','concurrency':2}",
                  "type: Random concurrency { value: 2 } }"},
                 {"'port':'1-3','allocate':{'strategy':'random','concurrency':3}",
                  "error: not enough ports. concurrency = 3 ports: 1-3 $"},
                 {"'port':'1-3','allocate':{'strategy':'Random','concurrency':3}",
                  "type: Random concurrency { value: 3 } }"},
                 {"'port':'9-1','allocate':{'strategy':'random','concurrency':3}", "error: not enough ports"},
                 {"'port':1,'allocate':{}", "error: unknown allocation strategy: $"},
                 {"'port':1,'sniffing':{'destOverride':'HTTPS,quic','domainsExcluded':['A.b']}",
                  "destination_override: 'tls' destination_override: 'quic' domains_excluded: 'a.b'"},
                 {"'port':1,'sniffing':{'destOverride':['x']}",
                  "error: failed to build sniffing config > unknown protocol: x"},
                 {"'port':1,'sniffing':{'destOverride':[1]}", "error: unknown format of a string list: [1]"},
                 {"'port':1,'domainOverride':['ssl','http']", "domain_override: [TLS, HTTP]"},
                 {"'port':1,'protocol':'Tarpit'",
                  "error: failed to load inbound detour config. > unknown config id: tarpit"},
                 {"'port':1,'protocol':'dokodemo-door','settings':{'followRedirect':true}",
                  "receive_original_destination: true"},
             });
}

TEST(Outbound, ChainingAndMux) {
  // With transportLayer the proxy tag moves into the socket settings as dialer_proxy, which is why
  // a tag next to a dialerProxy is a conflict. For mux, 'reject' stands in when xudpProxyUDP443 is
  // left out, and its values must match in case. A concurrency of -1 is kept as it is, while 40000
  // already fails when the file is read.
  ExpectEach(
      "{'outbounds':[{'protocol':'freedom',$}]}",
      {
          {"'sendThrough':'host'", "error: unable to send through: host"},
          {"'proxySettings':{'tag':'t'}", "SenderConfig proxy_settings { tag: 't' } }"},
          {"'proxySettings':{'tag':'t','transportLayer':true}",
           "stream_settings { socket_settings { dialer_proxy: 't' } } }"},
          {"'proxySettings':{'tag':'t'},'streamSettings':{'sockopt':{'dialerProxy':'u'}}",
           "error: is conflicted"},
          {"'proxySettings':{}", "error: invalid outbound detour proxy settings. > Proxy tag is not set."},
          {"'mux':{'concurrency':-1}", "concurrency: -1 xudpProxyUDP443: 'reject'"},
          {"'mux':{'xudpProxyUDP443':'Allow'}",
           "error: failed to build Mux config. > unknown 'xudpProxyUDP443': Allow"},
          {"'mux':{'concurrency':40000}", "error: failed to read config file"},
          {"'settings':5", "error: failed to parse to outbound detour config."},
      });
}

}  // namespace
}  // namespace duvu::infra::conf
