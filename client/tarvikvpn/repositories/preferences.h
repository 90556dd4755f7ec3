// The key-value store: one JSON file that only its owner can read. A damaged file reads as an empty one.
#pragma once

#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace tarvikvpn {

class Preferences {
 public:
  explicit Preferences(QString path);

  // None for a missing key, and for a value of another kind.
  std::optional<QString> getString(const char* key) const;
  std::optional<bool> getBool(const char* key) const;
  std::optional<qint64> getInt(const char* key) const;
  std::optional<QStringList> getStringList(const char* key) const;

  // False when the file could not be written. The value still holds for this run.
  bool setString(const char* key, const QString& value);
  bool setBool(const char* key, bool value);
  bool setInt(const char* key, qint64 value);
  bool setStringList(const char* key, const QStringList& value);

 private:
  bool set(const char* key, const QJsonValue& value);

  QString path_;
  QJsonObject values_;
  bool saved_ = true;
};

}  // namespace tarvikvpn
