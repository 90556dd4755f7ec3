// The side of a multiplexed connection that accepts sessions, and dispatches each as a connection of its own.
#pragma once

#include "duvu/common/mux/session.h"
#include "duvu/features/routing/dispatcher.h"

namespace duvu::mux {

// One multiplexed connection. It runs from its creation until the frames end or one of them is bad.
class ServerWorker {
 public:
  // The context carries the instance. The dispatcher outlives the worker.
  ServerWorker(Context ctx, features::routing::Dispatcher& dispatcher, transport::Link link);

  uint32_t ActiveConnections() const { return sessions_.Size(); }
  bool Closed() const { return sessions_.Closed(); }
  void Close() { sessions_.Close(); }
  // Until it has stopped.
  Task<Result<>> Wait() { return reader_.Join(); }

 private:
  Task<> Run();
  Task<Result<>> HandleFrame();
  Task<Result<>> HandleNew(const FrameMetadata& frame);
  Task<Result<>> BindXUDP(Context ctx, const FrameMetadata& frame);
  Task<Result<>> Answer(Context ctx, SessionPtr session);

  const Context ctx_;
  features::routing::Dispatcher& dispatcher_;
  SessionManager sessions_;
  TaskGroup reader_;
};

// What inbounds dispatch through: it takes connections to the marker domain apart, and passes all others on.
class Server final : public features::routing::Dispatcher {
 public:
  explicit Server(features::routing::Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

  Result<transport::Link> Dispatch(Context ctx, const net::Destination& destination) override;
  Result<> DispatchLink(Context ctx, const net::Destination& destination, transport::Link link) override;

 private:
  features::routing::Dispatcher& dispatcher_;
};

}  // namespace duvu::mux
