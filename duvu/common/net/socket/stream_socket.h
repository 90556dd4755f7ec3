// A connected TCP or Unix socket. It reads into more buffers at once the heavier its traffic is, and writes
// all buffers of a list with one call.
#pragma once

#include <boost/asio/basic_stream_socket.hpp>
#include <boost/asio/io_context.hpp>

#include "duvu/common/async/mutex.h"
#include "duvu/common/net/socket/endpoint.h"

namespace duvu::net {

class StreamSocket final : public Connection {
 public:
  using Socket = boost::asio::basic_stream_socket<boost::asio::generic::stream_protocol,
                                                  boost::asio::io_context::executor_type>;

  StreamSocket(Socket socket, Destination remote);

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  Task<Result<>> WriteMultiBufferCounted(buf::MultiBuffer data, size_t& accepted) override;
  Task<Result<>> CloseWrite() override;
  void Close() override;
  void CloseAfter(ByteView last_bytes) override;
  Destination LocalAddr() const override { return local_; }
  Destination RemoteAddr() const override { return remote_; }

 private:
  buf::MultiBuffer ReadSome(boost::system::error_code& failure);
  size_t WriteSome(buf::MultiBuffer& data, boost::system::error_code& failure);

  Socket socket_;
  Destination local_, remote_;
  size_t buffers_per_read_ = 1;
  Readiness readable_, writable_;
  Mutex writing_;
};

}  // namespace duvu::net
