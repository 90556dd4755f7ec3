// What lwIP asks of its host.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct tcp_pcb;
struct tcp_hdr;

int8_t netstack_inspect_segment(struct tcp_pcb* pcb, const struct tcp_hdr* header, uint16_t options_size);
uint32_t netstack_random(void);
__attribute__((noreturn)) void netstack_fatal(const char* message);

#ifdef __cplusplus
}
#endif

#define LWIP_RAND() netstack_random()
#define LWIP_PLATFORM_ASSERT(message) netstack_fatal(message)
#define LWIP_PLATFORM_DIAG(message)
#define LWIP_DONT_PROVIDE_BYTEORDER_FUNCTIONS
#define lwip_htons(value) __builtin_bswap16(value)
#define lwip_htonl(value) __builtin_bswap32(value)
