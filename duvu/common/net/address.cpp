/*
 * Parses, classifies and prints addresses that hold four bytes, sixteen bytes or a name in one
 * variant. ParseAddress takes off brackets and blanks, tries ParseIP and falls back to a domain;
 * ParseIP picks the IPv6 or IPv4 parser by whether the text has a colon. Sixteen-byte results go
 * through the Address constructor, which turns mapped ones into IPv4, so comparing and printing
 * see a single form of them.
 */
#include "duvu/common/net/address.h"

#include <algorithm>

#include "duvu/common/log/log.h"
#include "duvu/common/text/strings.h"

namespace duvu::net {
namespace {

constexpr uint8_t kMappedPrefix[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

std::optional<Address::V4> ParseV4(std::string_view text) {
  // A name such as example.com is turned away here, before the text is split.
  if (text.empty() || !IsDigit(text.back())) return std::nullopt;
  const auto fields = Split(text, '.');
  Address::V4 ip;
  if (fields.size() != ip.size()) return std::nullopt;
  for (size_t i = 0; i < ip.size(); ++i) {
    const auto octet = ParseInteger<uint8_t>(fields[i]);
    // Leading zeros are refused because some systems read them as octal: "010" could mean 10 or 8.
    // A lone "0" passes.
    if (!octet || (fields[i].size() > 1 && fields[i][0] == '0')) return std::nullopt;
    ip[i] = *octet;
  }
  return ip;
}

// The groups on one side of "::". Only the last group of the whole address may be dotted.
std::optional<Bytes> ParseGroups(std::string_view text, bool ends_address) {
  Bytes bytes;
  if (text.empty()) return bytes;
  const auto groups = Split(text, ':');
  for (const std::string_view& group : groups) {
    // The length check refuses a group such as "00001", whose value fits 16 bits but which has
    // five digits.
    if (const auto value = ParseInteger<uint16_t>(group, 16); value && group.size() <= 4) {
      // Comparing pointers works because the loop variable refers to the element in groups; a copy
      // would not match the last one.
      Append(bytes, BigEndian(*value));
    } else if (const auto tail = ParseV4(group); tail && ends_address && &group == &groups.back()) {
      Append(bytes, *tail);
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

std::optional<Address::V6> ParseV6(std::string_view text) {
  const size_t gap = text.find("::");
  const bool whole = gap == text.npos;
  // Without "::" the head is the whole text and may end in a dotted group; with it, that right
  // passes to the tail.
  const auto head = ParseGroups(text.substr(0, gap), whole);
  const auto tail = ParseGroups(whole ? "" : text.substr(gap + 2), true);
  if (!head || !tail) return std::nullopt;
  Address::V6 ip{};
  const size_t given = head->size() + tail->size();
  // A gap has to stand for at least one group, so "1:2:3:4:5:6:7::8", with 16 bytes given, is
  // refused.
  if (whole ? given != ip.size() : given >= ip.size()) return std::nullopt;
  std::ranges::copy(*head, ip.begin());
  std::ranges::copy_backward(*tail, ip.end());
  return ip;
}

// RFC 5952: the first longest run of two or more zero groups becomes "::".
std::string V6Text(ByteView ip) {
  const auto group = [ip](int i) { return LoadBigEndian<uint16_t>(ip.subspan(2 * i)); };
  int gap = -1, gap_length = 1;
  for (int i = 0, run = 0; i < 8; ++i) {
    run = group(i) == 0 ? run + 1 : 0;
    if (run > gap_length) {
      // In 2001:db8:0:0:1:0:0:1 the run ending at i = 3 sets gap to 2 and its length to 2. The
      // equal run ending at 6 is not longer, so the first one stays.
      gap = i - run + 1;
      gap_length = run;
    }
  }
  std::string text;
  for (int i = 0; i < 8; ++i) {
    if (i == gap) {
      text += "::";
      // The loop's own increment makes the last step past the run.
      i += gap_length - 1;
      continue;
    }
    if (!text.empty() && !text.ends_with(':')) text += ':';
    // A 16-bit group has at most four hex digits, so to_chars cannot run out of room.
    char digits[4];
    text.append(digits, std::to_chars(digits, std::end(digits), group(i), 16).ptr);
  }
  return text;
}

}  // namespace

Address::Address(const V6& ip) : value_(ip) {
  if (std::ranges::equal(ByteView(ip).first<12>(), kMappedPrefix))
    value_ = V4{ip[12], ip[13], ip[14], ip[15]};
}

bool Address::IsUnspecified() const { return *this == kAnyIP || *this == kAnyIPv6; }

bool Address::IsLoopback() const { return IsIPv4() ? IP()[0] == 127 : *this == kLocalHostIPv6; }

// The view points into this address and must not outlive it.
ByteView Address::IP() const {
  Require(IsIP(), "Calling IP() on a DomainAddress.");
  return IsIPv4() ? ByteView(std::get<V4>(value_)) : ByteView(std::get<V6>(value_));
}

const std::string& Address::Domain() const {
  Require(!IsIPv4(), "Calling Domain() on an IPv4Address.");
  Require(!IsIPv6(), "Calling Domain() on an IPv6Address.");
  return std::get<std::string>(value_);
}

std::string Address::Host() const {
  return IsDomain() ? Domain() : IsIPv4() ? Join(IP(), ".") : V6Text(IP());
}

std::string Address::String() const { return IsIPv6() ? Concat("[", Host(), "]") : Host(); }

std::optional<Address> IPAddress(ByteView ip) {
  if (ip.size() == 4) return Address(Address::V4{ip[0], ip[1], ip[2], ip[3]});
  if (Address::V6 v6; ip.size() == v6.size()) {
    std::ranges::copy(ip, v6.begin());
    return Address(v6);
  }
  LogError("invalid IP format: ", ip);
  return std::nullopt;
}

Address DomainAddress(std::string_view domain) {
  Address address;
  address.value_ = std::string(domain);
  return address;
}

std::optional<Address> ParseIP(std::string_view text) {
  const auto to_address = [](const auto& ip) { return Address(ip); };
  return text.contains(':') ? ParseV6(text).transform(to_address) : ParseV4(text).transform(to_address);
}

Address ParseAddress(std::string_view text) {
  if (text.starts_with('[') && text.ends_with(']')) text = text.substr(1, text.size() - 2);
  // Trimming comes after the brackets are off, so "[ ::1 ]" still parses as an IP address.
  if (!text.empty() && !(IsLetterOrDigit(text.front()) && IsLetterOrDigit(text.back())))
    text = TrimSpace(text);
  if (auto ip = ParseIP(text)) return *ip;
  return DomainAddress(text);
}

}  // namespace duvu::net
