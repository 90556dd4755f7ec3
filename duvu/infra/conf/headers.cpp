#include "duvu/infra/conf/headers.h"

#include "duvu/infra/conf/records.h"
#include "duvu/transport/internet/headers/dns/config.pb.h"
#include "duvu/transport/internet/headers/http/config.pb.h"
#include "duvu/transport/internet/headers/noop/config.pb.h"
#include "duvu/transport/internet/headers/srtp/config.pb.h"
#include "duvu/transport/internet/headers/tls/config.pb.h"
#include "duvu/transport/internet/headers/utp/config.pb.h"
#include "duvu/transport/internet/headers/wechat/config.pb.h"
#include "duvu/transport/internet/headers/wireguard/config.pb.h"

namespace duvu::infra::conf {
namespace {

namespace headers = transport::internet::headers;

constexpr std::string_view kDefaultHost = "www.example.com";
constexpr std::string_view kOtherDefaultHost = "cdn.example.com";

void AddHeader(HeaderList& list, std::string name, std::initializer_list<std::string_view> values) {
  headers::http::Header* header = list.Add();
  header->set_name(std::move(name));
  for (const std::string_view value : values) header->add_value(std::string(value));
}

HeaderList DefaultRequestHeaders() {
  HeaderList list;
  AddHeader(list, "Host", {kDefaultHost, kOtherDefaultHost});
  AddHeader(list, "User-Agent",
            {"Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
             "Chrome/53.0.2785.143 Safari/537.36",
             "Mozilla/5.0 (iPhone; CPU iPhone OS 10_0_2 like Mac OS X) AppleWebKit/601.1 (KHTML, like Gecko) "
             "CriOS/53.0.2785.109 Mobile/14A456 Safari/601.1.46"});
  AddHeader(list, "Accept-Encoding", {"gzip, deflate"});
  AddHeader(list, "Connection", {"keep-alive"});
  AddHeader(list, "Pragma", {"no-cache"});
  return list;
}

HeaderList DefaultResponseHeaders() {
  HeaderList list;
  AddHeader(list, "Content-Type", {"application/octet-stream", "video/mpeg"});
  AddHeader(list, "Transfer-Encoding", {"chunked"});
  AddHeader(list, "Connection", {"keep-alive"});
  AddHeader(list, "Pragma", {"no-cache"});
  AddHeader(list, "Cache-Control", {"private", "no-cache"});
  return list;
}

struct AuthenticatorRequest {
  std::string version;
  std::string method;
  StringList path;
  HeaderTable headers;

  json::Fields Fields() {
    return {{"version", version}, {"method", method}, {"path", path}, {"headers", headers}};
  }

  Result<headers::http::RequestConfig> Build() const {
    headers::http::RequestConfig config;
    if (!version.empty()) config.mutable_version()->set_value(version);
    if (!method.empty()) config.mutable_method()->set_value(method);
    AddAll(config.mutable_uri(), path);
    if (path.empty()) config.add_uri("/");
    *config.mutable_header() = headers.empty() ? DefaultRequestHeaders() : TRY(BuildHeaderList(headers));
    return config;
  }
};

struct AuthenticatorResponse {
  std::string version;
  std::string status;
  std::string reason;
  HeaderTable headers;

  json::Fields Fields() {
    return {{"version", version}, {"status", status}, {"reason", reason}, {"headers", headers}};
  }

  Result<headers::http::ResponseConfig> Build() const {
    headers::http::ResponseConfig config;
    if (!version.empty()) config.mutable_version()->set_value(version);
    if (!status.empty() || !reason.empty()) {
      config.mutable_status()->set_code(status.empty() ? "200" : status);
      config.mutable_status()->set_reason(reason.empty() ? "OK" : reason);
    }
    *config.mutable_header() = headers.empty() ? DefaultResponseHeaders() : TRY(BuildHeaderList(headers));
    return config;
  }
};

struct Authenticator final : Buildable {
  AuthenticatorRequest request;
  AuthenticatorResponse response;

  json::Fields Fields() override { return {{"request", request}, {"response", response}}; }

  Result<TypedMessage> Build() const override {
    headers::http::Config config;
    *config.mutable_request() = TRY(request.Build());
    *config.mutable_response() = TRY(response.Build());
    return ToTypedMessage(config);
  }
};

struct DNSAuthenticator final : Buildable {
  std::string domain;

  json::Fields Fields() override { return {{"domain", domain}}; }

  Result<TypedMessage> Build() const override {
    headers::dns::Config config;
    config.set_domain(domain.empty() ? std::string(kDefaultHost) : domain);
    return ToTypedMessage(config);
  }
};

using NoOpConnectionAuthenticator = EmptySettings<headers::noop::ConnectionConfig>;
using NoOpAuthenticator = EmptySettings<headers::noop::Config>;
using SRTPAuthenticator = EmptySettings<headers::srtp::Config>;
using UTPAuthenticator = EmptySettings<headers::utp::Config>;
using WechatVideoAuthenticator = EmptySettings<headers::wechat::VideoConfig>;
using DTLSAuthenticator = EmptySettings<headers::tls::PacketConfig>;
using WireguardAuthenticator = EmptySettings<headers::wireguard::WireguardConfig>;

constexpr NamedCreator kTCPHeaders[] = {
    {"none", Create<NoOpConnectionAuthenticator>},
    {"http", Create<Authenticator>},
};

constexpr NamedCreator kPacketHeaders[] = {
    {"none", Create<NoOpAuthenticator>}, {"srtp", Create<SRTPAuthenticator>},
    {"utp", Create<UTPAuthenticator>},   {"wechat-video", Create<WechatVideoAuthenticator>},
    {"dtls", Create<DTLSAuthenticator>}, {"wireguard", Create<WireguardAuthenticator>},
    {"dns", Create<DNSAuthenticator>},
};

}  // namespace

Result<HeaderList> BuildHeaderList(const HeaderTable& table) {
  HeaderList list;
  for (const auto& [name, values] : table) {
    if (!values) return Fail("empty HTTP header value: ", name).AtError();
    headers::http::Header* header = list.Add();
    header->set_name(name);
    AddAll(header->mutable_value(), *values);
  }
  return list;
}

Result<TypedMessage> BuildTCPHeader(const json::Value& header) {
  const auto settings = JSONConfigLoader(kTCPHeaders).Load(header);
  Result<TypedMessage> record = settings ? (*settings)->Build() : std::unexpected(settings.error());
  if (!record) return Fail("invalid TCP header config").Base(record.error()).AtError();
  return record;
}

Result<TypedMessage> BuildPacketHeader(const json::Value& header, std::string_view transport_name) {
  const auto settings = JSONConfigLoader(kPacketHeaders).Load(header);
  if (!settings) return Fail("invalid ", transport_name, " header config.").Base(settings.error()).AtError();
  Result<TypedMessage> record = (*settings)->Build();
  if (!record) return Fail("invalid ", transport_name, " header config").Base(record.error()).AtError();
  return record;
}

}  // namespace duvu::infra::conf
