// Picks a command of the tree from a command line, parses its flags unless it parses them itself, and runs
// it; "help" and -h show the help texts.
#pragma once

#include <string>
#include <vector>

namespace duvu::main::commands {

// The arguments after the program's name. Returns the exit status.
int Dispatch(std::vector<std::string> arguments);

}  // namespace duvu::main::commands
