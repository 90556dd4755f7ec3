#include "netstack/udp_table.h"

#include <algorithm>

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/wait.h"
#include "duvu/common/crypto/random.h"

namespace netstack {
namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kMostQueued = 256;
constexpr size_t kMostFlows = 16384;
constexpr net::Port kFirstDialPort = 32768;

}  // namespace

class UdpTable::Flow final : public net::Connection {
 public:
  // The end that may differ from one datagram to the next, and that marks therefore name.
  enum class Varies { Neither, Local, Remote };

  Flow(UdpTable& table, const Key& key, net::Destination local, net::Destination remote, Varies varies)
      : table_(&table),
        entry_(table.flows_.emplace(key, this).first),
        local_(std::move(local)),
        remote_(std::move(remote)),
        varies_(varies) {}
  ~Flow() override { Close(); }

  void Receive(const net::Destination& from, const net::Destination& to, ByteView payload) {
    if (queue_.Count() == kMostQueued) return;
    buf::Buffer& datagram = queue_.Append(buf::Buffer::FromBytes(payload));
    if (varies_ != Varies::Neither) datagram.UDP = varies_ == Varies::Local ? to : from;
    arrived_.WakeAll();
  }

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    CO_TRY(co_await CheckCancelled{});
    while (table_ && queue_.Count() == 0) CO_TRY(co_await arrived_.Wait());
    if (!table_) co_return ErrClosedConnection;
    co_return std::move(queue_);
  }

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override {
    if (!table_) co_return ErrClosedConnection;
    for (const buf::Buffer& datagram : datagrams) Send(datagram);
    co_return {};
  }

  void Close() override {
    if (table_) std::exchange(table_, nullptr)->flows_.erase(entry_);
    arrived_.WakeAll();
  }

  net::Destination LocalAddr() const override { return local_; }
  net::Destination RemoteAddr() const override { return remote_; }

 private:
  void Send(const buf::Buffer& datagram) {
    const std::optional<net::Destination>& mark = datagram.UDP;
    if (mark && varies_ == Varies::Remote) {
      const auto& own = table_->options_.Addresses;
      const auto source = std::ranges::find(own, mark->Address.Family(), &net::Address::Family);
      if (source == own.end()) return;
      return table_->Send(net::UDPDestination(*source, local_.Port), *mark, datagram.Bytes());
    }
    // An answer from a name or from the other family can only be one to a destination that was replaced.
    const bool marked = mark && varies_ == Varies::Local && mark->Address.Family() == local_.Address.Family();
    table_->Send(marked ? *mark : local_, remote_, datagram.Bytes());
  }

  UdpTable* table_;
  const std::map<Key, Flow*>::iterator entry_;
  const net::Destination local_, remote_;
  const Varies varies_;
  buf::MultiBuffer queue_;
  WaitQueue arrived_;
};

UdpTable::~UdpTable() {
  while (!flows_.empty()) flows_.begin()->second->Close();
}

void UdpTable::Input(const Packet& packet) {
  const ByteView bytes = packet.payload;
  if (bytes.size() <= kHeaderSize || bytes.size() > kHeaderSize + buf::kSize) return;
  const auto field = [&](size_t index) { return LoadBigEndian<uint16_t>(bytes.subspan(2 * index)); };
  const bool has_checksum = field(3) != 0 || packet.IsIPv6();
  if (field(2) != bytes.size() || (has_checksum && PayloadChecksum(packet) != 0)) return;

  const net::Destination from = net::UDPDestination(*net::IPAddress(packet.source), field(0));
  const net::Destination to = net::UDPDestination(*net::IPAddress(packet.destination), field(1));
  const ByteView payload = bytes.subspan(kHeaderSize);
  const bool per_source = options_.Flows == UdpFlows::PerSource;
  const Key key{per_source ? net::Destination() : to, from};

  auto known = flows_.find(key);
  if (known == flows_.end() && std::ranges::count(options_.Addresses, to.Address))
    known = flows_.find(DialledKey(to.Port));
  if (known != flows_.end()) return known->second->Receive(from, to, payload);

  if (!options_.Accept || flows_.size() >= kMostFlows) return;
  auto flow =
      std::make_unique<Flow>(*this, key, to, from, per_source ? Flow::Varies::Local : Flow::Varies::Neither);
  flow->Receive(from, to, payload);
  options_.Accept(std::move(flow));
}

Result<net::ConnectionPtr> UdpTable::Dial(const net::Address& source, const net::Destination& remote) {
  if (flows_.size() >= kMostFlows) return Error(std::make_error_code(std::errc::address_not_available));
  net::Port port;
  do {
    port = kFirstDialPort | LoadBigEndian<uint16_t>(crypto::RandomArray<2>());
  } while (flows_.contains(DialledKey(port)));
  return std::make_unique<Flow>(*this, DialledKey(port), net::UDPDestination(source, port), remote,
                                Flow::Varies::Remote);
}

void UdpTable::Send(const net::Destination& from, const net::Destination& to, ByteView payload) {
  const ByteSpan datagram = writer_.Payload(kHeaderSize + payload.size());
  const uint64_t header = uint64_t{from.Port} << 48 | uint64_t{to.Port} << 32 | datagram.size() << 16;
  std::ranges::copy(BigEndian(header), datagram.begin());
  std::ranges::copy(payload, datagram.begin() + kHeaderSize);
  writer_.Send(from.Address.IP(), to.Address.IP(), Protocol::UDP);
}

}  // namespace netstack
