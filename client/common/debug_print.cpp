/*
 * Sends lines to a Qt logging category that is enabled from info level upwards.
 */
#include "client/common/debug_print.h"

#include <QLoggingCategory>

namespace tarvikvpn {

void debugPrint(const QString& line) {
  static const QLoggingCategory category("tarvik", QtInfoMsg);
  qCDebug(category).noquote() << line;
}

}  // namespace tarvikvpn
