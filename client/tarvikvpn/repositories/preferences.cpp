#include "client/tarvikvpn/repositories/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "client/tarvikvpn/utils/util_file.h"

namespace tarvikvpn {

Preferences::Preferences(QString path)
    : path_(std::move(path)),
      values_(QJsonDocument::fromJson(UtilFile::readFileContent(path_).value_or("").toUtf8()).object()) {}

std::optional<QString> Preferences::getString(const char* key) const {
  const QJsonValue value = values_.value(key);
  return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<bool> Preferences::getBool(const char* key) const {
  const QJsonValue value = values_.value(key);
  return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<qint64> Preferences::getInt(const char* key) const {
  const QJsonValue value = values_.value(key);
  return value == QJsonValue(value.toInteger()) ? std::optional(value.toInteger()) : std::nullopt;
}

std::optional<QStringList> Preferences::getStringList(const char* key) const {
  const QJsonValue value = values_.value(key);
  if (!value.isArray()) return std::nullopt;
  QStringList list;
  for (const QJsonValue item : value.toArray()) {
    if (item.isString()) list += item.toString();
  }
  return list;
}

bool Preferences::setString(const char* key, const QString& value) { return set(key, value); }

bool Preferences::setBool(const char* key, bool value) { return set(key, value); }

bool Preferences::setInt(const char* key, qint64 value) { return set(key, value); }

bool Preferences::setStringList(const char* key, const QStringList& value) {
  return set(key, QJsonArray::fromStringList(value));
}

bool Preferences::set(const char* key, const QJsonValue& value) {
  if (saved_ && values_.value(key) == value) return true;
  values_.insert(key, value);
  saved_ = UtilFile::writePrivateFile(path_, QJsonDocument(values_).toJson());
  return saved_;
}

}  // namespace tarvikvpn
