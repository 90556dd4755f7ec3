#include "client/tarvikvpn/models/engine_requests.h"

namespace tarvikvpn {

// Makes one entry for each address, in the same order and with duplicates kept.
QList<ApiUrls> ApiUrls::listOf(const QStringList& addresses) {
  QList<ApiUrls> list;
  for (const QString& address : addresses) list.append({address});
  return list;
}

}  // namespace tarvikvpn
