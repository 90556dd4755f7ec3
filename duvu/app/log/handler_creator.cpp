/*
 * Keeps a table from log type to the function that makes its handler, and creates handlers through
 * it. RegisterHandlerCreator changes the entry that later CreateHandler calls use; handlers
 * already made are not affected.
 */
#include "duvu/app/log/handler_creator.h"

#include <map>

#include "duvu/common/log/logger.h"

namespace duvu::app::log {
namespace {

// The null handler is a success, unlike a type without an entry, which is an error.
Result<HandlerPtr> CreateNone(LogType, const HandlerCreatorOptions&) { return nullptr; }

Result<HandlerPtr> CreateConsole(LogType, const HandlerCreatorOptions&) {
  return duvu::log::NewLogger(duvu::log::CreateStdoutLogWriter());
}

Result<HandlerPtr> CreateFileHandler(LogType, const HandlerCreatorOptions& options) {
  return duvu::log::NewLogger(TRY(duvu::log::CreateFileLogWriter(options.Path)));
}

// Built on first use, so a registration made during static initialization already finds the table
// filled.
std::map<LogType, HandlerCreator>& Creators() {
  static std::map<LogType, HandlerCreator> creators{
      {None, CreateNone}, {Console, CreateConsole}, {File, CreateFileHandler}};
  return creators;
}

}  // namespace

Result<> RegisterHandlerCreator(LogType type, HandlerCreator creator) {
  // Calling an empty function would throw later, in CreateHandler.
  if (!creator) return Fail("nil HandlerCreator");
  Creators()[type] = std::move(creator);
  return {};
}

Result<HandlerPtr> CreateHandler(LogType type, const HandlerCreatorOptions& options) {
  const auto found = Creators().find(type);
  if (found == Creators().end()) return Fail("unable to create log handler for ", LogType_Name(type));
  return found->second(type, options);
}

}  // namespace duvu::app::log
