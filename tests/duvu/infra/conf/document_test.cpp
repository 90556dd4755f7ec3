#include "duvu/infra/conf/serial/decoders.h"
#include "tests/duvu/infra/conf/expectations.h"

namespace duvu::infra::conf {
namespace {

TEST(Document, EmptyOneHasTheLogTheDispatcherAndTheManagers) {
  EXPECT_EQ(
      Load("{}"),
      "app { app.log.Config error_log_type: Console error_log_level: Warning } app { app.dispatcher.Config } "
      "app { app.proxyman.InboundConfig } app { app.proxyman.OutboundConfig } ");
}

TEST(Document, FeaturesComeInTheirOwnOrder) {
  EXPECT_THAT(
      Load("{'burstObservatory':{},'observatory':{},'reverse':{},'policy':{},'dns':{},'routing':{},'stats':{}"
           ",'metrics':{'tag':'m'},'api':{'tag':'a'},'log':{},'fakeDns':[]}"),
      testing::ContainsRegex("^app . "
                             "app.dns.fakedns.*app.log.*dispatcher.*Inbound.*Outbound.*commander.*metrics.*"
                             "stats.*router.*app.dns.Config.*policy.*reverse.*observatory.Config.*burst"));
}

TEST(Document, DecodingRules) {
  ExpectEach("$", {
                      {"", "error: failed to read config file"},
                      {"[]", "error: failed to read config file"},
                      {"{\n// note\n}", "error: in line 2"},
                      {"{'stats':{}} trailing", "app.stats.Config"},
                      {"{'STATS':{},'unknown':[1,{}]}", "app.stats.Config"},
                      {"{'stats':{},'stats':null}", "OutboundConfig } "},
                      {"{'log':{'loglevel':'info'},'Log':{'dnsLog':true}}",
                       "Info access_log_type: Console enable_dns_log: true"},
                      {"{'metrics':{'t\\u0061g':'a\\tb'}}", "tag: 'a\\tb'"},
                      {"{'port':65536}", "error: failed to read config file > in 'port'"},
                      {"{'port':-1}", "error: in 'port'"},
                      {"{'port':1.0}", "error: in 'port'"},
                      {"{'port':1e2}", "error: in 'port'"},
                      {"{'port':'1'}", "error: expected a number, found a text"},
                      {"{'outbounds':[null]}", "error: a list element is null"},
                      {"{'metrics':{}}", "error: failed to parse json config > metrics tag can't be empty."},
                  });
  EXPECT_EQ(Load("{'stats':{},'stats':null}"), Load("{}"));
  EXPECT_THAT(Load("{'x':" + std::string(1'000'000, '[')), testing::StartsWith("error: "));
}

TEST(Document, LegacyKeysComeFirst) {
  EXPECT_THAT(Load("{'port':1080,'inbounds':[{'tag':'c','protocol':'socks','port':3}],'inboundDetour':[{'tag'"
                   ":'b','protocol':'socks','port':2}],'inbound':{'tag':'a','protocol':'socks'},'outbounds':["
                   "{'tag':'e','protocol':'dns'}],'outbound':{'tag':'d','protocol':'dns'}}"),
              testing::ContainsRegex("'a'.*From: 1080 To: 1080.*'b'.*From: 2.*'c'.*'d'.*'e'"));
}

TEST(Document, TransportSectionFillsWhatIsMissing) {
  ExpectEach(
      "{'transport':{'wsSettings':{'path':'/all'},'grpcSettings':{}},'outbounds':[{'protocol':'dns'$}]}",
      {
          {"", "path: '/all' } protocol_name: 'websocket' } protocol_name: 'tcp' }"},
          {",'streamSettings':{'wsSettings':{'path':'/own'}}", "path: '/own'"},
      });
}

TEST(Document, ServiceSections) {
  ExpectEach(
      "{$}",
      {
          {"'log':{'access':'None','error':'none'}",
           "Config error_log_level: Warning access_log_type: File access_log_path: 'None'"},
          {"'log':{'loglevel':'NONE','error':'e.log'}", "app.log.Config error_log_path: 'e.log' }"},
          {"'api':{}", "error: API tag can't be empty."},
          {"'api':{'listen':'127.0.0.1:1'}", "app.commander.Config listen: '127.0.0.1:1' }"},
          {"'api':{'tag':'a','services':['StatsService','foo','reflectionservice']}",
           "service { app.stats.command.Config } service { app.commander.ReflectionConfig }"},
          {"'policy':{'levels':{'0':null}}", "app.policy.Config }"},
          {"'policy':{'levels':{'x':{}}}", "error: failed to read config file"},
          {"'policy':{'levels':{'7':{'handshake':0,'bufferSize':4}}}",
           "key: 7 value { timeout { handshake { } } stats { } buffer { connection: 4096 }"},
          {"'policy':{'levels':{'0':{'bufferSize':-7}}}", "connection: -1"},
          {"'policy':{'levels':{'0':{'bufferSize':2097152}}}", "error: 'bufferSize' is too large"},
          {"'policy':{'system':{'statsOutboundUplink':true}}", "system { stats { outbound_uplink: true }"},
          {"'reverse':{'portals':[{'tag':'p','domain':'d'}]}", "portal_config { tag: 'p' domain: 'd' }"},
          {"'burstObservatory':{'pingConfig':{'sampling':3,'timeout':'1us'}}",
           "samplingCount: 3 timeout: 1000 }"},
          {"'burstObservatory':{'subjectSelector':['a'],'pingConfig':{'destination':' u ','connectivity':'c',"
           "'interval':'5s','sampling':0}}",
           "subject_selector: 'a' ping_config { destination: ' u ' connectivity: 'c' interval: 5000000000 }"},
          // Without settings, the observatory applies all its defaults.
          {"'burstObservatory':{'pingConfig':null}", "burst.Config ping_config { } }"},
          {"'observatory':{'subjectSelector':['a','b'],'probeURL':'u','enableConcurrency':true}",
           "subject_selector: 'a' subject_selector: 'b' probe_url: 'u' enable_concurrency: true }"},
      });
}

TEST(Document, Durations) {
  ExpectEach("{'observatory':{'probeInterval':$}}",
             {
                 {"'1m30s'", "probe_interval: 90000000000 "},
                 {"'-1.5h'", "probe_interval: -5400000000000 "},
                 {"'.5\u00b5s'", "probe_interval: 500 "},
                 {"'0'", "observatory.Config }"},
                 {"'9223372036854775807ns'", "probe_interval: 9223372036854775807 "},
                 {"'9223372036854775807ns1ns'", "error: invalid duration"},
                 {"'5'", "error: invalid duration"},
                 {"'1s 1s'", "error: invalid duration"},
                 {"''", "error: invalid duration"},
                 {"90", "error: invalid duration: 90$"},
             });
}

TEST(Document, Override) {
  const auto merge = [](std::string_view name) {
    Config earlier = Must(serial::DecodeJSONConfig(R"({"inbounds":[{"protocol":"socks","port":1}],"stats":{},
        "outbounds":[{"tag":"a","protocol":"dns"}],"burstObservatory":{"subjectSelector":["old"]}})"));
    Config later = Must(serial::DecodeJSONConfig(R"({"inbounds":[{"protocol":"http","port":2}],
        "outbounds":[{"tag":"b","protocol":"dns"},{"tag":"a","protocol":"freedom"},{"tag":"c","protocol":"dns"}],
        "burstObservatory":{"subjectSelector":["new"]}})"));
    earlier.Override(std::move(later), name);
    return Show(earlier.Build());
  };
  EXPECT_THAT(merge("b.json"), testing::ContainsRegex("http.*'b'.*'c'.*'a'.*freedom.*app.stats.*'old'"));
  EXPECT_THAT(merge("b.json"), testing::Not(testing::HasSubstr("socks")));
  EXPECT_THAT(merge("99_Tail.json"), testing::ContainsRegex("'a'.*freedom.*'b'.*'c'"));
}

}  // namespace
}  // namespace duvu::infra::conf
