// The side of a multiplexed connection that opens sessions. docs/mux.md draws a worker's states.
#pragma once

#include "duvu/common/mux/session.h"
#include "duvu/common/task/periodic.h"

namespace duvu::mux {

// 0 means no limit.
struct ClientStrategy {
  // The most sessions at one time, and in the worker's whole life.
  uint32_t MaxConcurrency = 0;
  uint32_t MaxConnection = 0;
};

// One multiplexed connection. It closes when the connection ends, and when it is found without a session.
class ClientWorker {
 public:
  ClientWorker(transport::Link link, ClientStrategy strategy);

  // Makes the link a session to the target of the context's Outbound record, unless the worker is full.
  bool Dispatch(const Context& ctx, const transport::Link& link);

  bool Closed() const { return sessions_.Closed(); }
  // It takes no more sessions, but still carries those that it has.
  bool IsClosing() const {
    return strategy_.MaxConnection > 0 && TotalConnections() >= strategy_.MaxConnection;
  }
  bool IsFull() const;
  uint32_t ActiveConnections() const { return sessions_.Size(); }
  uint32_t TotalConnections() const { return sessions_.Count(); }

 private:
  Task<Result<>> FetchInput(Context ctx, SessionPtr session, net::Destination target);
  Task<Result<>> ReadFrames();
  Task<> FetchOutput();
  Task<Result<>> Monitor();

  const ClientStrategy strategy_;
  SessionManager sessions_;
  TaskGroup tasks_;
};

class WorkerPicker {
 public:
  virtual ~WorkerPicker() = default;
  // The worker stays the picker's, and is used at once.
  virtual Result<ClientWorker*> PickAvailable() = 0;
};

// Places the link on one of the picker's workers. After success it belongs to its session.
Result<> Dispatch(WorkerPicker& picker, const Context& ctx, const transport::Link& link);

// The multiplexed connections of one outbound: it opens another whenever all are full. Closing or destroying
// it ends them.
class ClientManager final : private WorkerPicker {
 public:
  // Carries a link to MarkerDestination() through the outbound's protocol, until the connection ends.
  using Carrier = std::function<Task<Result<>>(transport::Link)>;

  ClientManager(Carrier carrier, ClientStrategy strategy)
      : carrier_(std::move(carrier)), strategy_(strategy) {}

  Result<> Dispatch(const Context& ctx, const transport::Link& link) {
    return mux::Dispatch(*this, ctx, link);
  }

  // Ends every connection and session at once; later links are refused.
  void Close();

 private:
  Result<ClientWorker*> PickAvailable() override;
  Task<> Carry(transport::Link link);
  Result<> Cleanup();

  const Carrier carrier_;
  const ClientStrategy strategy_;
  bool closed_ = false;
  std::vector<std::unique_ptr<ClientWorker>> workers_;
  task::Periodic cleanup_{30s, [this] { return Cleanup(); }};
  // Not the workers' own, so that a closed worker's last frames still go out.
  TaskGroup connections_;
};

}  // namespace duvu::mux
