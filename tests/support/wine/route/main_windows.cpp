// Wine has no route.exe. scripts/test installs this in its place, so that the engine finds a default route.

#include <cstdio>

int main() {
  std::puts(
      "Active Routes:\n"
      "Network Destination        Netmask          Gateway       Interface  Metric\n"
      "          0.0.0.0          0.0.0.0      127.0.0.254       127.0.0.1      25");
}
