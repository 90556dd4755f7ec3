/*
 * Holds the current locale's name and the catalogue column that its texts come from. Loading a
 * locale sets both together, and each lookup then reads that column.
 */
#include "client/tarvikvpn/l10n/s.h"

#include <algorithm>

#include "client/tarvikvpn/l10n/catalogue.h"

namespace tarvikvpn {
namespace {

struct Current {
  QString name = L10n::all().first().name();
  std::u16string_view Message::* column = &Message::english;
};

Current& current() {
  static Current instance;
  return instance;
}

}  // namespace

void S::load(const Locale& locale) {
  // A code may bring its own region: "fa-IR" becomes "fa_IR", whose first section, "fa", selects
  // Persian.
  const QString name = locale.name().replace('-', '_');
  const bool persian = name.section('_', 0, 0).toLower() == "fa";
  current() = {name, persian ? &Message::persian : &Message::english};
}

QString S::localeName() { return current().name; }

QString S::text(std::string_view key) {
  const auto messages = catalogue();
  // The binary search relies on the catalogue's order and may stop at a neighbouring key, hence
  // the comparison below.
  const auto found = std::ranges::lower_bound(messages, key, {}, &Message::key);
  if (found == messages.end() || found->key != key)
    qFatal("no message has the key %s", std::string(key).c_str());
  return QStringView((*found).*current().column).toString();
}

}  // namespace tarvikvpn
