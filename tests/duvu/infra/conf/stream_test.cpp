#include "tests/duvu/infra/conf/expectations.h"

namespace duvu::infra::conf {
namespace {

constexpr std::string_view kStream = "{'outbounds':[{'protocol':'freedom','streamSettings':{$}}]}";

TEST(Stream, NamesAndSocketOptions) {
  ExpectEach(kStream,
             {
                 {"'network':'WS','security':'NONE','tlsSettings':{'fingerprint':'x'}",
                  "stream_settings { protocol_name: 'websocket' }"},
                 {"'network':''", "error: Config: unknown transport protocol: $"},
                 {"'security':'tls1','kcpSettings':{'mtu':1}", "error: Unknown security 'tls1'."},
                 {"'security':'vision'", "error: Please use VLESS flow"},
                 {"'security':'TLS'", "security_type: 'duvu.transport.internet.tls.Config'"},
                 {"'security':'reality','network':'ws'", "error: REALITY only supports"},
                 {"'security':'reality','network':'h2'", "error: REALITY: Empty 'realitySettings'."},
                 {"'sockopt':{'tcpFastOpen':true,'tproxy':'TProxy'}", "tfo: 256 tproxy: TProxy"},
                 {"'sockopt':{'tcpFastOpen':false}", "tfo: -1 "},
                 {"'sockopt':{'tcpNoDelay':false,'tcpMptcp':true}", "tcp_no_delay: false tcp_mptcp: true"},
                 {"'sockopt':{'tcpFastOpen':-3.9}", "tfo: -3 "},
                 {"'sockopt':{'tcpFastOpen':1e12}", "tfo: 2147483647 "},
                 {"'sockopt':{'tcpFastOpen':'true'}", "error: Failed to build sockopt > tcpFastOpen: only"},
                 {"'sockopt':{'domainStrategy':'UseIPv4v6','interface':'e'}",
                  "domain_strategy: USE_IP46 interface_name: 'e'"},
                 {"'sockopt':{'domainStrategy':'IPv4'}", "error: unsupported domain strategy: IPv4"},
             });
}

TEST(Stream, Transports) {
  ExpectEach(
      kStream,
      {
          {"'kcpSettings':{'mtu':1461}", "error: Failed to build mKCP config. > invalid mKCP MTU size: 1461"},
          {"'kcpSettings':{'mtu':576,'tti':9}", "error: invalid mKCP TTI: 9"},
          {"'kcpSettings':{'readBufferSize':0,'writeBufferSize':4095,'seed':''}",
           "write_buffer { size: 4293918720 } read_buffer { size: 524288 } seed { }"},
          {"'kcpSettings':{'readBufferSize':4096}", "error: 'readBufferSize' is too large"},
          {"'kcpSettings':{'header':{'type':'DNS'}}", "headers.dns.Config domain: 'www.example.com'"},
          {"'quicSettings':{'header':{'Type':'none'}}",
           "error: invalid QUIC header config. > type not found in JSON context"},
          {"'quicSettings':{'header':null,'security':'zero'}", "quic.Config security { type: NONE } }"},
          {"'wsSettings':{'path':'/a?z=b+c&ed=2048&x=%2f&ed=1'}", "path: '/a?x=%2F&z=b+c' ed: 2048"},
          {"'wsSettings':{'path':'/a?ed=-1'}", "path: '/a' }"},
          {"'wsSettings':{'path':'/a?ed=4294967297'}", "path: '/a' }"},
          {"'wsSettings':{'path':'/a?z=1&x'}", "path: '/a?z=1&x' }"},
          {"'wsSettings':{'path':'/%a?ed=1'}", "path: '/%a?ed=1' }"},
          {"'gunSettings':{'serviceName':'b'},'grpcSettings':{'serviceName':'a','idle_timeout':-5}",
           "service_name: 'a' } protocol_name: 'grpc' } protocol_name: 'tcp'"},
          {"'httpSettings':{'headers':{'X':null}}",
           "error: Failed to build HTTP config. > empty HTTP header value: X"},
          {"'tcpSettings':{'header':{'type':'http'}}", "request { uri: '/' header { name: 'Host'"},
          {"'tcpSettings':{'header':{'type':'http','response':{'reason':'Fine','headers':{'B':'1,2','A':[]}}}"
           "}",
           "status { code: '200' reason: 'Fine' } header { name: 'A' } header { name: 'B' value: '1' value: "
           "'2' } }"},
          {"'tcpSettings':{'header':{'type':'srtp'}}",
           "error: invalid TCP header config > unknown config id: srtp"},
      });
}

TEST(Stream, Tls) {
  ExpectEach(
      "{'outbounds':[{'protocol':'freedom','streamSettings':{'security':'tls','tlsSettings':{$}}}]}",
      {
          {"'fingerprint':'Chrome','alpn':'h2'", "next_protocol: 'h2' fingerprint: 'chrome'"},
          {"'fingerprint':'Safari16'", "error: Failed to build TLS config. > unknown fingerprint: safari16"},
          {"'certificates':[{'certificate':['a','b'],'usage':'Verify'}]",
           "certificate: 'a\\nb' usage: AUTHORITY_VERIFY One_time_loading: true"},
          {"'certificates':[{'certificate':['a'],'keyFile':'CMakeLists.txt'}]",
           "key_path: 'CMakeLists.txt' }"},
          {"'certificates':[{'certificate':['a'],'keyFile':'missing'}]", "error: failed to parse key"},
          {"'certificates':[{}]", "error: failed to parse certificate > both file and bytes are empty."},
          {"'certificates':[null]", "error: a list element is null"},
          {"'pinnedPeerCertificatePublicKeySha256':['YWI=']", "public_key_sha256: 'ab'"},
          {"'pinnedPeerCertificateChainSha256':['YWI']", "error: Failed to build TLS config."},
      });
}

std::string Reality(std::string_view valid_keys) {
  return Concat(
      "{'outbounds':[{'protocol':'freedom','streamSettings':{'security':'reality','realitySettings':{",
      valid_keys, ":'", std::string(43, 'A'), "',$}}}]}");
}

TEST(Stream, RealityServer) {
  ExpectEach(Reality("'dest':443,'serverNames':['a'],'shortIds':['41'],'privateKey'"),
             {
                 {"'show':false", "dest: '127.0.0.1:443' type: 'tcp'"},
                 {"'dest':'/run/s'", "dest: '/run/s' type: 'unix'"},
                 {"'type':'x'", "dest: '443' type: 'x'"},
                 {"'dest':70000", "error: please fill in a valid value for 'dest'"},
                 {"'dest':null", "error: empty 'fingerprint'"},
                 {"'xver':3", "error: only accepts 0, 1, 2"},
                 {"'privateKey':'secret'", "error: invalid 'privateKey'$"},
                 {"'minClientVer':'1.8'", "min_client_ver: '\\001\\010\\000' short_ids: 'A\\000"},
                 {"'maxClientVer':'1.8.300'", "error: 'maxClientVer[2]' should be lesser than 256"},
                 {"'minClientVer':'1.2.3.4'", "error: invalid 'minClientVer': 1.2.3.4"},
                 {"'shortIds':['','001122334455667788']", "error: invalid 'shortIds[1]': 0011"},
             });
}

TEST(Stream, RealityClient) {
  ExpectEach(Reality("'fingerprint':'ios','publicKey'"),
             {
                 {"'spiderX':'/p?x=1&p=10-20&c=2&r=x-99999999999999999999'",
                  "spider_x: '/p?x=1' spider_y: [10, 20, 2, 2, 0, 0, 0, 0, 0, 9223372036854775807]"},
                 {"'spiderX':''", "spider_x: '/' spider_y: [0, "},
                 {"'spiderX':'p'", "error: invalid 'spiderX': p"},
                 {"'spiderX':'/%'", "error: invalid 'spiderX': /%"},
                 {"'fingerprint':'HelloGolang'", "error: invalid 'fingerprint': hellogolang"},
                 {"'serverNames':['a']", "error: non-empty 'serverNames'"},
                 {"'shortId':'001122334455667788'", "error: invalid 'shortId'"},
             });
}

}  // namespace
}  // namespace duvu::infra::conf
