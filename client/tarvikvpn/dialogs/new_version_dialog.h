// Offers a new version. Its links leave it open.
#pragma once

#include "client/tarvikvpn/dialogs/external_url.h"
#include "client/tarvikvpn/routes/dialog.h"

namespace tarvikvpn {

class NewVersionDialog : public Dialog {
  Q_OBJECT

 public:
  explicit NewVersionDialog(QVariantMap properties)
      : Dialog("dialogs/NewVersionDialog.qml", OnBack::stays, std::move(properties)) {}

  Q_INVOKABLE void open(const QString& address) { openExternalUrl(address); }
};

}  // namespace tarvikvpn
