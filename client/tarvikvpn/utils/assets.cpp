/*
 * Builds a flag's path from its country code; an empty code, or one with a slash or dot, gives
 * "assets/flags/xx.svg".
 */
#include "client/tarvikvpn/utils/assets.h"

#include <QRegularExpression>

namespace tarvikvpn::Assets {

QString getCountryFlagImage(const QString& code) {
  static const QRegularExpression plainName(QRegularExpression::anchoredPattern("[A-Za-z0-9_-]+"));
  return "assets/flags/" + (plainName.match(code).hasMatch() ? code : "xx") + ".svg";
}

}  // namespace tarvikvpn::Assets
