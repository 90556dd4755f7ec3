// The sheet that switches the app's language.
#pragma once

#include "client/tarvikvpn/routes/dialog.h"

namespace tarvikvpn {

class AppRoot;

class LanguageDialog : public Dialog {
  Q_OBJECT
  // Maps of "code", "title", "name" and "current".
  Q_PROPERTY(QVariantList languages READ languages NOTIFY changed)

 public:
  explicit LanguageDialog(AppRoot& root);

  QVariantList languages() const;
  Q_INVOKABLE void choose(int index);

 private:
  AppRoot& root_;
};

}  // namespace tarvikvpn
