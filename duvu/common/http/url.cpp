/*
 * Splits URLs into components and puts them together again, leaving percent escapes alone on the
 * way. Parse cuts the text from the left: scheme, then the authority after "//", then path and
 * query. ParseRequestTarget and Resolve build on it, and RequestTarget escapes only at the end,
 * when the text is meant for the wire.
 */
#include "duvu/common/http/url.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "duvu/common/text/strings.h"

namespace duvu::http {
namespace {

bool IsControl(uint8_t c) { return c < ' ' || c == 0x7f; }

bool IsScheme(std::string_view text) {
  return !text.empty() && IsLetter(text[0]) && std::ranges::all_of(text, [](char c) {
    return IsLetterOrDigit(c) || std::string_view("+-.").contains(c);
  });
}

Result<> ParseAuthority(std::string_view text, Url& url) {
  if (const size_t at = text.rfind('@'); at != text.npos) {
    url.user_info = text.substr(0, at);
    text.remove_prefix(at + 1);
  }
  const bool bracketed = text.starts_with('[');
  // For "[::1]:8080" the end is 4, the host "::1" and the port text ":8080". Without brackets the
  // end falls back to the text's size, so npos can only mean a missing bracket.
  const size_t end = bracketed ? text.find(']') : std::min(text.find(':'), text.size());
  if (end == text.npos) return Fail("missing ']' in host");
  url.host = text.substr(bracketed, end - bracketed);
  if (url.host.find_first_of(" \"<>[\\]^`{|}") != text.npos) return Fail("invalid character in host name");

  const std::string_view port = text.substr(end + bracketed);
  if (port.empty() || port == ":") return {};
  if (port.starts_with(':')) url.port = ParseInteger<uint16_t>(port.substr(1));
  // The port is still unset for a number that does not fit 16 bits, such as ":70000", and for text
  // after the bracket that is no port, such as "[::1]x".
  if (!url.port) return Fail("invalid port \"", port, "\" after host");
  return {};
}

void ParsePathAndQuery(std::string_view text, Url& url) {
  const size_t mark = text.find('?');
  url.path = text.substr(0, mark);
  if (mark != text.npos) url.query = text.substr(mark + 1);
}

// "/a/b/../c" builds "/a/b", drops back to "/a" and ends as "/a/c". A ".." with nothing left to
// remove is ignored, and a final dot segment leaves a slash: "/a/b/.." gives "/a/".
std::string RemoveDotSegments(std::string_view path) {
  if (!path.starts_with('/')) return std::string(path);
  const auto segments = Split(path.substr(1), '/');
  std::string result;
  for (const std::string_view segment : segments) {
    if (segment == ".." && !result.empty()) result.erase(result.rfind('/'));
    if (segment != "." && segment != "..") result.append("/").append(segment);
  }
  if (segments.back() == "." || segments.back() == "..") result += '/';
  return result;
}

std::string BracketedHost(const std::string& host) { return host.contains(':') ? "[" + host + "]" : host; }

}  // namespace

Result<Url> Url::Parse(std::string_view text) {
  if (std::ranges::any_of(text, IsControl)) return Fail("invalid control character in URL");
  text = text.substr(0, text.find('#'));
  Url url;
  // A colon marks a scheme only if no slash or question mark comes before it, so "/a:b" is a path.
  if (const size_t colon = text.find_first_of(":/?"); colon != text.npos && text[colon] == ':') {
    if (!IsScheme(text.substr(0, colon))) return Fail("missing protocol scheme");
    url.scheme = ToLower(text.substr(0, colon));
    text.remove_prefix(colon + 1);
  }
  if (text.starts_with("//")) {
    const size_t end = std::min(text.find_first_of("/?", 2), text.size());
    TRY(ParseAuthority(text.substr(2, end - 2), url));
    text.remove_prefix(end);
  }
  ParsePathAndQuery(text, url);
  return url;
}

Result<Url> Url::ParseRequestTarget(std::string_view text) {
  if (text.starts_with('/') || text == "*") {
    Url url;
    ParsePathAndQuery(text, url);
    return url;
  }
  // Without the added slashes, Parse would take the host in "example.com:443" for a scheme.
  return text.contains("://") ? Parse(text) : Parse("//" + std::string(text));
}

Result<Url> Url::Resolve(std::string_view reference) const {
  Url target = TRY(Parse(reference));
  if (target.scheme.empty() && target.host.empty()) {
    target.user_info = user_info;
    target.host = host;
    target.port = port;
    if (target.path.empty()) {
      target.path = path;
      if (!target.query) target.query = query;
    } else if (!target.path.starts_with('/')) {
      // Against "/a/b" the reference "c" becomes "/a/c": the base gives its path up to the last
      // slash.
      target.path.insert(0, path.empty() ? "/" : path.substr(0, path.rfind('/') + 1));
    }
  }
  if (target.scheme.empty()) target.scheme = scheme;
  target.path = RemoveDotSegments(target.path);
  return target;
}

std::string Url::Authority() const { return port ? HostPort() : BracketedHost(host); }

std::string Url::HostPort() const {
  return fmt::format("{}:{}", BracketedHost(host), port.value_or(IsSecure() ? 443 : 80));
}

std::string Url::RequestTarget() const {
  std::string target;
  // The percent sign passes through, so escapes already present are not escaped twice. The bytes
  // are unsigned, so those of UTF-8 text compare as above 0x7f: 0xC3 becomes "%C3".
  for (const uint8_t c : (path.empty() ? "/" : path) + (query ? "?" + *query : "")) {
    if (c <= ' ' || c >= 0x7f) {
      target += fmt::format("%{:02X}", c);
    } else {
      target += static_cast<char>(c);
    }
  }
  return target;
}

std::string Url::String() const {
  return (scheme.empty() ? "" : scheme + ":") + (host.empty() ? "" : "//" + Authority()) + path +
         (query ? "?" + *query : "");
}

std::string Unescape(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const bool escape = text.size() >= 3 && text[0] == '%';
    const auto byte = escape ? ParseInteger<uint8_t>(text.substr(1, 2), 16) : std::nullopt;
    // Of a malformed escape only the percent sign is copied here, and a decoded byte is not looked
    // at again: "%2541" becomes "%41".
    plain += byte ? static_cast<char>(*byte) : text[0];
    text.remove_prefix(byte ? 3 : 1);
  }
  return plain;
}

}  // namespace duvu::http
