// Gives a plain aggregate its equality and its field table, which model_codec.h reads, writes and prints by.
//
// A field's name is its JSON key, and its type says what a missing (or null) key means: a std::optional is
// absent, a list is empty, a nested model is made from no keys, and anything else depends on the dialect.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <tuple>

namespace tarvikvpn {

enum class Dialect {
  // Plain fields are required. Written with the required keys first, and without the absent ones.
  strict,
  // Plain fields keep their default. Written in declared order, absent ones as null.
  lenient,
};

struct FieldTable {
  std::string_view model;
  Dialect dialect;
  std::string_view fieldNames;  // Separated by ", ".
};

template <class T>
concept Model = requires { T::kFieldTable; };

}  // namespace tarvikvpn

#define TARVIK_FIELD_TABLE(Name, dialect, ...)                                       \
  static constexpr FieldTable kFieldTable{#Name, Dialect::dialect, "" #__VA_ARGS__}; \
  auto tieFields() { return std::tie(__VA_ARGS__); }                                 \
  auto tieFields() const { return std::tie(__VA_ARGS__); }                           \
  bool operator==(const Name&) const = default

#define STRICT_MODEL(Name, ...) TARVIK_FIELD_TABLE(Name, strict, __VA_ARGS__)
#define LENIENT_MODEL(Name, ...) TARVIK_FIELD_TABLE(Name, lenient, __VA_ARGS__)
