// A process for the engine to watch: prints its Windows process id, and ends with its input.

#include <windows.h>

#include <cstdio>

int main() {
  std::printf("%lu\n", GetCurrentProcessId());
  std::fflush(stdout);
  while (std::getchar() != EOF) continue;
}
