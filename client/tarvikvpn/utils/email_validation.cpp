#include "client/tarvikvpn/utils/email_validation.h"

#include <QRegularExpression>

namespace tarvikvpn {

bool isEmailValid(const QString& text) {
  static const QRegularExpression address = [] {
    const QString word = R"([^<>()\[\]\\.,;:\s\x{FEFF}@"]+)";
    const QString localPart = word + R"((\.)" + word + R"()*|"[^\n\r\x{2028}\x{2029}]+")";
    const QString domain = R"(\[[0-9]{1,3}(\.[0-9]{1,3}){3}\]|([a-zA-Z0-9-]+\.)+[a-zA-Z]{2,})";
    return QRegularExpression(QRegularExpression::anchoredPattern('(' + localPart + ")@(" + domain + ')'),
                              QRegularExpression::UseUnicodePropertiesOption);
  }();
  return address.match(text).hasMatch();
}

}  // namespace tarvikvpn
