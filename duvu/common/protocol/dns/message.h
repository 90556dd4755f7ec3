// DNS messages in their wire form: the few record kinds that the core reads and writes, and a parser that
// refuses whatever does not add up (a cut message, a name pointer that leads round in a circle or forward)
// instead of reading past it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::protocol::dns {

enum Type : uint16_t {
  TypeA = 1,
  TypeCNAME = 5,
  TypeTXT = 16,
  TypeAAAA = 28,
  TypeOPT = 41,
  TypeHTTPS = 65,
};
inline constexpr uint16_t kClassINET = 1;

// "A", "AAAA", ... or "TYPE" and the number.
std::string TypeName(uint16_t type);

struct Header {
  uint16_t ID = 0;
  bool Response = false;
  uint8_t OpCode = 0;
  bool Authoritative = false;
  bool Truncated = false;
  bool RecursionDesired = false;
  bool RecursionAvailable = false;
  uint16_t RCode = 0;
};

// Names are written with their final dot: "example.com.", and "." for the root.
struct Question {
  std::string Name;
  uint16_t Type = 0;
  uint16_t Class = kClassINET;
};

struct Resource {
  std::string Name;
  uint16_t Type = 0;
  uint16_t Class = kClassINET;
  uint32_t TTL = 0;
  Bytes Data;
};

struct Message {
  dns::Header Header;
  std::vector<Question> Questions;
  std::vector<Resource> Answers;
  std::vector<Resource> Authorities;
  std::vector<Resource> Additionals;
};

// Fails for a name that has an empty label inside, a label over 63 bytes or more than 255 bytes in all.
Result<> CheckName(std::string_view name);

// Compresses names that repeat. Fails for a name that CheckName refuses.
Result<Bytes> Pack(const Message& message);

// Reads the header, the questions and the answers; the sections after them are not looked at. Any fault in
// what it reads fails the whole message.
Result<Message> ParseAnswers(ByteView wire);

// Only the header and the first question, for telling what a query asks.
Result<Header> ParseHeader(ByteView wire);
Result<Question> ParseFirstQuestion(ByteView wire);

}  // namespace duvu::protocol::dns
