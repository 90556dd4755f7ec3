// The serving end of calls, and the table that finds a call's method by its path, "/package.Service/Method".
#pragma once

#include <functional>
#include <map>

#include "duvu/common/grpc/call.h"
#include "duvu/common/http2/options.h"

namespace duvu::grpc {

class ServerCall final : public Call {
 public:
  explicit ServerCall(http2::StreamPtr stream) : Call(std::move(stream)) {}
  ~ServerCall() override { Finish(ErrCanceled); }

  // Tells the caller that the call is accepted. The first message does so by itself.
  void SendHead();
  Task<Result<>> SendBytes(buf::MultiBuffer message) override;
  // Only the first status counts.
  void Finish(const Result<>& status);

 private:
  bool head_sent_ = false;
};

class Server {
 public:
  // What it returns is the call's status. It is cancelled when the caller gives up.
  using Method = std::function<Task<Result<>>(ServerCall&)>;

  // Streams in both directions.
  void Add(std::string path, Method method);

  template <class Request, class Reply>
  void AddUnary(std::string path, std::function<Task<Result<Reply>>(const Request&)> method) {
    Add(std::move(path), [method = std::move(method)](ServerCall& call) -> Task<Result<>> {
      const Request request = CO_TRY(co_await call.ReceiveOne<Request>());
      const Reply reply = CO_TRY(co_await method(request));
      co_return co_await call.Send(reply);
    });
  }

  // One request; the method sends any number of replies.
  template <class Request>
  void AddServerStream(std::string path, std::function<Task<Result<>>(const Request&, ServerCall&)> method) {
    Add(std::move(path), [method = std::move(method)](ServerCall& call) -> Task<Result<>> {
      const Request request = CO_TRY(co_await call.ReceiveOne<Request>());
      co_return co_await method(request, call);
    });
  }

  // Serves the methods that `service` has here by now under the service name `alias` too.
  void AddAlias(const std::string& alias, const std::string& service);
  // Each alias, with the name of the service that it stands for.
  const std::map<std::string, std::string>& Aliases() const { return aliases_; }

  // The full names of the services that have a method here, in order, aliases included.
  std::vector<std::string> Services() const;

  // As http2::Serve. The server outlives it.
  Task<Error> Serve(net::ConnectionPtr connection, http2::Options options = {}) const;

 private:
  Task<> Handle(http2::StreamPtr stream) const;

  std::map<std::string, Method> methods_;
  std::map<std::string, std::string> aliases_;
};

// Whether the request opens a call.
bool IsCall(const http2::RequestHead& request);

}  // namespace duvu::grpc
