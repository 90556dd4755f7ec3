// The sessions of one multiplexed connection, and what both of its ends do with the frames for them.
#pragma once

#include <functional>
#include <set>
#include <unordered_map>

#include "duvu/common/async/task_group.h"
#include "duvu/common/mux/frame.h"
#include "duvu/transport/link.h"

namespace duvu::mux {

struct Session {
  Session(uint16_t id, transport::Link link, protocol::TransferType type)
      : ID(id), Link(std::move(link)), TransferType(type) {}

  // Waits until nothing reads the link for this closed session any more.
  Task<Result<>> AwaitRelease();

  const uint16_t ID;
  // What it reads goes to the peer, and what the peer sends is written to it.
  const transport::Link Link;
  const protocol::TransferType TransferType;
  // Set for an XUDP session, whose link outlives it: called at its end, in place of ending the link.
  std::function<void()> Detach;

 private:
  friend class SessionManager;
  bool closed_ = false;
  // A later session has taken the ID, so nothing more may be sent under it.
  bool displaced_ = false;
  bool reading_ = false;
  WaitQueue released_;
  StopSource stop_reading_;
};
using SessionPtr = std::shared_ptr<Session>;

class SessionManager {
 public:
  // The link is that of the multiplexed connection.
  explicit SessionManager(transport::Link link) : link_(std::move(link)), frames_(*link_.Reader) {}
  ~SessionManager() { Close(); }

  bool Closed() const { return closed_; }
  uint32_t Size() const { return static_cast<uint32_t>(sessions_.size()); }
  // How many it has ever had, modulo 65536.
  uint16_t Count() const { return count_; }

  // The ID for a session of our own; none when all are in use.
  std::optional<uint16_t> NextID() const;

  // Enters the session and runs `send`, which moves the session's data to the peer, followed by an End frame.
  // A closed table closes the session instead.
  void Add(const SessionPtr& session, Task<Result<>> send);
  // Closing a session again does nothing.
  static void CloseSession(Session& session);

  // Closes all sessions and ends the connection's link.
  void Close();

  buf::BufferedReader& Frames() { return frames_; }
  buf::Writer& SharedWriter() const { return *link_.Writer; }

  // Deals with the rest of a frame that opens no session. When a session takes no more data, the line that is
  // logged begins with `write_failure`.
  Task<Result<>> HandleFrame(const FrameMetadata& frame, std::string_view write_failure);
  // Passes the frame's data to the session. Only a failure to read it is returned.
  Task<Result<>> Deliver(const FrameMetadata& frame, SessionPtr session, std::string_view write_failure);

 private:
  Task<> Send(SessionPtr session, Task<Result<>> send);
  Task<> Refuse(uint16_t id);
  void Remove(const SessionPtr& session);

  const transport::Link link_;
  buf::BufferedReader frames_;
  std::unordered_map<uint16_t, SessionPtr> sessions_;
  // The unknown IDs for which an End frame is on its way.
  std::set<uint16_t> refusing_;
  uint16_t count_ = 0;
  bool closed_ = false;
  TaskGroup senders_;
};

// Fails for a status that no frame has.
Result<> CheckStatus(const FrameMetadata& frame);

}  // namespace duvu::mux
