#include "duvu/common/protocol/dns/message.h"

#include <map>

#include "duvu/common/bytes/cursor.h"
#include "duvu/common/text/strings.h"

namespace duvu::protocol::dns {
namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kMostNameLength = 255;
constexpr size_t kMostLabelLength = 63;
// More jumps than a name has labels can only be a circle.
constexpr int kMostPointers = 127;

uint16_t Flags(const Header& header) {
  return static_cast<uint16_t>((header.Response ? 0x8000 : 0) | (header.OpCode & 0xF) << 11 |
                               (header.Authoritative ? 0x0400 : 0) | (header.Truncated ? 0x0200 : 0) |
                               (header.RecursionDesired ? 0x0100 : 0) |
                               (header.RecursionAvailable ? 0x0080 : 0) | (header.RCode & 0xF));
}

void Put16(Bytes& out, uint16_t value) { Append(out, BigEndian(value)); }

class Packer {
 public:
  Result<> Name(std::string_view name) {
    TRY(CheckName(name));
    if (name.ends_with('.')) name.remove_suffix(1);
    while (!name.empty()) {
      const std::string key = ToLower(name);
      if (const auto found = offsets_.find(key); found != offsets_.end()) {
        Put16(out, static_cast<uint16_t>(0xC000 | found->second));
        return {};
      }
      if (out.size() < 0x3FFF) offsets_.emplace(key, static_cast<uint16_t>(out.size()));
      const size_t dot = name.find('.');
      const std::string_view label = name.substr(0, dot);
      out.push_back(static_cast<uint8_t>(label.size()));
      Append(out, AsBytes(label));
      name.remove_prefix(dot == name.npos ? name.size() : dot + 1);
    }
    out.push_back(0);
    return {};
  }

  Result<> Resources(const std::vector<Resource>& resources) {
    for (const Resource& resource : resources) {
      TRY(Name(resource.Name));
      if (resource.Data.size() > 0xFFFF) return Fail("resource data too long: ", resource.Data.size());
      Put16(out, resource.Type);
      Put16(out, resource.Class);
      Append(out, BigEndian(resource.TTL));
      Put16(out, static_cast<uint16_t>(resource.Data.size()));
      Append(out, resource.Data);
    }
    return {};
  }

  Bytes out;

 private:
  std::map<std::string, uint16_t, std::less<>> offsets_;
};

class Parser {
 public:
  explicit Parser(ByteView wire) : wire_(wire), at_(std::min(wire.size(), kHeaderSize)) {}

  Result<Header> ReadHeader() {
    if (wire_.size() < kHeaderSize) return Fail("DNS message too short: ", wire_.size());
    ByteCursor cursor(wire_);
    Header header;
    header.ID = cursor.Read<uint16_t>();
    const uint16_t flags = cursor.Read<uint16_t>();
    header.Response = flags & 0x8000;
    header.OpCode = flags >> 11 & 0xF;
    header.Authoritative = flags & 0x0400;
    header.Truncated = flags & 0x0200;
    header.RecursionDesired = flags & 0x0100;
    header.RecursionAvailable = flags & 0x0080;
    header.RCode = flags & 0xF;
    for (uint16_t& count : counts_) count = cursor.Read<uint16_t>();
    return header;
  }

  uint16_t QuestionCount() const { return counts_[0]; }
  uint16_t AnswerCount() const { return counts_[1]; }

  Result<Question> ReadQuestion() {
    Question question{.Name = TRY(ReadName())};
    const ByteView fixed = TRY(Take(4));
    question.Type = LoadBigEndian<uint16_t>(fixed);
    question.Class = LoadBigEndian<uint16_t>(fixed.subspan(2));
    return question;
  }

  Result<Resource> ReadResource() {
    Resource resource{.Name = TRY(ReadName())};
    ByteCursor fixed(TRY(Take(10)));
    resource.Type = fixed.Read<uint16_t>();
    resource.Class = fixed.Read<uint16_t>();
    resource.TTL = fixed.Read<uint32_t>();
    const ByteView data = TRY(Take(fixed.Read<uint16_t>()));
    resource.Data.assign(data.begin(), data.end());
    if (resource.Type == TypeA && data.size() != 4) return Fail("A record of ", data.size(), " bytes");
    if (resource.Type == TypeAAAA && data.size() != 16) return Fail("AAAA record of ", data.size(), " bytes");
    return resource;
  }

