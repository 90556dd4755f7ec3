// The configuration formats that the core knows: Protobuf, JSON, TOML and YAML.
#pragma once

namespace duvu::main::formats {

// Enters them in the core's table, and makes files, standard input and HTTP addresses readable for them.
void Register();

}  // namespace duvu::main::formats
