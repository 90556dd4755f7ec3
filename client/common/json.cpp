/*
 * Parses and prints JSON, and converts between Boost's UTF-8 strings and Qt's. Both printers share
 * the recursive render(), which lays out arrays, objects and real numbers itself and leaves other
 * values to Boost's serializer; its flag adds spaces and leaves strings unquoted.
 */
#include "client/common/json.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace tarvikvpn {
namespace {

QString realText(double number) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(number)) return "null";
  // The shortest digits that read back as the same number. 3.0 gives "3" and needs ".0" to stay a
  // real number, while 0.5 and 1e+30 are kept as they are.
  const QString text = QString::number(number, 'g', QLocale::FloatingPointShortest);
  return text.contains('.') || text.contains('e') ? text : text + ".0";
}

QString render(const json::value& value, bool plain) {
  const QString comma = plain ? ", " : ",";
  QStringList parts;
  if (const auto* array = value.if_array()) {
    for (const auto& item : *array) parts += render(item, plain);
    return '[' + parts.join(comma) + ']';
  }
  if (const auto* object = value.if_object()) {
    for (const auto& entry : *object) {
      parts += render(json::value(entry.key()), plain) + (plain ? ": " : ":") + render(entry.value(), plain);
    }
    return '{' + parts.join(comma) + '}';
  }
  if (value.is_double()) return realText(value.get_double());
  if (value.is_string() && plain) return toQString(value.get_string());
  return QString::fromStdString(json::serialize(value));
}

}  // namespace

std::optional<json::value> parseJson(const QByteArray& utf8) {
  json::error_code error;
  json::parse_options options;
  // Text nested deeper than this fails to parse, which also bounds the recursion of render() over
  // a parsed value.
  options.max_depth = 128;
  json::value value = json::parse(json::string_view(utf8.constData(), utf8.size()), error, {}, options);
  if (error) return std::nullopt;
  return value;
}

std::optional<json::value> parseJson(const QString& text) { return parseJson(text.toUtf8()); }

QString jsonText(const json::value& value) { return render(value, false); }

QString plainText(const json::value& value) { return render(value, true); }

json::string jsonString(const QString& text) { return json::string(text.toStdString()); }

QString toQString(const json::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void mergeInto(json::object& target, const json::object& more) {
  for (const auto& entry : more) target.insert_or_assign(entry.key(), entry.value());
}

}  // namespace tarvikvpn
