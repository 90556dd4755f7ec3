// A JSON value as it was written. Unlike a general JSON library's, it keeps repeated keys, their order and
// the spelling of numbers, all of which the configuration's decoding rules depend on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "duvu/common/errors/errors.h"

namespace duvu::infra::conf::json {

enum class Kind { kAbsent, kNull, kBool, kNumber, kText, kList, kObject };

struct Value {
  Kind kind = Kind::kAbsent;
  std::string text;               // A text's content, or the literal of a number or a boolean.
  std::vector<Value> items;       // A list's elements, or an object's values.
  std::vector<std::string> keys;  // An object's keys, one for each item.

  static Value Bool(bool value) { return {Kind::kBool, value ? "true" : "false"}; }
  static Value Number(std::string literal) { return {Kind::kNumber, std::move(literal)}; }
  static Value Text(std::string text) { return {Kind::kText, std::move(text)}; }

  // Neither absent nor null.
  bool IsGiven() const { return kind != Kind::kAbsent && kind != Kind::kNull; }

  // The last member of an object that has exactly this key, or null.
  const Value* Find(std::string_view key) const;
  void Add(std::string key, Value item);
};

// For the keys that take one thing or a list of them.
inline Value AsList(const Value& value) {
  return value.kind == Kind::kList ? value : Value{.kind = Kind::kList, .items = {value}};
}

// Deeper documents are refused, so that walking one cannot exhaust the stack.
inline constexpr int kMaxDepth = 100;

// Reads the value that the text begins with, and ignores what follows it.
Result<Value> Parse(std::string_view text);

std::string Write(const Value& value);

// Two blanks per level.
std::string WriteIndented(const Value& value);

}  // namespace duvu::infra::conf::json
