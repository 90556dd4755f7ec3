// One HTTP/2 connection: a task that feeds what arrives to nghttp2, a task that writes what it has to say,
// and the streams between them. Private to this folder.
#pragma once

#include <deque>
#include <unordered_map>

#include <nghttp2/nghttp2.h>

#include "duvu/common/async/task_group.h"
#include "duvu/common/http2/options.h"
#include "duvu/common/http2/stream_state.h"
#include "duvu/common/net/conn/connection.h"

namespace duvu::http2 {

class Session {
 public:
  enum class Role { kClient, kServer };
  using StatePtr = std::shared_ptr<StreamState>;

  Session(net::ConnectionPtr connection, Role role, const Options& options);
  ~Session() { Close(); }

  const net::Connection& Connection() const { return *connection_; }
  bool Alive() const { return !failure_; }
  // Fails the streams, and says goodbye if that takes no waiting.
  void Close();

  bool TakesRequests() const;
  bool Full() const;
  Result<StatePtr> Request(const RequestHead& head, Body body);

  Task<Result<StatePtr>> Accept();
  void Respond(StreamState& stream, const ResponseHead& head, Body body);

  // The stream has more to send.
  void Resume(StreamState& stream);
  // Lets the peer send that much more.
  void Consumed(StreamState& stream, size_t size);
  void Reset(StreamState& stream, uint32_t code, const Error& reason);
  // Nobody will read the stream again.
  void Abandon(StreamState& stream);

 private:
  // What nghttp2 tells us; in events.cpp.
  struct Events;
  static nghttp2_session* NewEngine(Session& session);
  static nghttp2_data_provider BodyProvider();

  Task<Result<>> ReadFrames();
  Task<Result<>> WriteFrames();
  Result<buf::MultiBuffer> NextBatch();
  Task<> Run(Task<Result<>> direction);
  void CheckHealth();
  // Called whenever a stream is added or removed.
  void CountStreams();
  void WindDown(StreamState& stream);
  void End(const Error& reason);

  const net::ConnectionPtr connection_;
  const Role role_;
  const Options options_;
  const std::unique_ptr<nghttp2_session, void (*)(nghttp2_session*)> engine_;
  std::optional<Error> failure_;

  std::unordered_map<int32_t, StatePtr> streams_;
  std::deque<StatePtr> unaccepted_;
  WaitQueue request_arrived_;

  std::vector<StatePtr> batch_streams_;
  bool writing_ = false;
  WaitQueue output_ready_;

  // The peer's first SETTINGS have come.
  bool greeted_ = false;
  TimePoint last_heard_ = Now();
  bool pinged_ = false;
  Timer health_{[this] { CheckHealth(); }};
  Timer unused_{[this] { Close(); }};

  TaskGroup tasks_;
};

}  // namespace duvu::http2
