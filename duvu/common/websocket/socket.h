// A WebSocket after its handshake, as a connection: reading gives the payload of the peer's messages as one
// stream, of whatever size they are, and each write is one message. Pings and the peer's close are answered
// while reading.
#pragma once

#include <string_view>

#include "duvu/common/async/mutex.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/net/conn/connection.h"
#include "duvu/common/websocket/frame.h"

namespace duvu::websocket {

enum class Role { kClient, kServer };

class Socket : public net::ConnectionLayer {
 public:
  Socket(net::ConnectionPtr connection, Role role) : ConnectionLayer(std::move(connection)), role_(role) {}

  // ErrEOF after a close frame, and when the connection ends between two messages.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  // One binary message; none for no data.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  Task<Result<>> WriteText(std::string_view text);

  // Does nothing: the protocol has no half-close, and a peer answers a close frame by ending both directions.
  Task<Result<>> CloseWrite() override { co_return {}; }
  // Says goodbye, unless that has been done. Close itself sends nothing.
  Task<Result<>> WriteClose();

 private:
  Task<Result<>> BeginFrame();
  Task<Result<>> HandleControlFrame();
  Task<> SendPongs();
  Task<Result<>> WriteFrame(Opcode opcode, buf::MultiBuffer payload);

  const Role role_;
  buf::BufferedReader in_{*inner_};
  FrameHeader frame_;  // the one being read; its length counts down
  bool in_message_ = false;
  bool close_received_ = false;
  bool close_sent_ = false;
  std::optional<buf::MultiBuffer> unanswered_ping_;
  Mutex writing_;
  TaskGroup pongs_;
};

}  // namespace duvu::websocket
