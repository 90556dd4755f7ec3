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
  constexpr std::pair<int, std::string_view> kPhrases[] = {{100, "Continue"},
                                                           {101, "Switching Protocols"},
                                                           {200, "OK"},
                                                           {204, "No Content"},
                                                           {400, "Bad Request"},
                                                           {403, "Forbidden"},
                                                           {404, "Not Found"},
                                                           {405, "Method Not Allowed"},
                                                           {407, "Proxy Authentication Required"},
                                                           {413, "Request Entity Too Large"},
                                                           {422, "Unprocessable Entity"},
                                                           {426, "Upgrade Required"},
                                                           {500, "Internal Server Error"},
                                                           {503, "Service Unavailable"}};
  for (const auto& [code, phrase] : kPhrases) {
    if (code == status) return phrase;
  }
  return "";
}

}  // namespace duvu::http
