// Wine's netsh knows no interfaces. scripts/test installs this in its place: it answers the commands that the
// engine gives for its adapter from the files that the stand-in driver and it keep, and logs each command.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <shellapi.h>

#include "tests/support/wine/standin_state.h"

namespace {

int Refuse(const char* why) {
  std::printf("%s\r\n", why);
  return 1;
}

int Answer(const std::vector<std::string>& words) {
  const auto is = [&](std::initializer_list<const char*> start) {
    if (words.size() < start.size()) return false;
    size_t i = 0;
    for (const char* word : start) {
      if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, words[i++].c_str(), -1, word, -1) != CSTR_EQUAL) {
        return false;
      }
    }
    return true;
  };
  const std::string adapter = standin::ReadState("adapter").value_or("");
  const auto names_adapter = [&](size_t at) {
    return !adapter.empty() && words.size() > at && words[at] == adapter;
  };

  if (is({"interface", "show", "interface"})) {
    std::printf("\r\nAdmin State    State          Type             Interface Name\r\n");
    std::printf("-------------------------------------------------------------------------\r\n");
    std::printf("Enabled        Connected      Dedicated        Ethernet\r\n");
    if (!adapter.empty())
      std::printf("Enabled        Connected      Dedicated        %s\r\n", adapter.c_str());
    return 0;
  }
  if (is({"interface", "ipv4", "set", "address"}) && words.size() == 10 && words[5] == "static") {
    if (!names_adapter(4))
      return Refuse("The filename, directory name, or volume label syntax is incorrect.");
    standin::WriteState("address", words[6]);
    return 0;
  }
  if (is({"interface", "ipv4", "add", "dns"}) && words.size() == 6) {
    if (!names_adapter(4))
      return Refuse("The filename, directory name, or volume label syntax is incorrect.");
    standin::WriteState("dns", words[5]);
    return 0;
  }
  if (is({"interface", "ipv4", "set", "subinterface"}) && names_adapter(4)) return 0;
  // The adapter's IPv6 address and routes, which name it after "address", or after the prefix of a route.
  if ((is({"interface", "ipv6", "add"}) || is({"interface", "ipv6", "delete"})) && words.size() > 3) {
    if (!names_adapter(words[3] == "route" ? 5 : 4)) return Refuse("Element not found.");
    return 0;
  }
  if (is({"interface", "ipv4", "show", "address"}) && names_adapter(4)) {
    std::printf("\r\nConfiguration for interface \"%s\"\r\n    DHCP enabled:  No\r\n    IP Address:  %s\r\n",
                adapter.c_str(), standin::ReadState("address").value_or("").c_str());
    return 0;
  }
  if (is({"interface", "ipv4", "show", "dns"}) && names_adapter(4)) {
    std::printf("\r\nConfiguration for interface \"%s\"\r\n    Statically Configured DNS Servers:    %s\r\n",
                adapter.c_str(), standin::ReadState("dns").value_or("").c_str());
    return 0;
  }
  return Refuse("The following command was not found.");
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> words;
  std::string line;
  for (int i = 1; i < count; ++i) {
    words.push_back(standin::Utf8(arguments[i]));
    line += (i > 1 ? "|" : "") + words.back();
  }
  LocalFree(arguments);
  if (!standin::WriteState("netsh.log", line + "\n", true))
    return Refuse("TARVIK_STANDIN_NETWORK is not set.");
  return Answer(words);
}
