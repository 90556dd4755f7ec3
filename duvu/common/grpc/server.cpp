/*
 * Maps paths to methods and runs one method for each incoming stream. Handle turns away requests
 * that are not calls, looks up the path, and passes the method's result to Finish. ServerCall
 * sends its head once, with the first message or at the end, and Finish relies on that to choose
 * where the status goes.
 */
#include "duvu/common/grpc/server.h"

#include "duvu/common/http2/server.h"
#include "duvu/common/task/task.h"

namespace duvu::grpc {

void ServerCall::SendHead() {
  // The exchange makes later calls do nothing, so each message can ask for the head.
  if (!std::exchange(head_sent_, true)) Stream().Respond({.header = {{"Content-Type", kContentType}}});
}

Task<Result<>> ServerCall::SendBytes(buf::MultiBuffer message) {
  SendHead();
  return Call::SendBytes(std::move(message));
}

void ServerCall::Finish(const Result<>& status) {
  http::Header fields = StatusFields(status);
  // Once the head is out, the status can only travel in the trailers. Otherwise it goes in the
  // head, and the response has no body.
  if (std::exchange(head_sent_, true)) return Stream().Finish({}, std::move(fields));
  fields.Add("Content-Type", kContentType);
  Stream().Respond({.header = std::move(fields)}, http2::Body::kNone);
}

void Server::Add(std::string path, Method method) {
  Require(methods_.emplace(std::move(path), std::move(method)).second, "grpc: method added twice");
}

void Server::AddAlias(const std::string& alias, const std::string& service) {
  const std::string prefix = "/" + service + "/";
  // Gathered first, because adding to the map during the walk could put new entries in its way.
  std::vector<std::pair<std::string, Method>> copies;
  // Paths are sorted, so the methods of a service lie side by side, starting at the prefix.
  for (auto at = methods_.lower_bound(prefix); at != methods_.end() && at->first.starts_with(prefix); ++at) {
    copies.emplace_back("/" + alias + "/" + at->first.substr(prefix.size()), at->second);
  }
  Require(!copies.empty(), "grpc: alias of a service without methods");
  for (auto& [path, method] : copies) Add(std::move(path), std::move(method));
  aliases_.emplace(alias, service);
}

std::vector<std::string> Server::Services() const {
  std::vector<std::string> services;
  for (const auto& [path, method] : methods_) {
    // "/pkg.Service/Method" gives "pkg.Service".
    std::string service = path.substr(1, path.rfind('/') - 1);
    // Comparing with the last name is enough, since sorting keeps equal services together.
    if (services.empty() || services.back() != service) services.push_back(std::move(service));
  }
  return services;
}

Task<Error> Server::Serve(net::ConnectionPtr connection, http2::Options options) const {
  // The handler holds `this`, so the server must outlive the connections it serves.
  return http2::Serve(
      std::move(connection), [this](http2::StreamPtr stream) { return Handle(std::move(stream)); }, options);
}

Task<> Server::Handle(http2::StreamPtr stream) const {
  if (!IsCall(stream->Request())) co_return stream->Respond({.status = 415}, http2::Body::kNone);
  ServerCall call(std::move(stream));
  const std::string& path = call.Stream().Request().path;
  if (!methods_.contains(path))
    co_return call.Finish(StatusError(Code::Unimplemented, "unknown method " + path));
  // The method races against the closing of the stream, so that a caller who has left does not
  // keep it waiting.
  call.Finish(co_await task::Race(methods_.at(path)(call), call.Stream().WaitClosed()));
}

bool IsCall(const http2::RequestHead& request) {
  return request.method == "POST" && HasGrpcContentType(request.header);
}

}  // namespace duvu::grpc
