#include "netstack/loss_recovery.h"

#include <algorithm>

#include <lwip/priv/tcp_priv.h>

namespace netstack {
namespace {

constexpr u8_t kRecoverySlot = 1;
constexpr uint8_t kSackOption = 5;
constexpr size_t kSackBlockSize = 8;
constexpr size_t kReorderingLimit = 3;
constexpr int kMostRepairsPerAck = 4;
// Bits of a segment's flags that lwIP does not use.
constexpr u8_t kArrived = 0x80;
constexpr u8_t kRepeated = 0x40;

// Exists while a connection is recovering.
struct Recovery {
  uint32_t until;
  // Once data from here on has arrived, the repetitions that are still missing were lost too.
  uint32_t after_repairs;
};

const tcp_ext_arg_callbacks kCallbacks{
    .destroy = [](u8_t, void* state) { delete static_cast<Recovery*>(state); }};

Recovery* RecoveryOf(tcp_pcb& pcb) { return static_cast<Recovery*>(tcp_ext_arg_get(&pcb, kRecoverySlot)); }

void SetRecovery(tcp_pcb& pcb, Recovery* recovery) {
  delete RecoveryOf(pcb);
  tcp_ext_arg_set_callbacks(&pcb, kRecoverySlot, &kCallbacks);
  tcp_ext_arg_set(&pcb, kRecoverySlot, recovery);
}

uint32_t StartOf(const tcp_seg& segment) { return lwip_ntohl(segment.tcphdr->seqno); }
uint32_t EndOf(const tcp_seg& segment) { return StartOf(segment) + TCP_TCPLEN(&segment); }

ByteView SackBlocks(ByteView options) {
  while (options.size() >= 2 && options[0] != LWIP_TCP_OPT_EOL) {
    const size_t size = options[0] == LWIP_TCP_OPT_NOP ? 1 : std::max<size_t>(options[1], 2);
    if (size > options.size()) break;
    if (options[0] == kSackOption) return options.first(size).subspan(2);
    options = options.subspan(size);
  }
  return {};
}

bool Covers(ByteView blocks, const tcp_seg& segment) {
  for (; blocks.size() >= kSackBlockSize; blocks = blocks.subspan(kSackBlockSize)) {
    if (TCP_SEQ_LEQ(LoadBigEndian<uint32_t>(blocks), StartOf(segment)) &&
        TCP_SEQ_GEQ(LoadBigEndian<uint32_t>(blocks.subspan(4)), EndOf(segment))) {
      return true;
    }
  }
  return false;
}

struct Scoreboard {
  size_t arrived = 0;
  // The end of the last segment that has arrived.
  uint32_t frontier;
  uint32_t repeated_bytes = 0;
};

Scoreboard MarkArrivals(tcp_seg* first, uint32_t acknowledged, ByteView blocks) {
  Scoreboard board{.frontier = acknowledged};
  for (tcp_seg* segment = first; segment; segment = segment->next) {
    if (Covers(blocks, *segment)) segment->flags |= kArrived;
    if (segment->flags & kArrived) {
      ++board.arrived;
      board.frontier = EndOf(*segment);
    } else if (segment->flags & kRepeated) {
      board.repeated_bytes += segment->len;
    }
  }
  return board;
}

void Repeat(tcp_pcb& pcb, tcp_seg& segment) {
  segment.flags |= kRepeated;
  segment.tcphdr->ackno = lwip_htonl(pcb.rcv_nxt);
  segment.tcphdr->wnd = lwip_htons(TCPWND_MIN16(RCV_WND_SCALE(&pcb, pcb.rcv_ann_wnd)));
  pcb.rttest = 0;
  ip_output_if(segment.p, &pcb.local_ip, &pcb.remote_ip, pcb.ttl, pcb.tos, IP_PROTO_TCP,
               netif_get_by_index(pcb.netif_idx));
}

void Repair(tcp_pcb& pcb, tcp_seg* first, uint32_t acknowledged, Scoreboard board) {
  Recovery& recovery = *RecoveryOf(pcb);
  if (board.repeated_bytes > 0 && TCP_SEQ_GT(board.frontier, recovery.after_repairs)) {
    for (tcp_seg* segment = first; segment; segment = segment->next) segment->flags &= ~kRepeated;
    board.repeated_bytes = 0;
  }

  uint32_t in_flight = pcb.snd_nxt - board.frontier + board.repeated_bytes;
  int repairs = 0;
  for (tcp_seg* hole = first; hole && TCP_SEQ_LT(StartOf(*hole), board.frontier); hole = hole->next) {
    if (hole->flags & (kArrived | kRepeated)) continue;
    // The first hole holds up everything, so it does not wait for room.
    if (++repairs > kMostRepairsPerAck || (in_flight >= pcb.ssthresh && hole != first)) break;
    Repeat(pcb, *hole);
    recovery.after_repairs = pcb.snd_nxt;
    in_flight += hole->len;
  }
  // lwIP counts everything from the first hole on against the window.
  const uint32_t room = pcb.ssthresh - std::min(in_flight, pcb.ssthresh);
  pcb.cwnd = pcb.snd_nxt - acknowledged + (repairs > kMostRepairsPerAck ? 0 : room);
  pcb.cwnd = std::max(pcb.cwnd, pcb.ssthresh);
}

// lwIP's slow start adds two segments an acknowledgement at most, but receivers acknowledge dozens at once.
void CountStretchedAck(tcp_pcb& pcb, uint32_t bytes) {
  if (pcb.cwnd < pcb.ssthresh && bytes > 2u * pcb.mss)
    pcb.cwnd = std::min(pcb.cwnd + bytes - 2 * pcb.mss, pcb.ssthresh);
}

}  // namespace

void RecoverLosses(tcp_pcb& pcb, uint32_t acknowledged, ByteView options) {
  if (!(pcb.flags & TF_SACK) || !TCP_SEQ_BETWEEN(acknowledged, pcb.lastack, pcb.snd_nxt)) return;
  // Keeps lwIP's own fast retransmission out of it.
  pcb.dupacks = 0;
  if (pcb.flags & TF_RTO) return SetRecovery(pcb, nullptr);
  if (RecoveryOf(pcb) && TCP_SEQ_GEQ(acknowledged, RecoveryOf(pcb)->until)) {
    SetRecovery(pcb, nullptr);
    pcb.cwnd = pcb.ssthresh;
  }
  const ByteView blocks = SackBlocks(options);
  if (blocks.empty() && !RecoveryOf(pcb)) return CountStretchedAck(pcb, acknowledged - pcb.lastack);

  tcp_seg* first = pcb.unacked;
  while (first && TCP_SEQ_LEQ(EndOf(*first), acknowledged)) first = first->next;
  const Scoreboard board = MarkArrivals(first, acknowledged, blocks);
  if (!RecoveryOf(pcb)) {
    // With nothing else under way, no further news will come.
    if (board.arrived == 0 || (board.arrived < kReorderingLimit && board.frontier != pcb.snd_nxt)) return;
    SetRecovery(pcb, new Recovery{.until = pcb.snd_nxt, .after_repairs = pcb.snd_nxt});
    pcb.ssthresh = std::max(std::min(pcb.cwnd, pcb.snd_nxt - pcb.lastack) / 10 * 7, 4u * pcb.mss);
  }
  Repair(pcb, first, acknowledged, board);
}

}  // namespace netstack
