#include "duvu/common/buf/override.h"

namespace duvu::buf {
namespace {

void Readdress(MultiBuffer& datagrams, const net::Address& from, const net::Address& to) {
  for (Buffer& datagram : datagrams) {
    if (datagram.UDP && datagram.UDP->Address == from) datagram.UDP->Address = to;
  }
}

}  // namespace

Task<Result<MultiBuffer>> EndpointOverrideReader::ReadMultiBuffer() {
  MultiBuffer data = CO_TRY(co_await inner_->ReadMultiBuffer());
  Readdress(data, original_dest_, dest_);
  co_return data;
}

Task<Result<>> EndpointOverrideWriter::WriteMultiBuffer(MultiBuffer data) {
  Readdress(data, dest_, original_dest_);
  return inner_->WriteMultiBuffer(std::move(data));
}

}  // namespace duvu::buf
