/*
 * Checks how the settings of each proxy protocol become its typed record, and which settings are
 * refused. Outbound and Inbound build a frame around one handler, and ExpectEach runs the rows
 * through it. Many frames carry valid settings of their own, so that a row needs to name just the
 * key under test, and a repeated key overrides the frame's.
 */
#include "tests/duvu/infra/conf/expectations.h"

namespace duvu::infra::conf {
namespace {

// The settings passed in must still contain a "$" for ExpectEach to fill. By default the "$" is
// the whole body, so a row supplies all the keys.
std::string Outbound(std::string_view protocol, std::string_view settings = "$") {
  return Concat("{'outbounds':[{'protocol':'", protocol, "','settings':{", settings, "}}]}");
}

// Unlike Outbound this sets a port, since an inbound with neither port nor listen address is
// refused.
std::string Inbound(std::string_view protocol, std::string_view settings = "$") {
  return Concat("{'inbounds':[{'port':1,'protocol':'", protocol, "','settings':{", settings, "}}]}");
}

TEST(Protocols, Freedom) {
  // A second 'fragment' is merged into the frame's, so a row with packets alone still shows the
  // length of 50. Bounds are put in order: '200-100' gives 100 to 200, and '3-0' is refused
  // because its 0 becomes the lower end. With three parts, as in '2-5-9', the first number serves
  // as both ends. A proxyProtocol of 3 is no error but leaves nothing in the record.
  ExpectEach(
      Outbound("freedom", "'fragment':{'length':'50','interval':'0'},$"),
      {
          {"'fragment':{'packets':'TLSHello','length':'200-100','interval':'10-20'}",
           "packets_to: 1 length_min: 100 length_max: 200 interval_min: 10 interval_max: 20"},
          {"'fragment':{'packets':'2-5-9'}", "packets_from: 2 packets_to: 2 length_min: 50 length_max: 50 }"},
          {"'fragment':{'packets':'3-0'}", "error: PacketsFrom can't be 0"},
          {"'fragment':{'length':'1-x'}", "error: Invalid LengthMax"},
          {"'fragment':{'interval':''}", "error: Interval can't be empty"},
          {"'redirect':':53','domainStrategy':'ForceIPv6'",
           "FORCE_IP6 destination_override { server { port: 53 } }"},
          {"'redirect':'localhost'", "error: invalid redirect address: localhost: "},
          {"'redirect':'a:70000'", "error: invalid redirect port: a:70000: "},
          {"'proxyProtocol':3", "length_max: 50 } }"},
      });
}

TEST(Protocols, BlackholeDokodemoAndDns) {
  // A null response is not taken as a missing one: it reaches the response parser, which finds no
  // type in it.
  ExpectEach(
      Outbound("blackhole"),
      {
          {"", "blackhole.Config }"},
          {"'response':{'type':'HTTP'}", "proxy.blackhole.HTTPResponse"},
          {"'response':null", "error: Config: Failed to parse Blackhole response config. > type not found"},
      });
  // The list is split at the comma alone, so the second part keeps its blank and reads as Unknown.
  ExpectEach(Inbound("dokodemo-door"),
             {{"", "networks: [TCP]"}, {"'network':'udp, tcp'", "networks: [UDP, Unknown]"}});
  // The network may be written in any case, but nonIPQuery must match exactly. When it is left
  // out, 'drop' is filled in.
  ExpectEach(Outbound("dns"), {
                                  {"'network':'TCP'", "server { network: TCP } non_IP_query: 'drop'"},
                                  {"'nonIPQuery':'Drop'", "error: unknown 'nonIPQuery': Drop"},
                              });
}

TEST(Protocols, SocksLoginSurvivesASlipOfThePen) {
  // Accounts are kept by user name, so the second password for 'u' replaces the first. NoAuth is
  // the default value and therefore isn't printed. A misspelt method is an error while accounts
  // are listed, since falling back to NoAuth would leave their passwords unused; with an empty
  // list it does load as NoAuth.
  ExpectEach(Inbound("socks", "'accounts':[{'user':'u','pass':'1'},{'user':'u','pass':'2'}],$"),
             {
                 {"'auth':'Password'", "auth_type: PASSWORD accounts { key: 'u' value: '2' } }"},
                 {"'auth':'NoAuth'", "ServerConfig accounts"},
                 {"'auth':'pasword'", "error: unknown socks auth method: pasword"},
                 {"'auth':'pasword','accounts':[]", "socks.ServerConfig }"},
                 {"'accounts':[null]", "error: a list element is null"},
             });
}

TEST(Protocols, SocksAndHttpClients) {
  // Version 4 and 4A know a user name but no password, so a 'pass' is refused there. The version
  // is matched without regard to case.
  ExpectEach(Outbound("socks"),
             {
                 {"'version':'4A','servers':[{'address':'a','users':[{'user':'u'}]}]", "version: SOCKS4A"},
                 {"'version':'4','servers':[{'address':'a','users':[{'pass':'p'}]}]",
                  "error: password is only supported in socks5"},
                 {"'version':'6'", "error: failed to parse socks server version: 6"},
                 {"'servers':[{}]", "error: server address is not set"},
             });
  // One JSON object fills two records: level and email go to the user, while user and pass go to
  // the account inside it. The level must be a number, so '1' in quotes fails.
  ExpectEach(Outbound("http"),
             {
                 {"'servers':[{'address':'a','users':[{'user':'u','pass':'p','level':1,'email':'e'}]}]",
                  "level: 1 email: 'e' account { proxy.http.Account username: 'u' password: 'p' }"},
                 {"'servers':[{'address':'a','users':[{'level':'1'}]}]", "error: failed to parse HTTP user"},
                 {"'servers':[null]", "error: a list element is null"},
                 {"'servers':[{'users':[{'user':'u'}]}]", "error: server address is not set"},
             });
}

TEST(Protocols, Vless) {
  // An id of 32 hex digits is printed in lower case with dashes. The frame's short 'x' is accepted
  // as well, but a full UUID with one digit too many is not. The "$" after "invalid UUID" pins
  // that message to the end of the error.
  ExpectEach(Outbound("vless", "'vnext':[{'address':'a','users':[{'id':'x','encryption':'none',$}]}]"),
             {
                 {"'id':'27848739AB624BC1B5A8D3E4F5061728'",
                  "id: '27848739-ab62-4bc1-b5a8-d3e4f5061728' encryption: 'none'"},
                 {"'id':'27848739-ab62-4bc1-b5a8-d3e4f50617280'", "error: > invalid UUID$"},
                 {"'flow':'duvu-flow-vision-udp443'", "flow: 'duvu-flow-vision-udp443'"},
                 {"'flow':'x'", "error: VLESS users: 'flow' doesn't support 'x' in this version"},
                 {"'encryption':''", "error: please add/set 'encryption':'none' for every user"},
             });
  // The flow ending in udp443 is valid for an outbound user but not for an inbound client.
  // Likewise 'encryption' belongs to outbound users, while an inbound has one 'decryption' for the
  // whole handler, spelt exactly 'none'.
  ExpectEach(Inbound("vless", "'decryption':'none',$"),
             {
                 {"'decryption':'None'", "error: please add/set 'decryption':'none'"},
                 {"'clients':[{'id':'x','flow':'duvu-flow-vision-udp443'}]",
                  "error: VLESS clients: 'flow' doesn't support"},
                 {"'clients':[{'id':'x','encryption':'none'}]", "error: should not in inbound settings"},
                 {"'fallback':{}", "error: VLESS settings: please use 'fallbacks'"},
             });
}

TEST(Protocols, Fallbacks) {
  ExpectEach(Inbound("trojan", "'fallbacks':[{$}]"),
             {
                 {"'dest':80", "type: 'tcp' dest: '127.0.0.1:80'"},
                 {"'dest':'[::1]:80','xver':2", "type: 'tcp' dest: '[::1]:80' xver: 2"},
                 {"'dest':'@s'", "type: 'unix'"},
                 {"'dest':'serve-ws-none'", "type: 'serve'"},
                 {"'dest':'host'", "error: Trojan fallbacks: please fill in a valid value"},
                 {"'dest':80,'path':'ws'", "error: 'path' must be empty or start with '/'"},
                 {"'dest':80,'xver':3", "error: only accepts 0, 1, 2"},
             });
  // This needs its own frame, because the one above puts braces around the "$" and null must stand
  // as the list element itself.
  ExpectEach(Inbound("trojan"), {{"'fallbacks':[null]", "error: a list element is null"}});
}

TEST(Protocols, VmessAndTrojan) {
  // The security 'aes-256-gcm' comes out as AUTO and not as an error. The text in experiments is
  // passed on as tests_enabled.
  ExpectEach(Outbound("vmess"),
             {
                 {"'vnext':[{}]", "error: 0 user configured for VMess outbound"},
                 {"'vnext':[{'address':'a','users':[{'id':'x','security':'aes-256-gcm','experiments':'e'}]}]",
                  "security_settings { type: AUTO } tests_enabled: 'e'"},
             });
  // The detour may stand under 'features' or directly in the settings, and the direct one wins.
  // This frame has no comma before the "$", so a row that adds a key brings its own.
  ExpectEach(Inbound("vmess", "'features':{'detour':{'to':'old'}}$"),
             {{"", "to: 'old'"}, {",'detour':{'to':'new'}", "to: 'new'"}});
  // A port of 0 is refused even though the frame gave a valid one, since the later key counts.
  ExpectEach(Outbound("trojan", "'servers':[{'address':'a','port':1,'password':'p',$}]"),
             {
                 {"'level':2", "port: 1 user { level: 2 account { proxy.trojan.Account password: 'p' }"},
                 {"'port':0", "error: Invalid Trojan port."},
                 {"'flow':'f'", "error: Trojan doesn't support 'flow' anymore."},
             });
}

TEST(Protocols, Shadowsocks) {
  // The method decides which kind of record is built. Names of the 2022 family must match exactly,
  // while others may be in any case, so 'PLAIN' gives NONE. Within that family the first client
  // decides between users and relay destinations: if it has no address, a later address is passed
  // over, but if it has one, each client after it needs one too. An empty client list builds the
  // plain server record.
  ExpectEach(Inbound("shadowsocks", "'password':'p','method':'2022-blake3-aes-128-gcm',$"),
             {
                 {"'method':'PLAIN'", "cipher_type: NONE"},
                 {"'method':'2022-BLAKE3-AES-128-GCM'", "error: unknown cipher method: 2022-BLAKE3"},
                 {"'method':'','clients':[{'method':'none','password':'p'}]",
                  "error: unsupported cipher method: none"},
                 {"'method':'','clients':[]", "shadowsocks.ServerConfig network: [TCP] }"},
                 {"'clients':[]", "shadowsocks_2022.ServerConfig"},
                 {"'clients':[{'password':'k'},{'address':'a'}]", "users { key: 'k' } users { }"},
                 {"'clients':[{'address':'a','port':2}]", "destinations { address { domain: 'a' } port: 2 }"},
                 {"'clients':[{'address':'a'},{}]", "error: all users must have relay address"},
                 {"'method':'2022-blake3-chacha20-poly1305','clients':[{}]", "error: only blake3-aes-*-gcm"},
             });
  // The last row closes the frame's server and opens another, so the rest of the frame completes a
  // second server.
  ExpectEach(Outbound("shadowsocks", "'servers':[{'address':'a','port':1,'password':'p',$}]"),
             {
                 {"'method':'chacha20-ietf-poly1305','ivCheck':true",
                  "cipher_type: CHACHA20_POLY1305 iv_check: true"},
                 {"'method':'2022-blake3-aes-256-gcm','uot':true", "key: 'p' udp_over_tcp: true"},
                 {"'method':'2022-blake3-aes-256-gcm'},{", "error: Shadowsocks 2022 accept no multi servers"},
             });
  // A null address counts as not set. It is tried with both cipher families, because their servers
  // end up in different records.
  ExpectEach(Outbound("shadowsocks"),
             {
                 {"'servers':[null]", "error: a list element is null"},
                 {"'servers':[{'address':null,'port':1,'password':'p','method':'aes-128-gcm'}]",
                  "error: Shadowsocks server address is not set."},
                 {"'servers':[{'address':null,'port':1,'password':'p','method':'2022-blake3-aes-128-gcm'}]",
                  "error: Shadowsocks server address is not set."},
             });
  // The frame stops right after 'method':, so each row begins with the method's value. The null
  // client must be caught in both families, also when a valid client stands before it.
  ExpectEach(Inbound("shadowsocks", "'password':'p','method':$"),
             {
                 {"'aes-128-gcm','clients':[null]", "error: a list element is null"},
                 {"'2022-blake3-aes-128-gcm','clients':[{},null]", "error: a list element is null"},
             });
}

TEST(Protocols, WireGuard) {
  // A key in hex is kept as written, and one in base64 is turned into hex, in the standard or the
  // URL alphabet and with or without padding: '+/8=' and '-_8' both hold the bytes fb ff. A
  // missing list gets defaults but an empty one stays empty, which holds for address and
  // allowedIPs alike. The reserved numbers are raw bytes, so 65,66,67 prints as 'ABC'.
  ExpectEach(Outbound("wireguard"),
             {
                 {"'secretKey':'ABCD','address':[]", "secret_key: 'ABCD' mtu: 1420 is_client: true"},
                 {"'secretKey':'+/8='", "secret_key: 'fbff' endpoint: '10.0.0.1'"},
                 {"'secretKey':'-_8'", "secret_key: 'fbff'"},
                 {"'secretKey':'+w=='", "error: failed to deserialize key"},
                 {"'peers':[{},{'allowedIPs':[]}]",
                  "peers { allowed_ips: '0.0.0.0/0' allowed_ips: '::0/0' } peers { }"},
                 {"'reserved':[65,66,67],'domainStrategy':'ForceIPv6v4'",
                  "reserved: 'ABC' domain_strategy: FORCE_IP64"},
                 {"'reserved':[1,2]", "error: 'reserved' should be empty or 3 bytes"},
                 {"'peers':[{},null]", "error: a list element is null"},
             });
  // The default mtu holds here too, but the record ends right after it, without the is_client of
  // an outbound.
  ExpectEach(Inbound("wireguard"), {{"", "mtu: 1420 }"}});
}

}  // namespace
}  // namespace duvu::infra::conf
