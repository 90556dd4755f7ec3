// A two-way connection: a socket, or any layer on top of one. One task may read while another writes.
//
// There are no deadlines: put WithTimeout around what must not take long. A cancelled read loses nothing;
// after a cancelled write the connection is good only for closing. Destroying it closes it, but only Close
// may happen while a task is using it.
#pragma once

#include <memory>

#include "duvu/common/buf/io.h"

namespace duvu::net {

class Connection : public buf::Reader, public buf::Writer {
 public:
  bool IsTimeoutReader() const override { return true; }
  // For both directions, which a layer that works beside the loop in one of them may say as well.
  bool WorksBesideLoop() const override { return false; }

  // Ends both directions and makes waiting reads and writes fail. May be called again.
  void Close() override = 0;
  void Interrupt() override { Close(); }
  // Close, after sending a few last bytes where that is possible without waiting.
  virtual void CloseAfter(ByteView) { Close(); }
  // Tells the peer that nothing more will be written, where the layer can, and goes on reading.
  virtual Task<Result<>> CloseWrite() { co_return {}; }

  virtual Destination LocalAddr() const = 0;
  virtual Destination RemoteAddr() const = 0;

  // The connection that this one is a layer on, if any.
  virtual Connection* Inner() { return nullptr; }

  // WriteMultiBuffer that also adds to `accepted` the bytes taken, when the write fails partway too. A layer
  // that cannot tell how much of a failed write went out counts it as nothing.
  virtual Task<Result<>> WriteMultiBufferCounted(buf::MultiBuffer data, size_t& accepted);
};

using ConnectionPtr = std::unique_ptr<Connection>;

// Owns a connection and passes everything through to it. A layer overrides what it changes.
class ConnectionLayer : public Connection {
 public:
  explicit ConnectionLayer(ConnectionPtr inner) : inner_(std::move(inner)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return inner_->ReadMultiBuffer(); }
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    return inner_->WriteMultiBuffer(std::move(data));
  }
  void Close() override { inner_->Close(); }
  Task<Result<>> CloseWrite() override { return inner_->CloseWrite(); }
  Destination LocalAddr() const override { return inner_->LocalAddr(); }
  Destination RemoteAddr() const override { return inner_->RemoteAddr(); }
  Connection* Inner() override { return inner_.get(); }
  bool WorksBesideLoop() const override { return inner_->WorksBesideLoop(); }

 protected:
  const ConnectionPtr inner_;
};

// The connection with bytes that were read ahead put back in front.
ConnectionPtr WithReadAhead(ConnectionPtr connection, buf::MultiBuffer read_ahead);

}  // namespace duvu::net
