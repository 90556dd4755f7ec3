// A diagnostic record, which the engine's log service uploads. It never holds a secret.
#pragma once

#include "client/common/json.h"
#include "client/common/model.h"

namespace tarvikvpn {

enum class LogType { proxyConnector, topOn, account };

struct Log {
  QString level;
  QString module;
  QString category;
  QString message;
  json::object fields;
  LENIENT_MODEL(Log, level, module, category, message, fields);

  static Log of(LogType type, json::object fields, const QString& level, const QString& message);
  QString toJson() const;
};

}  // namespace tarvikvpn
