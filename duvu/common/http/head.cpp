#include "duvu/common/http/head.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "duvu/common/text/strings.h"

namespace duvu::http {
namespace {

// Takes the text up to the separator, or all of it, and drops the separator.
std::string_view TakeUntil(std::string_view& text, char separator) {
  const std::string_view taken = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(taken.size() + 1, text.size()));
  return taken;
}

Result<std::string_view> TakeLine(std::string_view& text) {
  std::string_view line = TakeUntil(text, '\n');
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (std::ranges::any_of(line, [](uint8_t c) { return (c < ' ' && c != '\t') || c == 0x7f; })) {
    return Fail("control character in HTTP head");
  }
  return line;
}

Result<int> ParseVersion(std::string_view text) {
  if (text != "HTTP/1.0" && text != "HTTP/1.1") return Fail("malformed HTTP version");
  return text.back() - '0';
}

// Folded lines and blanks before the colon are refused: peers disagree about them (RFC 9112, 5).
Result<Header> ParseFields(std::string_view text) {
  Header header;
  while (true) {
    std::string_view line = TRY(TakeLine(text));
    if (line.empty()) return header;
    const bool has_colon = line.contains(':');
    const std::string_view key = TakeUntil(line, ':');
    if (!has_colon || !IsToken(key)) return Fail("malformed HTTP header line");
    header.Add(key, std::string(TrimSpace(line)));
  }
}

bool WantsKeepAlive(int minor_version, const Header& header) {
  return !header.HasToken("Connection", "close") &&
         (minor_version == 1 || header.HasToken("Connection", "keep-alive"));
}

}  // namespace

std::string HeadText(std::string_view first_line, const Header& header) {
  std::string text;
  const auto add_line = [&](std::string_view line) {
    for (const char c : line) text += c == '\r' || c == '\n' ? ' ' : c;
    text += "\r\n";
  };
  add_line(first_line);
  for (const auto& [key, value] : header) add_line(key + ": " + value);
  add_line("");
  return text;
}

Result<RequestHead> RequestHead::Parse(std::string_view text) {
  std::string_view line = TRY(TakeLine(text));
  RequestHead head;
  head.method = TakeUntil(line, ' ');
  head.target = TakeUntil(line, ' ');
  if (!IsToken(head.method) || head.target.empty()) return Fail("malformed HTTP request");
  head.minor_version = TRY(ParseVersion(line));
  head.header = TRY(ParseFields(text));
  return head;
}

std::string RequestHead::String() const {
  return HeadText(fmt::format("{} {} HTTP/1.{}", method, target, minor_version), header);
}

bool RequestHead::KeepAlive() const { return WantsKeepAlive(minor_version, header); }

Result<ResponseHead> ResponseHead::Parse(std::string_view text) {
  std::string_view line = TRY(TakeLine(text));
  ResponseHead head;
  head.minor_version = TRY(ParseVersion(TakeUntil(line, ' ')));
  const std::string_view digits = TakeUntil(line, ' ');
  head.status = ParseInteger<int>(digits).value_or(0);
  if (digits.size() != 3 || head.status < 100) return Fail("malformed HTTP status code");
  head.reason = line;
  head.header = TRY(ParseFields(text));
  return head;
}

std::string ResponseHead::String() const {
  return HeadText(
      fmt::format("HTTP/1.{} {} {}", minor_version, status, reason.empty() ? StatusText(status) : reason),
      header);
}

bool ResponseHead::KeepAlive() const { return WantsKeepAlive(minor_version, header); }

std::string_view StatusText(int status) {
  // Sorted by code.
  static constexpr std::pair<int, std::string_view> kPhrases[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {102, "Processing"},
      {103, "Early Hints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {208, "Already Reported"},
      {226, "IM Used"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  const auto* found =
      std::ranges::lower_bound(kPhrases, status, {}, &std::pair<int, std::string_view>::first);
  return found != std::end(kPhrases) && found->first == status ? found->second : "";
}

}  // namespace duvu::http
