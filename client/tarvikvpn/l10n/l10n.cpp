/*
 * Recognises and names languages by their code, with the country left out of account.
 * Locale::language first maps a deprecated code to its successor, and the support check and both
 * name lookups build on that, so old and new codes behave alike.
 */
#include "client/tarvikvpn/l10n/l10n.h"

#include <QHash>
#include <algorithm>

#include "client/tarvikvpn/l10n/s.h"

namespace tarvikvpn {
namespace {

constexpr char kUnknown[] = "Unknown";

}  // namespace

QString Locale::language() const {
  static const QHash<QString, QString> successors{
      {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}};
  // The lookup is case-sensitive, and a code without a successor is returned as it is.
  return successors.value(languageCode, languageCode);
}

QString Locale::name() const { return countryCode.isEmpty() ? language() : language() + '_' + countryCode; }

const QList<Locale>& L10n::all() {
  static const QList<Locale> locales{{"en", "US"}, {"fa", "IR"}};
  return locales;
}

bool L10n::isSupported(const Locale& locale) {
  // "fa_AF" is supported because "fa_IR" is offered.
  return std::ranges::any_of(all(),
                             [&](const Locale& offered) { return offered.language() == locale.language(); });
}

QString L10n::convertLanguageCode(const QString& code) {
  const QString lower = code.toLower();
  // "zh-Hant" becomes "zh", while "pt-BR" only becomes "pt-br" and keeps its region.
  return lower.contains("zh") ? "zh" : lower;
}

QString L10n::getGlobalLanguageName(const Locale& locale) {
  static const QHash<QString, QString> names{
      {"en", "English"}, {"tr", "Türk"},     {"vi", "Tiếng Việt"}, {"uk", "Українська"},
      {"es", "Español"}, {"ru", "Русский"},  {"pt", "Português"},  {"pl", "Polski"},
      {"ko", "한국어"},  {"ja", "日本語"},   {"it", "Italiano"},   {"id", "Bahasa Indonesia"},
      {"de", "Deutsch"}, {"fr", "Français"}, {"fa", "فارسی"},      {"hi", "हिन्दी"},
      {"ar", "عربي"},    {"zh", "繁體中文"}};
  return names.value(locale.language().toLower(), kUnknown);
}

QString L10n::getGlobalLanguageTitle(const Locale& locale) {
  const QString language = locale.language().toLower();
  // Only the offered languages have a title in the catalogue; a new one in all() needs a case
  // here.
  if (language == "en") return S::text("en_language");
  if (language == "fa") return S::text("fa_language");
  return kUnknown;
}

}  // namespace tarvikvpn
