/*
 * Reads memory and uptime from one sysinfo call, which counts memory in units of mem_unit bytes.
 */
#include <sys/sysinfo.h>

#include "client/tarvikvpn/host/machine/machine.h"

namespace tarvikvpn {

MachineFacts machineFacts() {
  struct sysinfo info{};
  sysinfo(&info);
  return {std::uint64_t{info.totalram} * info.mem_unit, std::chrono::seconds(info.uptime)};
}

}  // namespace tarvikvpn
