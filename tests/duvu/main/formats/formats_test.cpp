#include "duvu/main/formats/formats.h"

#include "duvu/common/http/server.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/core/format/format.h"
#include "duvu/infra/conf/serial/loader.h"
#include "duvu/infra/conf/serial/merge.h"
#include "duvu/main/confloader/external/external.h"
#include "tests/support/async_test.h"
#include "tests/support/temp_dir.h"

namespace duvu::main::formats {
namespace {

namespace serial = infra::conf::serial;
using test::ErrorText;
using testing::HasSubstr;

class Formats : public testing::Test {
 protected:
  static void SetUpTestSuite() { Register(); }

  std::string Write(std::string_view name, std::string_view content) {
    const std::string path = (directory_.Path() / name).string();
    Must(platform::WriteFile(path, content));
    return path;
  }

  static Task<Result<core::Config>> Load(std::string_view format, core::ConfigInput input) {
    return core::FindConfigFormat(format)->Loader(std::move(input));
  }

  TempDir directory_;
};

CO_TEST_F(Formats, LoadTextsAndMergeFiles) {
  const std::string first = "outbounds: [{tag: a, protocol: dns}]";
  const core::Config config = CO_VALUE_OF(co_await Load("YML", first));
  EXPECT_EQ(config.outbound(0).tag(), "a");

  const core::ConfigSources binary{Write("c.pb", config.SerializeAsString())};
  EXPECT_EQ(CO_VALUE_OF(co_await Load("protobuf", binary)).outbound(0).tag(), "a");

  const core::ConfigSources files{Write("a.yaml", first),
                                  Write("b.yaml", "outbounds: [{tag: b, protocol: dns}]")};
  const core::Config merged = CO_VALUE_OF(co_await Load("yaml", files));
  CO_ASSERT(merged.outbound_size() == 2);
  EXPECT_EQ(merged.outbound(0).tag(), "b");

  EXPECT_THAT(ErrorText(co_await Load("json", files)), HasSubstr("failed to decode config: " + files[0]));
  EXPECT_THAT(ErrorText(co_await Load("toml", core::ConfigSources{"missing"})),
              HasSubstr("failed to read config: missing"));
  EXPECT_EQ(ErrorText(core::RegisterConfigLoader({"Other", {"YML"}})),
            "core: YML already registered to YAML");
}

CO_TEST_F(Formats, MergedTextBuildsTheSameRecords) {
  const std::vector files{
      Write("a.json", R"({"port":1080,"inbound":{"protocol":"socks","listen":"::1"},"fakeDns":{"ipPool":"p"},
          "dns":{"servers":["1.1.1.1",{"address":"a","expectIps":"::/0"}],"hosts":{"a\"\n":"b"}},
          "inbounds":[{"protocol":"http","port":"1,5-6","streamSettings":{"security":"tls","kcpSettings":{}}}]})"),
      Write("b.toml", "stats = {}\nobservatory.probeInterval = '90.5s'\npolicy.levels.1.handshake = 0")};
  const std::vector<std::string> notations{"json", "toml"};
  const std::string text = CO_VALUE_OF(co_await serial::MergeConfigFromFiles(files, notations));
  EXPECT_THAT(text, HasSubstr("\n    \"probeInterval\": \"1m30.5s\""));
  EXPECT_EQ(CO_VALUE_OF(serial::LoadJSONConfig(text)).DebugString(),
            CO_VALUE_OF(co_await serial::BuildConfig(files, notations)).DebugString());
}

// One configuration in each notation, read as text and as a file, builds one record.
CO_TEST_F(Formats, OneConfigurationInEveryNotation) {
  const std::vector<std::pair<std::string, std::string>> notations{
      {"json", R"({"log": {"loglevel": "debug"},
          "inbounds": [{"tag": "in", "protocol": "socks", "port": 1080, "listen": "127.0.0.1",
                        "settings": {"udp": true, "auth": "noauth"}}],
          "outbounds": [{"tag": "out", "protocol": "freedom", "settings": {"domainStrategy": "UseIP"}},
                        {"tag": "dns", "protocol": "dns"}],
          "routing": {"rules": [{"type": "field", "port": "53", "outboundTag": "dns"}]},
          "policy": {"levels": {"0": {"handshake": 4, "connIdle": 300}}}})"},
      {"toml", R"(log.loglevel = "debug"
[[inbounds]]
tag = "in"
protocol = "socks"
port = 1080
listen = "127.0.0.1"
settings = { udp = true, auth = "noauth" }
[[outbounds]]
tag = "out"
protocol = "freedom"
settings.domainStrategy = "UseIP"
[[outbounds]]
tag = "dns"
protocol = "dns"
[[routing.rules]]
type = "field"
port = "53"
outboundTag = "dns"
[policy.levels.0]
handshake = 4
connIdle = 300
)"},
      // The decoder matches keys whatever their case.
      {"yaml", R"(Log: {loglevel: debug}
Inbounds:
  - {tag: in, protocol: socks, port: 1080, listen: 127.0.0.1, settings: {udp: true, auth: noauth}}
Outbounds:
  - tag: out
    protocol: freedom
    settings: {domainStrategy: UseIP}
  - {tag: dns, protocol: dns}
routing:
  rules: [{type: field, port: "53", outboundTag: dns}]
policy: {levels: {0: {handshake: 4, connIdle: 300}}}
)"},
  };
  std::vector<std::string> built;
  for (const auto& [notation, text] : notations) {
    SCOPED_TRACE(notation);
    const core::Config from_text = CO_VALUE_OF(co_await Load(notation, text));
    const core::Config from_file =
        CO_VALUE_OF(co_await Load(notation, core::ConfigSources{Write("c." + notation, text)}));
    EXPECT_EQ(from_text.DebugString(), from_file.DebugString());
    built.push_back(from_text.DebugString());
  }
  EXPECT_EQ(built[0], built[1]);
  EXPECT_EQ(built[0], built[2]);
  EXPECT_THAT(built[0], HasSubstr("duvu.proxy.socks.ServerConfig"));
  EXPECT_THAT(built[0], HasSubstr("duvu.app.policy.Config"));
  EXPECT_THAT(ErrorText(co_await Load("toml", std::string("[[outbounds]\n"))),
              HasSubstr("failed to convert toml to map"));
  EXPECT_THAT(ErrorText(co_await Load("yaml", std::string("outbounds: [\n"))),
              HasSubstr("failed to convert yaml to json"));
}

Task<http::Reply> Answer(const http::ServerRequest& request) {
  co_return request.url.path == "/config" ? http::Reply::Text(200, "{}") : http::Reply::Text(404);
}

CO_TEST_F(Formats, HttpSource) {
  using confloader::external::ConfigLoader;
  const auto listener = CO_VALUE_OF(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  const std::string host = listener->LocalAddr().NetAddr();
  TaskGroup server;
  server.Spawn(http::Serve(*listener, Answer));

  EXPECT_EQ(CO_VALUE_OF(co_await ConfigLoader("http://" + host + "/config")), "{}");
  EXPECT_THAT(ErrorText(co_await ConfigLoader("http://" + host)),
              HasSubstr("unexpected HTTP status code: 404"));
  EXPECT_THAT(ErrorText(co_await ConfigLoader("HTTP://" + host)), HasSubstr("open HTTP://"));
  EXPECT_THAT(ErrorText(co_await confloader::external::FetchHTTPContent("FTP://a")),
              HasSubstr("invalid scheme: FTP"));
  listener->Close();
  EXPECT_THAT(ErrorText(co_await ConfigLoader("http://" + host)), HasSubstr("failed to dial to http://"));
}

}  // namespace
}  // namespace duvu::main::formats
