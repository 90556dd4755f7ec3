#include "netstack/tcp_engine.h"

#include <algorithm>

#include <lwip/nd6.h>
#include <lwip/priv/tcp_priv.h>

#include "duvu/common/crypto/random.h"
#include "netstack/loss_recovery.h"
#include "netstack/lwip_address.h"
#include "netstack/tcp_connection.h"

namespace netstack {
namespace {

constexpr size_t kMostAttempts = 65535;
constexpr u8_t kAttemptSlot = 0;

// By their number, which is one less than the index that lwIP knows them by.
std::array<netif*, 255> interfaces;

// Runs only while there are connections. Never destroyed, like the loop.
Timer& Ticker() {
  static Timer& ticker = *new Timer([] {
    tcp_tmr();
    if (tcp_active_pcbs || tcp_tw_pcbs) tcp_timer_needed();
  });
  return ticker;
}

template <class Address>
err_t SendSegment(const pbuf* segment, const Address* source, const Address* destination, netif* interface) {
  static_cast<SegmentWriter*>(interface->state)->Send(*segment, BytesOf(*source), BytesOf(*destination));
  return ERR_OK;
}

}  // namespace

const tcp_ext_arg_callbacks TcpEngine::kAttemptCallbacks{.destroy = OnAttemptGone, .passive_open = OnSyn};

Result<std::unique_ptr<TcpEngine>> TcpEngine::New(const StackOptions& options, PacketWriter& writer) {
  [[maybe_unused]] static const bool initialised = (tcp_init(), true);
  const auto vacant = std::ranges::find(interfaces, nullptr);
  if (vacant == interfaces.end()) return Fail("too many network stacks");
  return std::unique_ptr<TcpEngine>(new TcpEngine(options, writer, vacant - interfaces.begin()));
}

TcpEngine::TcpEngine(const StackOptions& options, PacketWriter& writer, uint8_t number)
    : options_(options), writer_(writer) {
  interface_.state = &writer_;
  interface_.mtu = static_cast<u16_t>(options.Mtu);
  interface_.num = number;
  interfaces[number] = &interface_;
  if (options.Accept) Listen();
}

TcpEngine::~TcpEngine() {
  for (tcp_pcb* list : {tcp_active_pcbs, tcp_tw_pcbs}) {
    while (tcp_pcb* const pcb = list) {
      list = pcb->next;
      if (pcb->netif_idx == netif_get_index(&interface_)) tcp_abort(pcb);
    }
  }
  if (listener_) tcp_close(listener_);
  interfaces[interface_.num] = nullptr;
}

void TcpEngine::Listen() {
  listener_ = tcp_listen(tcp_new_ip_type(IPADDR_TYPE_ANY));
  tcp_bind_netif(listener_, &interface_);
  tcp_arg(listener_, this);
  tcp_accept(listener_, OnAccept);
  tcp_ext_arg_set_callbacks(listener_, kAttemptSlot, &kAttemptCallbacks);
}

err_t TcpEngine::OnSyn(u8_t slot, tcp_pcb_listen* listener, tcp_pcb* pcb) {
  auto& self = *static_cast<TcpEngine*>(listener->callback_arg);
  if (self.attempts_ == kMostAttempts) return ERR_MEM;
  ++self.attempts_;
  tcp_ext_arg_set_callbacks(pcb, slot, &kAttemptCallbacks);
  tcp_ext_arg_set(pcb, slot, &self);
  return ERR_OK;
}

void TcpEngine::OnAttemptGone(u8_t, void* engine) {
  if (engine) --static_cast<TcpEngine*>(engine)->attempts_;
}

err_t TcpEngine::OnAccept(void* engine, tcp_pcb* pcb, err_t failure) {
  if (failure != ERR_OK) return failure;
  auto& self = *static_cast<TcpEngine*>(engine);
  --self.attempts_;
  tcp_ext_arg_set(pcb, kAttemptSlot, nullptr);
  ip_set_option(pcb, SOF_KEEPALIVE);
  self.options_.Accept(TcpConnection::Accepted(pcb, self.options_.Window));
  return ERR_OK;
}

void TcpEngine::Input(const Packet& packet) {
  const ByteView bytes = packet.payload;
  if (bytes.size() < TCP_HLEN || PayloadChecksum(packet) != 0) return;
  pbuf* const segment = pbuf_alloc(PBUF_RAW, static_cast<u16_t>(bytes.size()), PBUF_RAM);
  if (!segment) return;
  std::memcpy(segment->payload, bytes.data(), bytes.size());

  // One listener serves all ports, by being on the right one each time.
  if (listener_) listener_->local_port = LoadBigEndian<uint16_t>(bytes.subspan(2));
  ip_data.current_netif = ip_data.current_input_netif = &interface_;
  ip_data.current_iphdr_src = ToLwip(packet.source);
  ip_data.current_iphdr_dest = ToLwip(packet.destination);
  tcp_input(segment, &interface_);
}

Task<Result<net::ConnectionPtr>> TcpEngine::Dial(net::Address source, net::Destination remote) {
  tcp_pcb* const pcb = tcp_new();
  if (!pcb) co_return Error(std::make_error_code(std::errc::not_enough_memory));
  tcp_bind_netif(pcb, &interface_);
  pcb->local_ip = ToLwip(source.IP());
  co_return co_await TcpConnection::Connect(pcb, remote, options_.Window);
}

}  // namespace netstack

// The rest of lwIP, as far as its TCP calls it.
extern "C" {

ip_globals ip_data;

netif* netif_get_by_index(u8_t index) { return netstack::interfaces.at(index - 1); }

// Routes are asked for only to answer the packet that is being handled.
netif* ip4_route(const ip4_addr_t*) { return ip_data.current_input_netif; }
netif* ip6_route(const ip6_addr_t*, const ip6_addr_t*) { return ip_data.current_input_netif; }

// Every connection is given its source address.
const ip_addr_t* ip6_select_source_address(netif*, const ip6_addr_t*) { return nullptr; }

u16_t nd6_get_destination_mtu(const ip6_addr_t*, netif* interface) { return interface->mtu; }

err_t ip4_output_if(pbuf* segment, const ip4_addr_t* source, const ip4_addr_t* destination, u8_t, u8_t, u8_t,
                    netif* interface) {
  return netstack::SendSegment(segment, source, destination, interface);
}

err_t ip6_output_if(pbuf* segment, const ip6_addr_t* source, const ip6_addr_t* destination, u8_t, u8_t, u8_t,
                    netif* interface) {
  return netstack::SendSegment(segment, source, destination, interface);
}

err_t netstack_inspect_segment(tcp_pcb* pcb, const tcp_hdr* header, u16_t options_size) {
  if (pcb->state >= ESTABLISHED && pcb->state != TIME_WAIT && (TCPH_FLAGS(header) & TCP_ACK))
    netstack::RecoverLosses(*pcb, header->ackno,
                            {reinterpret_cast<const uint8_t*>(header + 1), options_size});
  return ERR_OK;
}

void tcp_timer_needed() {
  if (!netstack::Ticker().Running()) netstack::Ticker().Start(std::chrono::milliseconds(TCP_TMR_INTERVAL));
}

uint32_t netstack_random() { return duvu::LoadBigEndian<uint32_t>(duvu::crypto::RandomArray<4>()); }

void netstack_fatal(const char* message) { duvu::Fatal(message); }
}
