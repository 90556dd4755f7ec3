#include "duvu/transport/internet/headers/http/disguise.h"

#include "duvu/common/http/read_head.h"
#include "duvu/common/text/strings.h"
#include "duvu/transport/internet/headers/http/alternatives.h"
#include "duvu/transport/internet/web/http1.h"

namespace duvu::transport::internet::headers::http {
namespace {

// The settings may name any version and any status, so first lines are plain text here.

template <class Message>
std::string VersionOf(const Message& config) {
  return "HTTP/" + (config.has_version() ? config.version().value() : "1.1");
}

std::string StatusCode(const ResponseConfig& config) {
  return config.has_status() ? config.status().code() : "200";
}

std::string RequestText(const RequestConfig& config) {
  const std::string method = config.has_method() ? config.method().value() : "GET";
  return duvu::http::HeadText(
      Concat(method, " ", web::RequestTarget(PickOne(config.uri())), " ", VersionOf(config)),
      PickFields(config.header()));
}

std::string ResponseText(const ResponseConfig& config) {
  const std::string reason = config.has_status() ? config.status().reason() : "OK";
  return duvu::http::HeadText(Concat(VersionOf(config), " ", StatusCode(config), " ", reason),
                              PickFields(config.header()));
}

// The request as if it had named HTTP/1.1.
std::string WithUsualVersion(std::string_view head) {
  const size_t line_end = head.find_first_of("\r\n");
  return Concat(head.substr(0, head.rfind(" HTTP/", line_end)), " HTTP/1.1", head.substr(line_end));
}

web::Route RouteOf(const RequestConfig& config) {
  web::Route route{.Paths = {config.uri().begin(), config.uri().end()}};
  for (const Header& field : config.header()) {
    if (EqualFold(field.name(), "Host")) route.Hosts.assign(field.value().begin(), field.value().end());
  }
  return route;
}

// Takes the response's head off the front of what is read.
class ClientConnection final : public net::ConnectionLayer {
 public:
  ClientConnection(net::ConnectionPtr inner, std::string expected_code)
      : ConnectionLayer(std::move(inner)), expected_code_(std::move(expected_code)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    if (!past_head_) CO_TRY(NoEOF(co_await SkipHead()));
    co_return co_await in_.ReadMultiBuffer();
  }

 private:
  // It takes nothing until the whole head is there, so that it can be cancelled.
  Task<Result<>> SkipHead() {
    constexpr std::string_view kEnd = "\r\n\r\n";
    std::string head;
    while (!(head = in_.Held().String().substr(0, duvu::http::kMaxHeadSize)).contains(kEnd)) {
      if (head.size() == duvu::http::kMaxHeadSize) co_return Fail("HTTP head too long");
      CO_TRY(co_await in_.Fill(head.size() + 1));
    }
    const std::string_view line = std::string_view(head).substr(0, head.find('\r'));
    const auto words = Split(line, ' ');
    if (words.size() < 2 || !line.starts_with("HTTP/")) co_return Fail("malformed HTTP response");
    if (words[1] != expected_code_ && ParseInteger<int>(words[1]) >= 400)
      co_return Fail("request refused: ", line);
    in_.Held().Advance(head.find(kEnd) + kEnd.size());
    past_head_ = true;
    co_return {};
  }

  const std::string expected_code_;
  buf::BufferedReader in_{*inner_};
  bool past_head_ = false;
};

class Dialer final : public StreamDialer {
 public:
  Dialer(std::unique_ptr<StreamDialer> inner, Config config)
      : inner_(std::move(inner)), config_(std::move(config)) {}

  Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) override {
    auto connection = CO_TRY(co_await inner_->Dial(std::move(ctx), std::move(destination)));
    CO_TRY(co_await connection->Write(AsBytes(RequestText(config_.request()))));
    co_return std::make_unique<ClientConnection>(std::move(connection), StatusCode(config_.response()));
  }

 private:
  const std::unique_ptr<StreamDialer> inner_;
  const Config config_;
};

}  // namespace

std::unique_ptr<StreamDialer> Disguise(std::unique_ptr<StreamDialer> dialer, const Config& config) {
  return std::make_unique<Dialer>(std::move(dialer), config);
}

ListenerPtr Disguise(ListenerPtr listener, const Config& config) {
  const auto answer = [route = RouteOf(config.request()),
                       response = config.response()](std::string_view head) -> Result<std::string> {
    TRY(web::ParseRequest(WithUsualVersion(head), route));
    return ResponseText(response);
  };
  return web::WithOpening(std::move(listener), {.Answer = answer});
}

}  // namespace duvu::transport::internet::headers::http
