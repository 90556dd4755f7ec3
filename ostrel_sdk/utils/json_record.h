// Converts between JSON and records (models/record.h), whose members are booleans, integers, texts,
// timestamps, free objects, other records, and optionals, lists and maps of those.
//
// Reading matches keys without regard to case and ignores unknown ones. Null is the zero value, and a null
// element of a list or map is left out. A value of the wrong kind is an error that names its key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include "duvu/common/text/strings.h"
#include "ostrel_sdk/models/timestamp.h"
#include "ostrel_sdk/utils/json_text.h"

namespace ostrel {
namespace json_detail {

template <class T>
concept Record = boost::describe::has_describe_members<T>::value;

// Calls `visit(key, member)` for each member of the record's JSON form, in order.
template <class R>
void ForEachMember(R& record, auto visit) {
  using namespace boost::describe;
  using Members = describe_members<std::remove_const_t<R>, mod_public | mod_inherited>;
  boost::mp11::mp_for_each<Members>([&](auto member) { visit(member.name, record.*member.pointer); });
}

Error WrongKind(std::string_view expected, const json::value& found);

// A class, so that the overloads can call each other in any order.
struct Codec {
  template <class T>
  static Result<> Read(const json::value& value, T& out) {
    if (!value.is_null()) return ReadPresent(value, out);
    out = T{};
    return {};
  }

  static Result<> ReadPresent(const json::value& value, bool& out);
  static Result<> ReadPresent(const json::value& value, int64_t& out);
  static Result<> ReadPresent(const json::value& value, std::string& out);
  static Result<> ReadPresent(const json::value& value, Timestamp& out);
  static Result<> ReadPresent(const json::value& value, json::object& out);

  template <class T>
  static Result<> ReadPresent(const json::value& value, std::optional<T>& out) {
    return ReadPresent(value, out.emplace());
  }

  template <class T>
  static Result<> ReadPresent(const json::value& value, std::vector<T>& out) {
    if (!value.is_array()) return WrongKind("an array", value);
    out.clear();
    for (const json::value& element : value.get_array()) {
      if (!element.is_null()) TRY(ReadPresent(element, out.emplace_back()));
    }
    return {};
  }

  template <class T>
  static Result<> ReadPresent(const json::value& value, std::map<std::string, T>& out) {
    if (!value.is_object()) return WrongKind("an object", value);
    for (const auto& entry : value.get_object()) {
      if (!entry.value().is_null()) TRY(ReadPresent(entry.value(), out[std::string(entry.key())]));
    }
    return {};
  }

  template <Record R>
  static Result<> ReadPresent(const json::value& value, R& out) {
    if (!value.is_object()) return WrongKind("an object", value);
    for (const auto& entry : value.get_object()) {
      Result<> read;
      ForEachMember(out, [&](std::string_view key, auto& member) {
        if (EqualFold(key, entry.key())) read = Read(entry.value(), member);
      });
      if (!read) return Fail(std::string_view(entry.key()), ": ", read.error());
    }
    return {};
  }

  static json::value Write(bool value) { return value; }
  static json::value Write(int64_t value) { return value; }
  static json::value Write(const std::string& value) { return json::string(value); }
  static json::value Write(const Timestamp& value) { return Write(value.String()); }
  static json::value Write(const json::object& value) { return FreeJson(value); }

  template <class T>
  static json::value Write(const std::optional<T>& value) {
    return value ? Write(*value) : json::value();
  }

  template <class T>
  static json::value Write(const std::vector<T>& list) {
    json::array elements;
    for (const T& element : list) elements.push_back(Write(element));
    return elements;
  }

  template <class T>
  static json::value Write(const std::map<std::string, T>& map) {
    json::object members;
    for (const auto& [key, value] : map) members.emplace(key, Write(value));
    return members;
  }

  template <Record R>
  static json::value Write(const R& record) {
    json::object members;
    ForEachMember(record,
                  [&](std::string_view key, const auto& value) { members.emplace(key, Write(value)); });
    return members;
  }
};

}  // namespace json_detail

template <class T>
json::value ToJson(const T& value) {
  return json_detail::Codec::Write(value);
}

template <class T>
Result<T> FromJson(const json::value& value) {
  T result{};
  TRY(json_detail::Codec::Read(value, result));
  return result;
}

template <class T>
std::string JsonMarshal(const T& value, JsonForm form = JsonForm::kCompact) {
  return WriteJson(ToJson(value), form);
}

template <class T>
Result<T> JsonUnmarshal(std::string_view text) {
  return FromJson<T>(TRY(ParseJson(text)));
}

}  // namespace ostrel
