// All that a script can do to the world outside. The interpreter itself does no I/O.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::scripts {

// packages/internal/native.go declares both records too, with their fields in the same order.
struct Request {
  // kDial and kHttp open a stream, which is known by the id of that request. A kHttp that names a
  // dialled stream takes its connection over.
  enum class Action { kDial, kHttp, kRead, kWrite };

  Action action;
  int64_t stream = 0;
  std::string method;
  std::string target;               // "host:port", or a URL.
  std::string data;                 // To write, or the request's body.
  std::vector<std::string> header;  // Names and values in turn.
};

struct Reply {
  std::string error;  // "EOF" at the end of a stream.
  int64_t status = 0;
  std::string data;      // What was read, or the reason phrase.
  std::string location;  // Where a response redirects to, as an absolute URL.
  std::vector<std::string> header;
};

// Called on the script's thread; no call may block. Destroying the host ends all that it has started.
class Host {
 public:
  virtual ~Host() = default;

  // `done` may be called on any thread, and also after the script has ended.
  virtual void Start(int64_t id, Request request, std::function<void(Reply)> done) = 0;
  // Abandons the request, and closes the stream that it opened.
  virtual void Cancel(int64_t id) = 0;
  virtual void Log(std::string line) = 0;
};

}  // namespace ostrel::scripts
