// JSON values and their text. Boost.JSON keeps the order of keys and tells 1 from 1.0, which Qt's does not.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include <boost/json/value.hpp>

namespace tarvikvpn {

namespace json = boost::json;

std::optional<json::value> parseJson(const QByteArray& utf8);
std::optional<json::value> parseJson(const QString& text);

// Compact text. A real number always has a fraction or an exponent.
QString jsonText(const json::value& value);

// For people: `[{name: geoip, ver: 3}]`, with nothing quoted.
QString plainText(const json::value& value);

json::string jsonString(const QString& text);
QString toQString(const json::string& text);

// Adds the entries of `more`; a key that is there already keeps its place and takes the new value.
void mergeInto(json::object& target, const json::object& more);

}  // namespace tarvikvpn