 private:
  Result<ByteView> Take(size_t count) {
    if (wire_.size() - at_ < count) return Fail("DNS message cut short at ", at_);
    const ByteView taken = wire_.subspan(at_, count);
    at_ += count;
    return taken;
  }

  // A pointer may only lead back, to before the label that holds it, so that every jump makes progress.
  Result<std::string> ReadName() {
    std::string name;
    size_t at = at_;
    size_t lowest = at_;
    bool jumped = false;
    for (int pointers = 0;;) {
      if (at >= wire_.size()) return Fail("DNS name cut short at ", at);
      const uint8_t length = wire_[at];
      if (length == 0) {
        if (!jumped) at_ = at + 1;
        break;
      }
      if ((length & 0xC0) == 0xC0) {
        if (at + 1 >= wire_.size()) return Fail("DNS name pointer cut short at ", at);
        const size_t target = (length & 0x3F) << 8 | wire_[at + 1];
        if (target >= lowest || ++pointers > kMostPointers) return Fail("DNS name pointer loops at ", at);
        if (!jumped) at_ = at + 2;
        jumped = true;
        at = lowest = target;
        continue;
      }
      if (length & 0xC0) return Fail("unknown DNS label type at ", at);
      if (at + 1 + length > wire_.size()) return Fail("DNS label cut short at ", at);
      name.append(AsText(wire_.subspan(at + 1, length)));
      name.push_back('.');
      if (name.size() > kMostNameLength) return Fail("DNS name too long at ", at);
      at += 1 + length;
    }
    if (name.empty()) name = ".";
    return name;
  }

  ByteView wire_;
  size_t at_;
  uint16_t counts_[4] = {};
};

}  // namespace

std::string TypeName(uint16_t type) {
  switch (type) {
    case TypeA:
      return "A";
    case TypeCNAME:
      return "CNAME";
    case TypeTXT:
      return "TXT";
    case TypeAAAA:
      return "AAAA";
    case TypeOPT:
      return "OPT";
    case TypeHTTPS:
      return "HTTPS";
    default:
      return Concat("TYPE", type);
  }
}

Result<> CheckName(std::string_view name) {
  if (name == ".") return {};
  if (name.empty()) return Fail("empty DNS name");
  const size_t length = name.ends_with('.') ? name.size() : name.size() + 1;
  if (length > kMostNameLength) return Fail("DNS name too long: ", name);
  if (name.ends_with('.')) name.remove_suffix(1);
  for (size_t start = 0; start <= name.size();) {
    const size_t dot = std::min(name.find('.', start), name.size());
    if (dot == start || dot - start > kMostLabelLength) return Fail("bad label in DNS name: ", name);
    start = dot + 1;
  }
  return {};
}

Result<Bytes> Pack(const Message& message) {
  Packer packer;
  Bytes& out = packer.out;
  Put16(out, message.Header.ID);
  Put16(out, Flags(message.Header));
  for (size_t count : {message.Questions.size(), message.Answers.size(), message.Authorities.size(),
                       message.Additionals.size()}) {
    if (count > 0xFFFF) return Fail("too many DNS records: ", count);
    Put16(out, static_cast<uint16_t>(count));
  }
  for (const Question& question : message.Questions) {
    TRY(packer.Name(question.Name));
    Put16(out, question.Type);
    Put16(out, question.Class);
  }
  TRY(packer.Resources(message.Answers));
  TRY(packer.Resources(message.Authorities));
  TRY(packer.Resources(message.Additionals));
  return std::move(out);
}

Result<Message> ParseAnswers(ByteView wire) {
  Parser parser(wire);
  Message message{.Header = TRY(parser.ReadHeader())};
  for (uint16_t i = 0; i < parser.QuestionCount(); ++i)
    message.Questions.push_back(TRY(parser.ReadQuestion()));
  for (uint16_t i = 0; i < parser.AnswerCount(); ++i) message.Answers.push_back(TRY(parser.ReadResource()));
  return message;
}

Result<Header> ParseHeader(ByteView wire) { return Parser(wire).ReadHeader(); }

Result<Question> ParseFirstQuestion(ByteView wire) {
  Parser parser(wire);
  TRY(parser.ReadHeader());
  if (parser.QuestionCount() == 0) return Fail("no question in DNS message");
  return parser.ReadQuestion();
}

}  // namespace duvu::protocol::dns
