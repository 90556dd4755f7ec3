// The process-wide choice of what each type of log is written through. The console and files have creators
// from the start; a program that embeds the core replaces them to take the lines itself.
#pragma once

#include <functional>

#include "duvu/app/log/config.pb.h"
#include "duvu/common/log/log.h"

namespace duvu::app::log {

struct HandlerCreatorOptions {
  std::string Path;
};

// No handler means that nothing is written.
using HandlerPtr = std::shared_ptr<duvu::log::Handler>;
using HandlerCreator = std::function<Result<HandlerPtr>(LogType, const HandlerCreatorOptions&)>;

// Replaces the type's earlier creator.
Result<> RegisterHandlerCreator(LogType type, HandlerCreator creator);

Result<HandlerPtr> CreateHandler(LogType type, const HandlerCreatorOptions& options);

}  // namespace duvu::app::log
