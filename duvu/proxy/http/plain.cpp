#include "duvu/proxy/http/plain.h"

#include "duvu/common/async/defer.h"
#include "duvu/common/http/read_head.h"
#include "duvu/common/protocol/http/headers.h"
#include "duvu/common/signal/activity_timer.h"
#include "duvu/common/task/task.h"
#include "duvu/common/text/strings.h"

namespace duvu::proxy::http {
namespace {

using duvu::http::Framing;
using duvu::http::ResponseHead;
using enum Framing::Kind;

// Removes what concerns the last hop only, and declares the framing of the next.
void PrepareForNextHop(duvu::http::Header& header, Framing::Kind framing) {
  const std::string length(header.Get("Content-Length"));
  protocol::http::RemoveHopByHopHeaders(header);
  header.Del("Content-Length");
  if (framing == kLength && !length.empty()) header.Add("Content-Length", length);
  if (framing == kChunked) header.Add("Transfer-Encoding", "chunked");
}

std::shared_ptr<session::Content> ContentOf(const Request& request) {
  auto content = std::make_shared<session::Content>(session::Content{.Protocol = "http/1.1"});
  content->SetAttribute(":method", ToUpper(request.Head.method));
  content->SetAttribute(":path", duvu::http::Unescape(request.Url.path));
  for (const auto& [key, value] : request.Head.header) content->Attributes.emplace(ToLower(key), value);
  content->Attributes.emplace("user-agent", "");
  return content;
}

struct WatchedWriter final : buf::Writer {
  WatchedWriter(buf::Writer& inner, signal::ActivityTimer& timer) : inner(inner), timer(timer) {}

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    timer.Update();
    const Result<> written = co_await inner.WriteMultiBuffer(std::move(data));
    failed = !written;
    co_return written;
  }

  buf::Writer& inner;
  signal::ActivityTimer& timer;
  bool failed = false;
};

Task<Result<>> WriteMessage(std::string head, buf::Reader& body, Framing::Kind framing, buf::Writer& out) {
  CO_TRY(co_await out.Write(AsBytes(head)));
  co_return co_await duvu::http::WriteBody(body, framing, out);
}

class Exchange {
 public:
  Exchange(const Context& ctx, const Request& request, Peer client, const transport::Link& link,
           Duration idle_timeout)
      : ctx_(ctx),
        request_(request),
        timer_(idle_timeout),
        from_client_(client.In),
        to_client_(client.Out, timer_),
        from_origin_(*link.Reader),
        to_origin_(*link.Writer, timer_) {}

  Task<Result<Next>> Run() {
    CO_TRY(co_await timer_.CancelAfterInactivity(task::Run(ForwardRequest(), ForwardResponse())));
    co_return to_origin_.failed ? Next::kClose : next_;
  }

 private:
  struct Response {
    ResponseHead head;
    Framing framing;
  };

  // HTTP/1.0 knows neither chunks nor interim responses.
  bool ClientIsOld() const { return request_.Head.minor_version == 0; }

  Task<Result<>> ForwardRequest() {
    duvu::http::RequestHead head{
        request_.Head.method, request_.Url.RequestTarget(), {{"Host", request_.Host}}};
    for (const auto& [key, value] : request_.Head.header) {
      if (key != "Host") head.header.Add(key, value);
    }
    head.header.Add("Connection", "close");
    duvu::http::BodyReader body(from_client_, request_.Framing);
    const Result<> written = co_await WriteMessage(head.String(), body, request_.Framing.kind, to_origin_);
    if (written) co_return {};
    const Error error = Fail("failed to write whole request").Base(written.error()).AtWarning();
    if (!to_origin_.failed) co_return error;
    // The client is still owed an answer: what the origin said before it stopped listening, or our 503.
    WriteToLog(error, ctx_);
    co_return {};
  }

  // Passes interim responses on, and gives the final one.
  Task<Result<Response>> ReadResponse() {
    for (;;) {
      ResponseHead head =
          CO_TRY(ResponseHead::Parse(CO_TRY(co_await duvu::http::ReadHeadText(from_origin_))));
      head.minor_version = 1;
      if (head.status >= 200) co_return Response{head, CO_TRY(Framing::Of(head, request_.Head.method))};
      if (head.status == 101) co_return Fail("an upgrade that was not asked for");
      protocol::http::RemoveHopByHopHeaders(head.header);
      if (!ClientIsOld()) CO_TRY(co_await to_client_.Write(AsBytes(head.String())));
    }
  }

  Task<Result<>> WriteResponse(Response response) {
    duvu::http::Header& header = response.head.header;
    const Framing::Kind kind = response.framing.kind;
    const Framing::Kind framing = kind == kChunked && ClientIsOld() ? kUntilClose : kind;
    PrepareForNextHop(header, framing);
    if (framing == kLength) {
      header.Set("Proxy-Connection", "keep-alive");
      header.Set("Connection", "keep-alive");
      header.Set("Keep-Alive", "timeout=4");
      next_ = Next::kKeepAlive;
    } else {
      header.Set("Connection", "close");
    }
    duvu::http::BodyReader body(from_origin_, response.framing);
    co_return co_await WriteMessage(response.head.String(), body, framing, to_client_);
  }

  Task<Result<>> ForwardResponse() {
    auto response = co_await ReadResponse();
    CO_TRY(co_await CheckCancelled{});
    if (!response) {
      WriteToLog(Fail("failed to read response from ", request_.Host).Base(response.error()).AtWarning(),
                 ctx_);
    }
    const Result<> written =
        co_await (response ? WriteResponse(std::move(*response)) : WriteRefusal(to_client_, 503));
    if (!written) co_return Fail("failed to write response").Base(written.error()).AtWarning();
    co_return {};
  }

  const Context& ctx_;
  const Request& request_;
  signal::ActivityTimer timer_;
  buf::BufferedReader& from_client_;
  WatchedWriter to_client_;
  buf::BufferedReader from_origin_;
  WatchedWriter to_origin_;
  Next next_ = Next::kClose;
};

}  // namespace

Task<Result<Next>> HandlePlainHTTP(Context ctx, Request request, net::Destination target, Peer client,
                                   Dispatcher& dispatcher, Duration idle_timeout) {
  PrepareForNextHop(request.Head.header, request.Framing.kind);
  ctx.Content = ContentOf(request);
  // The link ends with this request, however long the client stays.
  const StopSource stop(ctx.Stop);
  ctx.Stop = stop.Token();
  const transport::Link link = CO_TRY(dispatcher.Dispatch(ctx, target));
  Defer close([&] { link.Writer->Close(); });

  const Result<Next> next = co_await Exchange(ctx, request, client, link, idle_timeout).Run();
  if (!next) link.Interrupt();
  co_return Wrap(next, "connection ends");
}

Task<Result<>> WriteRefusal(buf::Writer& out, int status) {
  const ResponseHead head{status,
                          {{"Connection", "close"}, {"Proxy-Connection", "close"}, {"Content-Length", "0"}}};
  return out.Write(AsBytes(head.String()));
}

}  // namespace duvu::proxy::http
