#include "duvu/common/log/log.h"

#include <mutex>

#include "duvu/common/log/logger.h"
#include "duvu/common/text/strings.h"

namespace duvu {
namespace log {
namespace {

// The first is the one that RegisterHandler sets; the last is the one in use.
struct Handlers {
  std::mutex mutex;
  std::vector<std::shared_ptr<Handler>> stack{NewLogger(CreateStdoutLogWriter())};
};

Handlers& TheHandlers() {
  static Handlers handlers;
  return handlers;
}

std::shared_ptr<Handler> Current() {
  const std::lock_guard lock(TheHandlers().mutex);
  return TheHandlers().stack.back();
}

}  // namespace

std::string GeneralMessage::String() const {
  return Concat("[", Severity, "] ", SessionID ? Concat("[", SessionID, "] ") : "", Content);
}

std::string AccessMessage::String() const {
  std::string line = Concat(From, Status == AccessStatus::Accepted ? " accepted " : " rejected ", To);
  if (!Detour.empty()) line += Concat(" [", Detour, "]");
  if (!Reason.empty()) line += Concat(" ", Reason);
  if (!Email.empty()) line += Concat(" email: ", Email);
  return line;
}

std::string DNSLog::String() const {
  std::string line = Concat(Server, Status == DNSStatus::Queried ? " got answer: " : " cache HIT: ", Domain,
                            " -> [", Join(Result, ", "), "]");
  if (Elapsed.count() > 0) line += Concat(" ", Elapsed);
  if (Error) line += Concat(" <", *Error, ">");
  return line;
}

std::shared_ptr<Handler> RegisterHandler(std::shared_ptr<Handler> handler) {
  const std::lock_guard lock(TheHandlers().mutex);
  return std::exchange(TheHandlers().stack.front(), std::move(handler));
}

Registration::Registration(std::shared_ptr<Handler> handler) : handler_(std::move(handler)) {
  const std::lock_guard lock(TheHandlers().mutex);
  TheHandlers().stack.push_back(handler_);
}

Registration::~Registration() {
  const std::lock_guard lock(TheHandlers().mutex);
  auto& stack = TheHandlers().stack;
  stack.erase(std::find(stack.begin() + 1, stack.end(), handler_));
}

bool Wanted(Severity severity) {
  const auto handler = Current();
  return handler && handler->Wants(severity);
}

void Record(const Message& message) {
  if (const auto handler = Current()) handler->Handle(message);
}

}  // namespace log

void WriteToLog(const Error& error, log::SessionID session) {
  log::Record(log::GeneralMessage(error.GetSeverity(), error, session.value));
}

}  // namespace duvu
