#include "duvu/proxy/blackhole/blackhole.h"

#include "duvu/common/async/wait.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/proxy/blackhole/config.pb.h"
#include "duvu/proxy/proxy.h"

namespace duvu::proxy::blackhole {
namespace {

constexpr std::string_view kHTTPResponse =
    "HTTP/1.1 403 Forbidden\n"
    "Connection: close\n"
    "Cache-Control: max-age=3600, public\n"
    "Content-Length: 0\n\n\n";

Result<std::string_view> GetInternalResponse(const Config& config) {
  if (!config.has_response()) return "";
  const auto response = TRY(serial::GetInstance(config.response()));
  if (dynamic_cast<const NoneResponse*>(response.get())) return "";
  if (dynamic_cast<const HTTPResponse*>(response.get())) return kHTTPResponse;
  return Fail("not a blackhole response: ", config.response().type());
}

class Handler final : public Outbound {
 public:
  explicit Handler(std::string_view response) : response_(response) {}

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer&) override {
    if (ctx.Outbound) ctx.Outbound->Name = "blackhole";
    if (!response_.empty()) {
      (void)co_await link.Writer->Write(AsBytes(response_));
      // The interrupt would drop an answer that has not been passed on yet.
      (void)co_await Sleep(1s);
    }
    link.Writer->Interrupt();
    co_return {};
  }

 private:
  std::string_view response_;
};

}  // namespace

void Register() {
  RegisterConfig<Config>([](const Context&, const Config& config) -> Result<std::shared_ptr<Handler>> {
    return std::make_shared<Handler>(TRY(GetInternalResponse(config)));
  });
}

}  // namespace duvu::proxy::blackhole
