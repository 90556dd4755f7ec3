// HTTP/1.x as a client sends it to the proxy and a server answers: the head, the target and the host in it,
// how the body is framed, the body, and where a redirect leads.
#include "duvu/common/http/body.h"
#include "duvu/common/http/read_head.h"
#include "duvu/common/http/url.h"
#include "duvu/common/protocol/http/host.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

namespace {

constexpr size_t kBodyLimit = 64 * 1024;

Task<> ReadRequests(buf::BufferedReader& in) {
  for (;;) {
    auto head = co_await http::ReadRequestHead(in);
    if (!head) co_return;
    if (auto url = http::Url::ParseRequestTarget(head->target)) {
      const std::string host = url->host.empty() ? std::string(head->header.Get("Host")) : url->Authority();
      (void)protocol::http::ParseHost(host, url->scheme == "https" ? 443 : 80);
      (void)url->String();
    }
    auto framing = http::Framing::Of(*head);
    if (!framing) co_return;
    http::BodyReader body(in, *framing);
    if (!co_await body.ReadAll(kBodyLimit) || framing->kind == http::Framing::Kind::kUntilClose) co_return;
  }
}

Task<> ReadResponse(buf::BufferedReader& in) {
  auto head = co_await http::ReadResponseHead(in);
  if (!head) co_return;
  // A redirect is followed from where the request went.
  static const http::Url kRequested = Must(http::Url::Parse("https://example.com/a/b?c"));
  if (auto location = kRequested.Resolve(head->header.Get("Location"))) (void)location->String();
  auto framing = http::Framing::Of(*head, "GET");
  if (!framing) co_return;
  http::BodyReader body(in, *framing);
  (void)co_await body.ReadAll(kBodyLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadStream(data, size, ReadRequests);
  fuzz::ReadStream(data, size, ReadResponse);
  return 0;
}
