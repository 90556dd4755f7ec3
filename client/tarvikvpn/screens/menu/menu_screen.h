// The settings page: who is signed in, the account's actions, the language, the help pages and the version.
#pragma once

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

// Gives QML the account, the language and the version as read-only properties and takes the user's
// actions back through invokable methods. All seven properties share the one `changed` signal, so
// a single emission makes QML read every one of them again.
class MenuScreen : public Screen {
  Q_OBJECT
  Q_PROPERTY(bool guest READ guest NOTIFY changed)
  Q_PROPERTY(bool tester READ tester NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(QString language READ language NOTIFY changed)
  Q_PROPERTY(bool saveLocations READ saveLocations NOTIFY changed)
  Q_PROPERTY(QString version READ version NOTIFY changed)
  Q_PROPERTY(bool needsUpgrade READ needsUpgrade NOTIFY changed)

 public:
  explicit MenuScreen(const ScreenContext& context);

  bool guest() const;
  bool tester() const;
  QString email() const;
  QString language() const;
  bool saveLocations() const;
  QString version() const;
  bool needsUpgrade() const;

  Q_INVOKABLE void resetPassword();
  Q_INVOKABLE void chooseLanguage();
  // The way for QML to change `saveLocations`: the property declares no WRITE accessor, so QML
  // cannot assign to it.
  Q_INVOKABLE void setSaveLocations(bool save);
  Q_INVOKABLE void contactUs();
  Q_INVOKABLE void openFaq();
  Q_INVOKABLE void openPrivacy();
  Q_INVOKABLE void openTerms();
  Q_INVOKABLE void showUpgrade();
  Q_INVOKABLE void deleteAccount();
  Q_INVOKABLE void logout();

 private:
  // Neither this nor `forgetAccount` is invokable, so QML cannot call them directly.
  void startPasswordReset();
  void forgetAccount();
};

}  // namespace tarvikvpn
