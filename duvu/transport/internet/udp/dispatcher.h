// Sends the datagrams of one client through one link, which is opened for the first of them and again after
// it has ended or gone quiet, and hands the answers to a callback. Destroying it ends the link and the
// callback.
#pragma once

#include <functional>

#include "duvu/common/async/task_group.h"
#include "duvu/common/protocol/packet.h"
#include "duvu/features/routing/dispatcher.h"

namespace duvu::transport::internet::udp {

class Dispatcher {
 public:
  // Gets the context of the call that opened the link. The next answer waits until it has returned.
  using ResponseCallback = std::function<Task<>(const Context&, protocol::Packet)>;

  Dispatcher(features::routing::Dispatcher& dispatcher, ResponseCallback callback)
      : dispatcher_(dispatcher), callback_(std::move(callback)) {}
  ~Dispatcher() { Close(); }

  // The destination routes a new link; on an open one, only the payload's own mark says where it goes.
  // Failures are logged, and cost this datagram.
  Task<> Dispatch(const Context& ctx, net::Destination destination, buf::Buffer payload);

  // Whether the next datagram finds a link.
  bool IsOpen() const;
  // Ends the present link, if there is one.
  void Close();

 private:
  struct Flow;

  Result<> Open(const Context& parent, const net::Destination& destination);
  Task<> Answer(Context ctx, std::shared_ptr<Flow> flow, net::Destination source);

  features::routing::Dispatcher& dispatcher_;
  ResponseCallback callback_;
  std::shared_ptr<Flow> flow_;
  TaskGroup answers_;
};

}  // namespace duvu::transport::internet::udp
