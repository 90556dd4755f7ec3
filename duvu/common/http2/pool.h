// The connections to one server. Requests share a connection until it is full or ends, and those that find
// none share one dial. Destroying the pool lets each connection close after its last stream.
#pragma once

#include <functional>
#include <vector>

#include "duvu/common/http2/client.h"

namespace duvu::http2 {

// Gives a connection that is ready for HTTP/2, and sets its own time limit.
using Dial = std::function<Task<Result<net::ConnectionPtr>>()>;

// A response that has been read whole.
struct Fetched {
  ResponseHead head;
  std::string body;
};

class Pool {
 public:
  explicit Pool(const Options& options = {}) : options_(options) {}

  // Does not wait for the response.
  Task<Result<StreamPtr>> Open(const RequestHead& head, const Dial& dial, Body body = Body::kFollows);
  // One whole exchange, of any status. It must be safe to repeat: when the connection turns out to have
  // ended, the request is sent once more.
  Task<Result<Fetched>> Fetch(const RequestHead& head, ByteView body, const Dial& dial, size_t limit);

  // Fails all streams. The next request dials again.
  void Close();

 private:
  Task<Result<Client>> Connect(const Dial& dial);
  std::optional<Client> Usable();

  const Options options_;
  std::vector<Client> clients_;
  Mutex dialing_;
  uint64_t failed_dials_ = 0;
  std::optional<Error> last_failure_;
};

}  // namespace duvu::http2
