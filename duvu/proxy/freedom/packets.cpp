#include "duvu/proxy/freedom/packets.h"

#include <algorithm>

#include "duvu/transport/internet/stat/connection.h"

namespace duvu::proxy::freedom {

net::Destination Addressing::Override(net::Destination target) const {
  if (OverrideAddress) target.Address = *OverrideAddress;
  if (OverridePort != 0) target.Port = OverridePort;
  return target;
}

PacketConn::PacketConn(const Context& ctx, net::Connection& conn, const Addressing& addressing,
                       std::optional<net::Address> local)
    : ctx_(ctx), conn_(conn), addressing_(addressing), local_(std::move(local)) {
  auto* counted = dynamic_cast<transport::internet::stat::CounterConnection*>(&conn);
  if (counted) write_counter_ = counted->WriteCounter.get();
  socket_ = dynamic_cast<transport::internet::PacketConnWrapper*>(counted ? counted->Inner() : &conn);
}

Task<Result<buf::MultiBuffer>> PacketConn::ReadMultiBuffer() {
  buf::MultiBuffer answers = CO_TRY(co_await conn_.ReadMultiBuffer());
  // The client knows nothing of the override, and expects answers from the target that it named.
  if (addressing_.HasOverride()) {
    for (buf::Buffer& answer : answers) answer.UDP.reset();
  }
  co_return answers;
}

Task<Result<>> PacketConn::WriteMultiBuffer(buf::MultiBuffer datagrams) {
  for (buf::Buffer& datagram : datagrams) {
    if (datagram.UDP) datagram.UDP = addressing_.Override(std::move(*datagram.UDP));
  }
  if (!socket_) co_return co_await conn_.WriteMultiBuffer(std::move(datagrams));

  for (const buf::Buffer& datagram : datagrams) {
    net::Destination to = datagram.UDP.value_or(socket_->Dest);
    if (to.Address.IsDomain()) {
      const auto ip = co_await Resolve(to.Address.Domain());
      CO_TRY(co_await CheckCancelled{});
      if (!ip) continue;
      to.Address = *ip;
    }
    CO_TRY(co_await socket_->WriteTo(datagram.Bytes(), std::move(to)));
    if (write_counter_) write_counter_->Add(static_cast<int64_t>(datagram.Len()));
  }
  co_return {};
}

Task<std::optional<net::Address>> PacketConn::Resolve(std::string domain) const {
  if (addressing_.Strategy.HasStrategy()) {
    if (auto ip = co_await addressing_.Strategy.ResolveIP(ctx_, *addressing_.DNS, domain, local_))
      co_return ip;
  }
  const auto ips = co_await net::Resolve(std::move(domain));
  if (!ips || ips->empty()) co_return std::nullopt;
  const auto found = std::ranges::find(*ips, local_.value_or(net::kAnyIP).Family(), &net::Address::Family);
  if (found != ips->end()) co_return *found;
  co_return local_ ? std::nullopt : std::optional(ips->front());
}

}  // namespace duvu::proxy::freedom
