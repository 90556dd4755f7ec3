/*
 * Takes physical memory from the global memory status, which needs its own size filled in first.
 */
#include <windows.h>

#include "client/tarvikvpn/host/machine/machine.h"

namespace tarvikvpn {

MachineFacts machineFacts() {
  MEMORYSTATUSEX memory{.dwLength = sizeof(MEMORYSTATUSEX)};
  GlobalMemoryStatusEx(&memory);
  return {memory.ullTotalPhys, std::chrono::milliseconds(GetTickCount64())};
}

}  // namespace tarvikvpn
