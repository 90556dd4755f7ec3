// The engine is written in the core's vocabulary: its results, tasks and helpers need no prefix here.
#pragma once

#include "duvu/common/errors/errors.h"

namespace ostrel {

using namespace duvu;

}  // namespace ostrel
