// The commands of the tree, each built on first use, and the parts of them that tests call directly.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "duvu/common/errors/errors.h"
#include "duvu/main/commands/command.h"

namespace duvu::main::commands {

Command& ApiGroup();
Command& TLSGroup();
Command& UUIDCommand();
Command& X25519Command();
Command& WGCommand();
// Not linked into the tree: reached through its run operation only.
Command& ConvertCommand();

// What x25519 and wg print for a private key given in that encoding, or for a fresh one when it is empty.
std::string KeyPairText(const std::string& input, bool standard_encoding);

// What convert does, writing the record to `out`.
void RunConvert(const std::vector<std::string>& arguments, std::FILE* out);

// What uuid prints for its -i value.
std::string UUIDText(const std::string& input);

}  // namespace duvu::main::commands
