/*
 * Holds the parts of the model codec that depend on no model type: readers for the plain kinds,
 * the wording of faults, and the splitting of field names. A readPlain() sets its output only when
 * the JSON kind fits, and otherwise returns a problem, which the templates in the header wrap
 * level by level.
 */
#include "client/common/model_codec.h"

#include <cmath>

namespace tarvikvpn::codec {

Problem readPlain(const json::value& in, QString& out) {
  if (!in.is_string()) return mismatch(in, "a string");
  out = toQString(in.get_string());
  return {};
}

Problem readPlain(const json::value& in, qint64& out) {
  // 3.0 is parsed as a double and refused here, as is a number too large for a signed 64-bit
  // integer.
  if (!in.is_int64()) return mismatch(in, "a whole number");
  out = in.get_int64();
  return {};
}

Problem readPlain(const json::value& in, double& out) {
  if (!in.is_number()) return mismatch(in, "a number");
  out = in.to_number<double>();
  return {};
}

Problem readPlain(const json::value& in, bool& out) {
  if (!in.is_bool()) return mismatch(in, "true or false");
  out = in.get_bool();
  return {};
}

Problem readPlain(const json::value& in, json::object& out) {
  if (!in.is_object()) return mismatch(in, "an object");
  out = in.get_object();
  return {};
}

Problem readPlain(const json::value& in, json::value& out) {
  out = in;
  return {};
}

json::value writeNumber(double number) {
  // Up to 2^53 a double holds every whole number exactly, so 3.0 is written as 3. Fractions,
  // larger numbers, infinity and NaN fail the test and stay doubles, so the cast cannot overflow.
  constexpr double kLargestExact = 0x1p53;
  if (std::trunc(number) == number && std::abs(number) <= kLargestExact)
    return static_cast<std::int64_t>(number);
  return number;
}

QString mismatch(const json::value& found, const char* expected) {
  return QString("expected %1, found %2").arg(expected, latin1(to_string(found.kind())));
}

QString readingFailed(const json::value& in, bool secret, const QString& type, const QString& cause) {
  // Masking comes before the cut below, which therefore shortens text that is already masked. An
  // input of 100 characters keeps 77 and gets three dots, 80 in all.
  QString input = secret ? kMask : plainText(maskSecrets(in));
  if (input.size() > 80) input = input.left(77) + "...";
  return "Deserializing '" + input + "' to '" + type + "' failed due to: " + cause;
}

QString missingField(std::string_view model, std::string_view field) {
  return QString(R"(Tried to construct class "%1" with null for non-nullable field "%2".)")
      .arg(latin1(model), latin1(field));
}

QString nestedFieldFailed(std::string_view model, std::string_view field, const QString& cause) {
  return QString(R"(Tried to build class "%1" but nested builder for field "%2" threw: %3)")
      .arg(latin1(model), latin1(field), cause);
}

bool hasValue(const json::object& object, std::string_view key) {
  const json::value* value = object.if_contains(key);
  return value && !value->is_null();
}

std::string_view takeFieldName(std::string_view& names) {
  constexpr std::string_view kSeparator = ", ";
  // From "id, name" this takes "id" and leaves "name". The last name has no separator after it, so
  // find() returns npos and substr() takes the rest; the minimum then keeps remove_prefix() within
  // the text.
  const std::string_view name = names.substr(0, names.find(kSeparator));
  names.remove_prefix(std::min(names.size(), name.size() + kSeparator.size()));
  return name;
}

QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tarvikvpn::codec
