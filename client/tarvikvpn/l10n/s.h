// Looks texts up in the app's current language, which is process-wide and English until the first load.
#pragma once

#include <QString>
#include <string_view>

#include "client/tarvikvpn/l10n/l10n.h"

namespace tarvikvpn {

struct S {
  // A language without a catalogue gives English texts.
  static void load(const Locale& locale);
  // The name of the locale loaded last; "en_US" before the first load.
  static QString localeName();

  // The key must be in the catalogue.
  static QString text(std::string_view key);

  // The texts that state holders and repositories put into failures.
  static QString get_verification_error() { return text("get_verification_error"); }
  static QString input_support_email() { return text("input_support_email"); }
  static QString invite_code_error() { return text("invite_code_error"); }
  static QString no_available_networks() { return text("no_available_networks"); }
  static QString password_limit() { return text("password_limit"); }
  static QString re_password_error() { return text("re_password_error"); }
};

}  // namespace tarvikvpn
