// The one reader, writer and printer of all models (model.h). Reading is strict: no kind is converted into
// another, and a failure anywhere fails the whole. Include this in .cpp files only.
#pragma once

#include <expected>
#include <type_traits>

#include "client/common/json.h"
#include "client/common/model.h"
#include "client/common/secrets.h"

namespace tarvikvpn {
namespace codec {

using Problem = std::optional<QString>;

// These constants choose the branches of the templates below at compile time.
template <class T>
constexpr bool kIsOptional = false;
template <class T>
constexpr bool kIsOptional<std::optional<T>> = true;
template <class T>
constexpr bool kIsList = false;
template <class T>
constexpr bool kIsList<QList<T>> = true;

// The kinds that are no composition. A double is any JSON number, and is written whole where it can be.
Problem readPlain(const json::value& in, QString& out);
Problem readPlain(const json::value& in, qint64& out);
Problem readPlain(const json::value& in, double& out);
Problem readPlain(const json::value& in, bool& out);
Problem readPlain(const json::value& in, json::object& out);
Problem readPlain(const json::value& in, json::value& out);
json::value writeNumber(double number);

QString mismatch(const json::value& found, const char* expected);
QString readingFailed(const json::value& in, bool secret, const QString& type, const QString& cause);
QString missingField(std::string_view model, std::string_view field);
QString nestedFieldFailed(std::string_view model, std::string_view field, const QString& cause);
bool hasValue(const json::object& object, std::string_view key);
// Cuts the first name off `names`, so that repeated calls walk through the list.
std::string_view takeFieldName(std::string_view& names);
QString latin1(std::string_view text);

// Pairs each name in the field table with the field at the same place in tieFields(). The fold
// over the comma operator runs from left to right, and it must, because each call of
// takeFieldName() shortens the shared list.
template <class T, class Visitor>
void forEachField(T& model, Visitor visit) {
  [[maybe_unused]] std::string_view names = T::kFieldTable.fieldNames;
  std::apply([&](auto&... field) { (visit(takeFieldName(names), field), ...); }, model.tieFields());
}

// The type's name in error messages, built by recursion: a list of strings gives "List<String>".
// The test for a member type Data has to come before the general one for models, which would leave
// out the part in angle brackets.
template <class T>
QString typeName() {
  if constexpr (requires { typename T::Data; }) {
    return latin1(T::kFieldTable.model) + '<' + typeName<typename T::Data>() + '>';
  } else if constexpr (Model<T>) {
    return latin1(T::kFieldTable.model);
  } else if constexpr (kIsList<T>) {
    return "List<" + typeName<typename T::value_type>() + '>';
  } else if constexpr (std::is_same_v<T, QString>) {
    return "String";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_arithmetic_v<T>) {
    return std::is_integral_v<T> ? "int" : "number";
  } else {
    return "Object";
  }
}

// What is wrong with the fields for which `object` has no value. A nested model's fault goes first.
template <Model T>
Problem checkAbsentFields(const T& model, const json::object& object) {
  // Only the first fault of each sort is kept, in declared order.
  Problem missing;
  Problem nested;
  forEachField(model, [&]<class Field>(std::string_view name, const Field& field) {
    if (hasValue(object, name)) return;
    if constexpr (Model<Field>) {
      // Checking an absent nested model against an empty object finds the fields it cannot do
      // without. If there are none, the model stays as it was made.
      const Problem inner = checkAbsentFields(field, {});
      if (inner && !nested) nested = nestedFieldFailed(T::kFieldTable.model, name, *inner);
    } else if constexpr (!kIsOptional<Field> && !kIsList<Field> &&
                         T::kFieldTable.dialect == Dialect::strict) {
      if (!missing) missing = missingField(T::kFieldTable.model, name);
    }
  });
  return nested ? nested : missing;
}

// Declared ahead, because read() and readContent() call each other for nested values.
template <class T>
Problem read(const json::value& in, T& out, bool secret);

// Returns the bare cause of a failure; read() adds the input and the type to it. `out` should be
// freshly made, since list items are appended to what it holds.
template <class T>
Problem readContent(const json::value& in, T& out, bool secret) {
  if constexpr (Model<T>) {
    if (!in.is_object()) return mismatch(in, "an object");
    Problem problem;
    for (const auto& entry : in.get_object()) {
      // A null counts as an absent key and is left to checkAbsentFields().
      if (entry.value().is_null()) continue;
      const std::string_view key = entry.key();
      // A key that matches no field name is ignored.
      forEachField(out, [&](std::string_view name, auto& field) {
        // Below a secret key everything is secret, so a fault at any depth shows the mask in place
        // of the input.
        if (name == key) problem = read(entry.value(), field, secret || isSecretKey(name));
      });
      if (problem) return problem;
    }
    // This runs once all present values have been read, so a value of the wrong kind is reported
    // before a missing key.
    return checkAbsentFields(out, in.get_object());
  } else if constexpr (kIsList<T>) {
    if (!in.is_array()) return mismatch(in, "an array");
    for (const json::value& item : in.get_array()) {
      if (Problem problem = read(item, out.emplace_back(), secret)) return problem;
    }
    return {};
  } else {
    return readPlain(in, out);
  }
}

// Each level wraps the cause from the level below. For [a, 1] read as a list of strings, the
// message names the whole list and "List<String>", then 1 and "String", then "expected a string,
// found int64". An optional adds no level of its own.
template <class T>
Problem read(const json::value& in, T& out, bool secret) {
  if constexpr (kIsOptional<T>) {
    return read(in, out.emplace(), secret);
  } else {
    const Problem problem = readContent(in, out, secret);
    return problem ? Problem(readingFailed(in, secret, typeName<T>(), *problem)) : problem;
  }
}

}  // namespace codec

template <class T>
std::expected<T, QString> readJson(const json::value& in) {
  // The braces make fields without an initializer zero or empty, so an absent key in a lenient
  // model leaves a defined value.
  T out{};
  if (codec::Problem problem = codec::read(in, out, false)) return std::unexpected(*problem);
  return out;
}

template <class T>
std::expected<T, QString> readJsonText(const QString& text) {
  const auto value = parseJson(text);
  if (!value) return std::unexpected(QString("The text is no JSON"));
  return readJson<T>(*value);
}

template <class T>
json::value writeJson(const T& value);

// In the strict dialect, set optionals are collected apart and appended at the end: with an
// optional between two plain fields, the order becomes first, third, second. The lenient dialect
// takes the other branch for every field, and writeJson() turns an unset optional into null.
template <Model T>
json::object writeObject(const T& model) {
  json::object object;
  json::object optionals;
  codec::forEachField(model, [&]<class Field>(std::string_view name, const Field& field) {
    if constexpr (codec::kIsOptional<Field> && T::kFieldTable.dialect == Dialect::strict) {
      if (field) optionals.emplace(name, writeJson(*field));
    } else {
      object.emplace(name, writeJson(field));
    }
  });
  mergeInto(object, optionals);
  return object;
}

template <class T>
json::value writeJson(const T& value) {
  if constexpr (Model<T>) {
    return writeObject(value);
  } else if constexpr (codec::kIsOptional<T>) {
    return value ? writeJson(*value) : json::value();
  } else if constexpr (codec::kIsList<T>) {
    json::array array;
    for (const auto& item : value) array.push_back(writeJson(item));
    return array;
  } else if constexpr (std::is_same_v<T, QString>) {
    return jsonString(value);
  } else if constexpr (std::is_same_v<T, double>) {
    return codec::writeNumber(value);
  } else {
    // Whole numbers, booleans and raw JSON values are taken as they are.
    return json::value(value);
  }
}

template <class T>
QString writeJsonText(const T& value) {
  return jsonText(writeJson(value));
}

// The text form for diagnostics: one line per field that is set, with secrets masked.
template <class T>
QString textForm(const T& value, int depth = 0) {
  if constexpr (Model<T>) {
    QString text = codec::latin1(T::kFieldTable.model) + " {\n";
    codec::forEachField(value, [&]<class Field>(std::string_view name, const Field& field) {
      if constexpr (codec::kIsOptional<Field>) {
        if (!field) return;
      }
      // Fields of the outermost model are indented by 2 spaces and those of a model inside it by
      // 4. A secret field is masked by its name, before its value is formatted at all.
      text += QString(2 * (depth + 1), ' ') + codec::latin1(name) + '=' +
              (isSecretKey(name) ? QString(kMask) : textForm(field, depth + 1)) + ",\n";
    });
    return text + QString(2 * depth, ' ') + '}';
  } else if constexpr (codec::kIsOptional<T>) {
    // The optional must be set. For a model's fields, the loop above has already returned on unset
    // ones.
    return textForm(*value, depth);
  } else if constexpr (codec::kIsList<T>) {
    QStringList items;
    for (const auto& item : value) items += textForm(item, depth);
    return '[' + items.join(", ") + ']';
  } else {
    return plainText(writeJson(value));
  }
}

}  // namespace tarvikvpn
