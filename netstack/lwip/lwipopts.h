// How lwIP is built: TCP alone, on one thread, with memory from the heap.
#pragma once

#define NO_SYS 1
#define SYS_LIGHTWEIGHT_PROT 0
#define LWIP_TIMERS 0
#define LWIP_NETCONN 0
#define LWIP_SOCKET 0
#define LWIP_STATS 0

#define MEM_LIBC_MALLOC 1
#define MEMP_MEM_MALLOC 1
#define MEM_ALIGNMENT 8
#define MEM_SIZE 0x1000000  // Only makes sizes 32 bits wide.

#define LWIP_IPV4 1
#define LWIP_IPV6 1
#define LWIP_IPV6_SCOPES 0
#define LWIP_ND6_TCP_REACHABILITY_HINTS 0
#define LWIP_ARP 0
#define LWIP_UDP 0

// Our IP layer makes and checks them.
#define CHECKSUM_GEN_TCP 0
#define CHECKSUM_CHECK_TCP 0

// Upper limits: each stack has its own MTU and window.
#define TCP_MSS 8960
#define TCP_WND (4 * 1024 * 1024)
#define TCP_SND_BUF TCP_WND
#define TCP_SND_QUEUELEN 16384
#define LWIP_WND_SCALE 1
#define TCP_RCV_SCALE 7
#define TCP_OOSEQ_MAX_PBUFS 4096
#define LWIP_TCP_SACK_OUT 1
#define LWIP_TCP_PCB_NUM_EXT_ARGS 2
#define TCP_TTL 64

// A retransmission waits at least six ticks, which at lwIP's own tick would be a second and a half.
#define TCP_TMR_INTERVAL 50
// Every new connection is compared with all that have just ended, so these must not pile up.
#define TCP_MSL 2000

#define LWIP_HOOK_TCP_ISN(local_ip, local_port, remote_ip, remote_port) netstack_random()
#define LWIP_HOOK_TCP_INPACKET_PCB(pcb, header, options_size, first_size, rest, data) \
  netstack_inspect_segment(pcb, header, options_size)
