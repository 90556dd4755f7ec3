#include "ostrel_sdk/proxy/scripts/host/loop_host.h"

#include <map>

#include "duvu/common/async/mutex.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/http/client.h"
#include "duvu/common/net/socket/socket.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel::scripts {
namespace {

// A connection or a response. A script may use it from several goroutines; they take turns.
struct Stream {
  net::ConnectionPtr connection;
  std::optional<http::Response> response;
  Mutex reading;
  Mutex writing;
};

Task<Result<Reply>> Dial(const Request& request, Stream& stream) {
  stream.connection = CO_TRY(co_await net::Connect(CO_TRY(net::ParseDestination("tcp:" + request.target))));
  co_return Reply{};
}

// Gives the HTTP client a connection that the script has dialled, once nothing else is using it.
Task<Result<net::ConnectionPtr>> HandOver(Stream& stream) {
  const auto no_reader = CO_TRY(co_await stream.reading.Lock());
  const auto no_writer = CO_TRY(co_await stream.writing.Lock());
  if (!stream.connection) co_return ErrClosedConnection;
  co_return std::move(stream.connection);
}

Task<Result<Reply>> RoundTrip(const Request& request, Stream& stream) {
  http::Request outgoing = CO_TRY(http::Request::Get(request.target));
  if (!http::IsToken(request.method)) co_return Fail("invalid method");
  outgoing.method = request.method;
  outgoing.body = request.data;
  for (size_t i = 0; i + 1 < request.header.size(); i += 2) {
    if (!http::IsToken(request.header[i])) co_return Fail("invalid header field name");
    outgoing.header.Add(request.header[i], request.header[i + 1]);
  }
  // The script's own client decides about redirects.
  http::ClientOptions options{.follow_redirects = false};
  if (request.stream != 0) options.dial = [&stream](net::Destination) { return HandOver(stream); };
  http::Client client(std::move(options));
  const http::ResponseHead& head = stream.response.emplace(CO_TRY(co_await client.Do(outgoing))).head;

  Reply reply{.status = head.status, .data = head.reason};
  for (const auto& [key, value] : head.header) reply.header.insert(reply.header.end(), {key, value});
  const Result<http::Url> location = outgoing.url.Resolve(head.header.Get("Location"));
  if (location && head.header.Has("Location")) reply.location = location->String();
  co_return reply;
}

Task<Result<Reply>> Read(Stream& stream) {
  const auto turn = CO_TRY(co_await stream.reading.Lock());
  if (!stream.connection && !stream.response) co_return ErrClosedConnection;
  buf::Reader& reader = stream.connection ? *stream.connection : stream.response->Body();
  co_return Reply{.data = CO_TRY(co_await reader.ReadMultiBuffer()).String()};
}

Task<Result<Reply>> Write(const Request& request, Stream& stream) {
  const auto turn = CO_TRY(co_await stream.writing.Lock());
  if (!stream.connection) co_return ErrClosedConnection;
  CO_TRY(co_await stream.connection->Write(AsBytes(request.data)));
  co_return Reply{};
}

Task<Result<Reply>> Perform(const Request& request, Stream& stream) {
  if (request.action == Request::Action::kDial) return Dial(request, stream);
  if (request.action == Request::Action::kHttp) return RoundTrip(request, stream);
  return request.action == Request::Action::kRead ? Read(stream) : Write(request, stream);
}

Task<> Answer(Request request, Stream& stream, std::function<void(Reply)> done) {
  Result<Reply> reply = co_await Perform(request, stream);
  done(reply ? std::move(*reply) : Reply{.error = reply.error().Cause().String()});
}

class LoopHost final : public Host {
 public:
  ~LoopHost() override {
    Post([calls = std::move(calls_)] { calls->clear(); });
  }

  void Start(int64_t id, Request request, std::function<void(Reply)> done) override {
    Post([calls = calls_, id, request = std::move(request), done = std::move(done)] {
      const auto opener = calls->find(request.stream);
      Call& call = (*calls)[id];
      call.stream = opener != calls->end() ? opener->second.stream : std::make_shared<Stream>();
      call.task.Spawn(Answer(request, *call.stream, done));
    });
  }

  void Cancel(int64_t id) override {
    Post([calls = calls_, id] { calls->erase(id); });
  }

  void Log(std::string line) override { LogLine("script: " + line); }

 private:
  struct Call {
    std::shared_ptr<Stream> stream;
    TaskGroup task;
  };

  // By id. Only the loop looks inside.
  std::shared_ptr<std::map<int64_t, Call>> calls_ = std::make_shared<std::map<int64_t, Call>>();
};

}  // namespace

std::unique_ptr<Host> NewLoopHost() { return std::make_unique<LoopHost>(); }

}  // namespace ostrel::scripts
