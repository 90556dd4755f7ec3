// The tree of tool commands: key and ID generators, TLS tools and calls to a running core. The records exist
// once per process and never change; a dispatcher picks one from a command line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "duvu/main/commands/flag_set.h"

namespace duvu::main::commands {

struct Command {
  // Absent for a group.
  std::function<void(Command& command, std::vector<std::string> arguments)> Run;
  std::string UsageLine;
  std::string Short;
  // Help texts name the program as "{{.Exec}}" and the command as "{{.LongName}}".
  std::string Long;
  FlagSet Flag;
  // True when Run parses its own flags from its arguments; otherwise the dispatcher has parsed them.
  bool CustomFlags = false;
  std::vector<Command*> Commands;

  // The first word of the usage line after the program's name.
  std::string Name() const;
};

// "duvu" when the program can find its own executable, otherwise empty.
const std::string& ExecutableName();

Command& Root();

// Writes the text and a line break to standard error, and records exit status 1.
void Errorf(std::string_view text);
// Errorf, then ends the process with the recorded status.
[[noreturn]] void Fatalf(std::string_view text);
// Raises the recorded status to n when n is higher.
void SetExitStatus(int n);
int ExitStatus();
[[noreturn]] void Exit();

}  // namespace duvu::main::commands
