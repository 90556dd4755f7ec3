// The host of a real script: its network calls run side by side on the engine's loop, and what it prints goes
// to the engine's log.
#pragma once

#include <memory>

#include "ostrel_sdk/proxy/scripts/evaluator/host.h"

namespace ostrel::scripts {

// It may be made, used and destroyed on any thread.
std::unique_ptr<Host> NewLoopHost();

}  // namespace ostrel::scripts
