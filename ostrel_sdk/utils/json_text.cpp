#include "ostrel_sdk/utils/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/stream_parser.hpp>
#include <fmt/format.h>

namespace ostrel {
namespace {

json::parse_options ParseOptions() {
  json::parse_options options;
  options.max_depth = 256;
  // One stray byte in a log message must not cost the whole request; the writer repairs it.
  options.allow_invalid_utf8 = true;
  return options;
}

// The length of the well-formed multi-byte UTF-8 sequence that the text begins with, or 0.
size_t Utf8Length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || text.size() < length) return 0;
  const uint8_t lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const uint8_t highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < lowest || byte(1) > highest) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

class Writer {
 public:
  explicit Writer(JsonForm form) : pretty_(form == JsonForm::kPretty) {}

  std::string Text(const json::value& value) && {
    Value(value);
    return std::move(out_);
  }

 private:
  void Value(const json::value& value) {
    switch (value.kind()) {
      case json::kind::null:
        out_ += "null";
        break;
      case json::kind::bool_:
        out_ += value.get_bool() ? "true" : "false";
        break;
      case json::kind::int64:
        out_ += std::to_string(value.get_int64());
        break;
      case json::kind::uint64:
        out_ += std::to_string(value.get_uint64());
        break;
      case json::kind::double_:
        Double(value.get_double());
        break;
      case json::kind::string:
        String(value.get_string());
        break;
      case json::kind::array:
        Container('[', value.get_array(), ']');
        break;
      case json::kind::object:
        Container('{', value.get_object(), '}');
        break;
    }
  }

  void Value(const json::key_value_pair& member) {
    String(member.key());
    out_ += pretty_ ? ": " : ":";
    Value(member.value());
  }

  void Container(char open, const auto& entries, char close) {
    out_ += open;
    ++depth_;
    for (const auto& entry : entries) {
      if (&entry != entries.begin()) out_ += ',';
      NewLine();
      Value(entry);
    }
    --depth_;
    if (!entries.empty()) NewLine();
    out_ += close;
  }

  void NewLine() {
    if (pretty_) out_.append(1, '\n').append(4 * depth_, ' ');
  }

  void Double(double number) {
    if (!std::isfinite(number)) return Value(json::value{});
    const double size = std::abs(number);
    const bool plain = size == 0 || (size >= 1e-6 && size < 1e21);
    char text[40];
    const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    out_.append(text, std::to_chars(text, std::end(text), number, format).ptr);
  }

  void String(std::string_view text) {
    out_ += '"';
    while (!text.empty()) {
      size_t length = 1;
      if (static_cast<uint8_t>(text[0]) < 0x80) {
        Ascii(text[0]);
      } else if (const size_t sequence = Utf8Length(text)) {
        length = sequence;
        out_ += text.substr(0, length);
      } else {
        out_ += "\\ufffd";
      }
      text.remove_prefix(length);
    }
    out_ += '"';
  }

  void Ascii(char c) {
    constexpr std::string_view kSpecial = "\"\\\n\r\t";
    constexpr std::string_view kLetters = "\"\\nrt";
    if (const size_t special = kSpecial.find(c); special != kSpecial.npos) {
      out_ += {'\\', kLetters[special]};
    } else if (c < ' ' || c == '<' || c == '>' || c == '&') {
      out_ += fmt::format("\\u{:04x}", int{c});
    } else {
      out_ += c;
    }
  }

  const bool pretty_;
  size_t depth_ = 0;
  std::string out_;
};

}  // namespace

Result<json::value> ParseJson(std::string_view text) {
  json::error_code error;
  json::value value = json::parse(text, error, {}, ParseOptions());
  if (error) return Fail("invalid JSON: ", error.message());
  return value;
}

Result<json::value> ReadJson(std::istream& in) {
  json::stream_parser parser({}, ParseOptions());
  json::error_code error;
  char piece[4096];
  while (!parser.done() && in.read(piece, sizeof piece).gcount() > 0) {
    parser.write_some(std::string_view(piece, in.gcount()), error);
    if (error) return Fail("invalid JSON: ", error.message());
  }
  if (in.bad()) return Fail("JSON stream unreadable");
  // A number at the very end is complete only now.
  if (!parser.done()) parser.finish(error);
  if (error) return Fail("invalid JSON: ", error.message());
  return parser.release();
}

json::array SalvageJsonArray(std::string_view text) {
  json::array elements;
  json::stream_parser parser({}, ParseOptions());
  for (char separator = '[';; separator = ',') {
    const size_t at = text.find_first_not_of(" \t\r\n");
    if (at == text.npos || text[at] != separator) return elements;
    text.remove_prefix(at + 1);
    json::error_code error;
    parser.reset();
    text.remove_prefix(parser.write_some(text, error));
    if (error || !parser.done()) return elements;
    elements.push_back(parser.release());
  }
}

std::string WriteJson(const json::value& value, JsonForm form) { return Writer(form).Text(value); }

json::value FreeJson(const json::value& value) {
  if (value.is_number()) return value.to_number<double>();
  if (const json::array* elements = value.if_array()) {
    json::array result;
    for (const json::value& element : *elements) result.push_back(FreeJson(element));
    return result;
  }
  if (const json::object* object = value.if_object()) {
    std::vector<const json::key_value_pair*> members;
    for (const auto& member : *object) members.push_back(&member);
    std::ranges::sort(members, {}, [](const auto* member) { return std::string_view(member->key()); });
    json::object result;
    for (const auto* member : members) result.emplace(member->key(), FreeJson(member->value()));
    return result;
  }
  return value;
}

std::string JsonPretty(std::string_view text) {
  const auto value = ParseJson(text);
  return value ? WriteJson(*value, JsonForm::kPretty) : "";
}

Result<int64_t> GetMapIntValue(const json::object& object, std::string_view key, int64_t fallback) {
  const json::value* value = object.if_contains(key);
  if (!value) return fallback;
  if (value->is_int64()) return value->get_int64();
  if (!value->is_number()) return Fail("invalid type, key:", key);
  // Converting a double beyond the integer's range would be undefined.
  return static_cast<int64_t>(std::clamp(value->to_number<double>(), -9.2e18, 9.2e18));
}

}  // namespace ostrel
