#include "duvu/app/proxyman/outbound/multiplexer.h"

#include "duvu/app/proxyman/config.pb.h"

namespace duvu::app::proxyman::outbound {
namespace {

constexpr int32_t kDefaultConcurrency = 8;

mux::ClientStrategy Strategy(int32_t concurrency) {
  return {.MaxConcurrency = static_cast<uint32_t>(concurrency), .MaxConnection = 128};
}

}  // namespace

Multiplexer::Multiplexer(const MultiplexingConfig& config, const mux::ClientManager::Carrier& carrier)
    : carries_udp_(config.xudpconcurrency() >= 0), udp443_(config.xudpproxyudp443()) {
  const int32_t concurrency = config.concurrency() == 0 ? kDefaultConcurrency : config.concurrency();
  if (concurrency > 0) mux_.emplace(carrier, Strategy(concurrency));
  if (config.xudpconcurrency() > 0) xudp_.emplace(carrier, Strategy(config.xudpconcurrency()));
}

mux::ClientManager* Multiplexer::ManagerFor(net::Network network) {
  if (network == net::Network::UDP && !carries_udp_) return nullptr;
  if (network == net::Network::UDP && xudp_) return &*xudp_;
  return mux_ ? &*mux_ : nullptr;
}

Result<bool> Multiplexer::Dispatch(const Context& ctx, const transport::Link& link) {
  const net::Destination& target = ctx.Outbound->Target;
  mux::ClientManager* manager = ManagerFor(target.Network);
  if (!manager) return false;
  // That is QUIC, which does badly inside a stream; refusing it makes browsers use TCP.
  if (target.Network == net::Network::UDP && target.Port == 443) {
    if (udp443_ == "reject") return Fail("XUDP rejected UDP/443 traffic");
    if (udp443_ == "skip") return false;
  }
  TRY(manager->Dispatch(ctx, link));
  return true;
}

void Multiplexer::Close() {
  if (mux_) mux_->Close();
  if (xudp_) xudp_->Close();
}

}  // namespace duvu::app::proxyman::outbound
