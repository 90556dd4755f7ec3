// The core's tool commands behind one program: key and ID generators and TLS tools.
#include "duvu/main/commands/dispatch.h"

int main(int argc, char** argv) {
  return duvu::main::commands::Dispatch(std::vector<std::string>(argv + 1, argv + argc));
}
