// The core's log: three kinds of record, and the one process-wide handler that they all go to. Safe on any
// thread.
//
//   LogInfo(ctx, "tunneling request to ", target);
//   WriteToLog(Fail("connection ends").Base(error), ctx);
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "duvu/common/errors/errors.h"

namespace duvu {
namespace log {

class Message {
 public:
  virtual ~Message() = default;
  virtual std::string String() const = 0;
};

struct GeneralMessage final : Message {
  GeneralMessage(duvu::Severity severity, Error content, uint32_t session_id = 0)
      : Severity(severity), Content(std::move(content)), SessionID(session_id) {}
  std::string String() const override;

  duvu::Severity Severity;
  Error Content;
  uint32_t SessionID;
};

enum class AccessStatus { Accepted, Rejected };

// One line for each accepted or rejected connection.
struct AccessMessage {
  std::string String() const;

  std::string From;
  std::string To;
  AccessStatus Status = AccessStatus::Accepted;
  std::string Reason;
  std::string Email;
  std::string Detour;
};

enum class DNSStatus { Queried, CacheHit };

// One line for each answered query.
struct DNSLog {
  std::string String() const;

  std::string Server;
  std::string Domain;
  std::vector<std::string> Result;
  DNSStatus Status = DNSStatus::Queried;
  std::chrono::nanoseconds Elapsed{};
  std::optional<duvu::Error> Error;
};

// How a plain record travels to a handler, which tells the kinds apart with dynamic_cast.
template <class Record>
struct MessageOf final : Message {
  explicit MessageOf(const Record& record) : record(record) {}
  std::string String() const override { return record.String(); }
  const Record& record;
};

class Handler {
 public:
  virtual ~Handler() = default;
  // Never waits, and does not keep the message.
  virtual void Handle(const Message& message) = 0;
  // Lets callers skip making the text of a general message that would be dropped.
  virtual bool Wants(Severity) const { return true; }
};

// Replaces the process-wide handler, which at first writes to standard output, and gives the previous one.
std::shared_ptr<Handler> RegisterHandler(std::shared_ptr<Handler> handler);

// Keeps a handler registered while it lives. Afterwards the latest registration that is left counts again.
class [[nodiscard]] Registration {
 public:
  explicit Registration(std::shared_ptr<Handler> handler);
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration();

 private:
  std::shared_ptr<Handler> handler_;
};

bool Wanted(Severity severity);
void Record(const Message& message);
inline void Record(const AccessMessage& message) { Record(MessageOf(message)); }
inline void Record(const DNSLog& message) { Record(MessageOf(message)); }

// The number that a line carries in brackets, taken from a Context.
struct SessionID {
  SessionID() = default;
  template <class Context>
    requires requires(const Context& ctx) { ctx.ID; }
  SessionID(const Context& ctx) : value(ctx.ID) {}
  uint32_t value = 0;
};

template <Severity kSeverity>
struct Shorthand {
  template <class... Values>
  void operator()(SessionID session, MessageStart start, const Values&... values) const {
    if (Wanted(kSeverity)) Record(GeneralMessage(kSeverity, Fail(start, values...), session.value));
  }
  template <class... Values>
  void operator()(MessageStart start, const Values&... values) const {
    (*this)(SessionID(), start, values...);
  }
};

}  // namespace log

// At the severity of the error's chain.
void WriteToLog(const Error& error, log::SessionID session = {});

// As WriteToLog(Fail(...)), but the text is made only if it will be written. The context is optional.
inline constexpr log::Shorthand<Severity::Error> LogError;
inline constexpr log::Shorthand<Severity::Warning> LogWarning;
inline constexpr log::Shorthand<Severity::Info> LogInfo;
inline constexpr log::Shorthand<Severity::Debug> LogDebug;

}  // namespace duvu
