// Reads JSON values into plain structs, and writes them back.
//
// A struct lists its keys in `json::Fields Fields()`. Keys match without regard to case, unknown keys are
// ignored, and a repeated key is decoded over the earlier value. A null resets an optional, a list or a map,
// and leaves anything else as it is. A type with a JSON form of its own has `UnmarshalJSON` and `MarshalJSON`
// instead, and a member of type Value keeps its JSON for later. No error repeats a text of the document: it
// may be a secret.
#pragma once

#include <charconv>
#include <concepts>
#include <map>
#include <optional>

#include "duvu/infra/conf/json/value.h"

namespace duvu::infra::conf::json {

template <typename T>
Result<> Decode(const Value& value, T& out);

// Only reads `in`; it is not const because one table of fields serves both directions.
template <typename T>
Value Encode(T& in);

// A key and the member that it fills.
class Field {
 public:
  template <typename T>
  Field(std::string_view key, T& member)
      : key_(key),
        member_(&member),
        read_([](const Value& value, void* out) { return Decode(value, *static_cast<T*>(out)); }),
        write_([](void* in) { return Encode(*static_cast<T*>(in)); }) {}

  std::string_view key() const { return key_; }
  Result<> Read(const Value& value) const { return read_(value, member_); }
  Value Write() const { return write_(member_); }

 private:
  std::string_view key_;
  void* member_;
  Result<> (*read_)(const Value&, void*);
  Value (*write_)(void*);
};

using Fields = std::vector<Field>;

// For an object that has the keys of another, and more.
inline Fields With(Fields fields, std::initializer_list<Field> more) {
  fields.insert(fields.end(), more);
  return fields;
}

// Refuses null, like everything else that is no object.
Result<> DecodeObject(const Value& value, const Fields& fields);

// Leaves out what is absent or null.
Value EncodeObject(const Fields& fields);

// A new T from the value.
template <typename T>
Result<T> As(const Value& value) {
  T out{};
  TRY(Decode(value, out));
  return out;
}

namespace detail {

template <typename T, template <typename...> typename Template>
inline constexpr bool kIs = false;
template <template <typename...> typename Template, typename... Arguments>
inline constexpr bool kIs<Template<Arguments...>, Template> = true;

Result<> Expect(const Value& value, Kind kind);

template <typename T>
Result<> DecodeNumber(std::string_view literal, T& out) {
  const char* const end = literal.data() + literal.size();
  const auto [stop, problem] = std::from_chars(literal.data(), end, out);
  if (problem != std::errc() || stop != end) return Fail("the number does not fit its field");
  return {};
}

template <typename T>
Result<> DecodeList(const Value& value, std::vector<T>& out) {
  TRY(Expect(value, Kind::kList));
  out.clear();
  for (const Value& item : value.items) {
    // A null cannot stand for a server, an account or the like.
    if (!item.IsGiven() && std::is_class_v<T> && !std::same_as<T, std::string>) {
      return Fail("a list element is null");
    }
    TRY(Decode(item, out.emplace_back()));
  }
  return {};
}

template <typename Key, typename T>
Result<> DecodeMap(const Value& value, std::map<Key, T>& out) {
  TRY(Expect(value, Kind::kObject));
  for (size_t i = 0; i < value.items.size(); ++i) {
    Key key{};
    if constexpr (std::integral<Key>) {
      TRY(DecodeNumber(value.keys[i], key));
    } else {
      key = value.keys[i];
    }
    TRY(Decode(value.items[i], out[key] = T{}));
  }
  return {};
}

template <typename T>
std::string ToText(const T& key_or_number) {
  if constexpr (std::same_as<T, std::string>) {
    return key_or_number;
  } else {
    char digits[32];
    return {digits, std::to_chars(digits, std::end(digits), key_or_number).ptr};
  }
}

}  // namespace detail

template <typename T>
Result<> Decode(const Value& value, T& out) {
  using detail::Expect, detail::kIs;
  if (!std::same_as<T, Value> && !value.IsGiven()) {
    if constexpr (kIs<T, std::optional> || kIs<T, std::vector> || kIs<T, std::map>) out = T{};
    return {};
  }
  if constexpr (std::same_as<T, Value>) {
    out = value;
  } else if constexpr (std::same_as<T, bool>) {
    TRY(Expect(value, Kind::kBool));
    out = value.text == "true";
  } else if constexpr (std::is_arithmetic_v<T>) {
    TRY(Expect(value, Kind::kNumber));
    return detail::DecodeNumber(value.text, out);
  } else if constexpr (std::same_as<T, std::string>) {
    TRY(Expect(value, Kind::kText));
    out = value.text;
  } else if constexpr (kIs<T, std::optional>) {
    return Decode(value, out ? *out : out.emplace());
  } else if constexpr (kIs<T, std::vector>) {
    return detail::DecodeList(value, out);
  } else if constexpr (kIs<T, std::map>) {
    return detail::DecodeMap(value, out);
  } else if constexpr (requires { out.UnmarshalJSON(value); }) {
    return out.UnmarshalJSON(value);
  } else {
    return DecodeObject(value, out.Fields());
  }
  return {};
}

template <typename T>
Value Encode(T& in) {
  using detail::kIs;
  if constexpr (std::same_as<T, Value>) {
    return in;
  } else if constexpr (std::same_as<T, bool>) {
    return Value::Bool(in);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return Value::Number(detail::ToText(in));
  } else if constexpr (std::same_as<T, std::string>) {
    return Value::Text(in);
  } else if constexpr (kIs<T, std::optional>) {
    return in ? Encode(*in) : Value{};
  } else if constexpr (kIs<T, std::vector>) {
    Value list{Kind::kList};
    for (auto& item : in) list.items.push_back(Encode(item));
    return list;
  } else if constexpr (kIs<T, std::map>) {
    Value object{Kind::kObject};
    for (auto& [key, item] : in) object.Add(detail::ToText(key), Encode(item));
    return object;
  } else if constexpr (requires { in.MarshalJSON(); }) {
    return in.MarshalJSON();
  } else {
    return EncodeObject(in.Fields());
  }
}

}  // namespace duvu::infra::conf::json
