// The headers of one connection, before they are sealed:
//
//   request   version:1  iv:16  key:16  check:1  options:1  padding|security:1  0:1  command:1  [port
//   address]
//             padding  fnv1a:4
//   response  check:1  options:1  command, or two zeros
#pragma once

#include <map>

#include "duvu/common/drain/drain.h"
#include "duvu/common/task/periodic.h"
#include "duvu/proxy/vmess/encoding/body.h"
#include "duvu/proxy/vmess/validator.h"

namespace duvu::proxy::vmess::encoding {

class ClientSession {
 public:
  // Draws the keys.
  ClientSession();

  const BodyKeys& Keys() const { return keys_; }
  Result<Bytes> EncodeRequestHeader(const protocol::RequestHeader& request) const;
  // When the header cannot be read or opened, it drains as the seed says before it fails.
  Task<Result<protocol::ResponseHeader>> DecodeResponseHeader(buf::BufferedReader& in,
                                                              uint64_t behavior_seed) const;

 private:
  Task<Result<Bytes>> OpenResponseHeader(buf::BufferedReader& in, drain::Drainer& drainer) const;

  BodyKeys keys_;
  uint8_t check_byte_;
};

// The requests of the last three minutes, shared by the connections of one inbound.
class SessionHistory {
 public:
  // The user's UUID, the body key and the IV.
  using SessionID = std::array<aead::Key, 3>;

  // Tells whether it is new.
  bool AddIfNotExists(const SessionID& id);
  void Close() { cleanup_.Close(); }

 private:
  Result<> RemoveExpiredEntries();

  std::map<SessionID, TimePoint> expiries_;
  task::Periodic cleanup_{30s, [this] { return RemoveExpiredEntries(); }};
};

class ServerSession {
 public:
  ServerSession(TimedUserValidator& users, SessionHistory& history) : users_(users), history_(history) {}

  // With `drain`, a request that is of no user or does not authenticate is read on for a while before it
  // fails.
  Task<Result<protocol::RequestHeader>> DecodeRequestHeader(buf::BufferedReader& in, bool drain);

  // These two only after that.
  const BodyKeys& Keys() const { return keys_; }
  Bytes EncodeResponseHeader(const protocol::ResponseHeader& response) const;

 private:
  Result<protocol::RequestHeader> ParseRequestHeader(ByteView header, protocol::UserPtr user);

  TimedUserValidator& users_;
  SessionHistory& history_;
  BodyKeys keys_;
  uint8_t check_byte_ = 0;
};

// What the response header's length and the header itself are sealed with, from the request's keys.
aead::OneTimeSeal ResponseLengthSeal(const BodyKeys& keys);
aead::OneTimeSeal ResponseHeaderSeal(const BodyKeys& keys);

}  // namespace duvu::proxy::vmess::encoding
