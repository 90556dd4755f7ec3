// The message catalogue as QML knows it: "S", with one property per key, and "isRTL". All follow the
// language.
#pragma once

#include <QQmlPropertyMap>

namespace tarvikvpn {

class SettingCubit;

class Texts : public QQmlPropertyMap {
  Q_OBJECT

 public:
  explicit Texts(const SettingCubit& settings);

  // Replaces the placeholder of a message.
  Q_INVOKABLE QString fill(QString text, const QString& value) const { return text.replace('@', value); }

 private:
  void reload(bool rightToLeft);
};

}  // namespace tarvikvpn
