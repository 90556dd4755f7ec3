#include "duvu/main/commands/command.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "duvu/common/platform/system.h"
#include "duvu/main/commands/tools.h"

namespace duvu::main::commands {
namespace {

std::mutex status_lock;
int status = 0;

}  // namespace

std::string Command::Name() const {
  std::string_view line = UsageLine;
  const std::string& exec = ExecutableName();
  if (line.starts_with("{{.Exec}}"))
    line.remove_prefix(std::string_view("{{.Exec}}").size());
  else if (!exec.empty() && line.starts_with(exec))
    line.remove_prefix(exec.size());
  while (line.starts_with(' ')) line.remove_prefix(1);
  // A group's usage line names its parents too: the name is the last word before any option.
  std::string name;
  for (size_t start = 0; start < line.size();) {
    const size_t end = std::min(line.find(' ', start), line.size());
    const std::string_view word = line.substr(start, end - start);
    if (word.empty() || word[0] == '[' || word[0] == '<' || word[0] == '-') break;
    name = word;
    start = end + 1;
  }
  return name;
}

const std::string& ExecutableName() {
  static const std::string name = platform::ExecutablePath().empty() ? "" : "duvu";
  return name;
}

Command& Root() {
  static Command& root = [] -> Command& {
    static Command command{.UsageLine = ExecutableName(), .Long = "The root command"};
    command.Commands = {&ApiGroup(), &TLSGroup(), &UUIDCommand(), &X25519Command(), &WGCommand()};
    return command;
  }();
  return root;
}

void Errorf(std::string_view text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  SetExitStatus(1);
}

void Fatalf(std::string_view text) {
  Errorf(text);
  Exit();
}

void SetExitStatus(int n) {
  const std::lock_guard guard(status_lock);
  if (n > status) status = n;
}

int ExitStatus() {
  const std::lock_guard guard(status_lock);
  return status;
}

void Exit() {
  std::fflush(stdout);
  std::exit(ExitStatus());
}

}  // namespace duvu::main::commands
