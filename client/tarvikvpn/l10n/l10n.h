// The languages that the app offers, and how they are recognised and named.
#pragma once

#include <QList>
#include <QString>

namespace tarvikvpn {

struct Locale {
  QString languageCode;
  QString countryCode;

  // The language code, with a deprecated one replaced by its successor ("iw" reads as "he").
  QString language() const;
  // "fa", or "fa_IR" when there is a country.
  QString name() const;

  bool operator==(const Locale&) const = default;
};

struct L10n {
  // The first is the default.
  static const QList<Locale>& all();
  // Compares the language only, case included.
  static bool isSupported(const Locale& locale);
  // Lower case; every variant of Chinese becomes "zh".
  static QString convertLanguageCode(const QString& code);
  // The language's name for itself.
  static QString getGlobalLanguageName(const Locale& locale);
  // The language's name in the app's current language.
  static QString getGlobalLanguageTitle(const Locale& locale);
};

}  // namespace tarvikvpn
