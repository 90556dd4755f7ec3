#include "client/tarvikvpn/models/log.h"

#include <utility>

#include "client/common/model_codec.h"

namespace tarvikvpn {

Log Log::of(LogType type, json::object fields, const QString& level, const QString& message) {
  switch (type) {
    case LogType::proxyConnector:
      return {level, "TK_ProxyConnector", "Proxy", message, std::move(fields)};
    case LogType::topOn:
      return {level, "TK_Topon", "Ad", message, std::move(fields)};
    case LogType::account:
      return {level, "TK_Account", "Account", message, std::move(fields)};
  }
  std::unreachable();
}

QString Log::toJson() const { return writeJsonText(*this); }

}  // namespace tarvikvpn
