// One request and its response, seen from either end, as a connection: reading gives the peer's body and
// writing sends ours. The peer may send only as much as has been read, plus a window, so a stream that is not
// read holds up no other. A stream keeps its HTTP/2 connection alive. docs/http2.md draws its states.
#pragma once

#include "duvu/common/async/mutex.h"
#include "duvu/common/http2/head.h"
#include "duvu/common/net/conn/connection.h"

namespace duvu::http2 {

class Session;
struct StreamState;

// The cause when the peer turned a request away unprocessed, so that it can be sent again.
inline const Error ErrRefusedStream{"http2: stream refused"};

class Stream final : public net::Connection {
 public:
  Stream(std::shared_ptr<Session> session, std::shared_ptr<StreamState> state);
  ~Stream() override { Close(); }

  // For a server. It responds once, before it writes.
  const RequestHead& Request() const;
  void Respond(const ResponseHead& head, Body body = Body::kFollows);

  // For a client. Waits for the final response, and may be asked again.
  Task<Result<ResponseHead>> Response();

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  // All that is left, or http::ErrBodyTooLarge.
  Task<Result<std::string>> ReadAll(size_t limit);
  // The peer's, once reading has given ErrEOF.
  const http::Header& Trailers() const;

  // Returns when the data has been written to the connection beneath.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  // Ends our body, without waiting. Only the first call counts.
  void Finish(buf::MultiBuffer last = {}, http::Header trailers = {});
  Task<Result<>> CloseWrite() override;

  // Ends our body and stops reading. What has been written still arrives.
  void Close() override;
  // Resets the stream at once: the way to give up a request.
  void Interrupt() override;
  // Waits until the stream is over, for whatever reason.
  Task<Result<>> WaitClosed();

  net::Destination LocalAddr() const override;
  net::Destination RemoteAddr() const override;

 private:
  const std::shared_ptr<Session> session_;
  const std::shared_ptr<StreamState> state_;
  Mutex writing_;
};

using StreamPtr = std::unique_ptr<Stream>;

}  // namespace duvu::http2
