// The client's end of one HTTP/2 connection. Copies share it, and it closes when they and its streams are
// all gone.
#pragma once

#include "duvu/common/http2/options.h"
#include "duvu/common/http2/stream.h"

namespace duvu::http2 {

class Client {
 public:
  // Speaks HTTP/2 at once: agreeing on it is the caller's business.
  explicit Client(net::ConnectionPtr connection, const Options& options = {});

  // False for good once the connection has failed or the server has said goodbye.
  bool TakesRequests() const;
  // Whether another request would have to wait for a stream to end.
  bool Full() const;

  // Does not wait: a failure to send shows on the stream.
  Result<StreamPtr> Open(const RequestHead& head, Body body = Body::kFollows) const;

  // Fails all its streams.
  void Close() const;

 private:
  std::shared_ptr<Session> session_;
};

}  // namespace duvu::http2
