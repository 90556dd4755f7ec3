#include "duvu/transport/internet/packet_conn.h"

namespace duvu::transport::internet {

Task<Result<>> PacketConnWrapper::WriteMultiBuffer(buf::MultiBuffer data) {
  for (const buf::Buffer& datagram : data) {
    if (!datagram.IsEmpty()) CO_TRY(co_await socket_->SendTo(datagram.Bytes(), Dest));
  }
  co_return {};
}

}  // namespace duvu::transport::internet
