// The invitation step before an account: the offer, and the code that a later registration sends along. The
// route's bool says how the user goes on: true as a guest, false by registering. Nothing in a normal run
// leads here.
#pragma once

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class InviteCubit;

class InviteStepScreen : public Screen {
 public:
  using Screen::Screen;

 protected:
  // Missing or no bool counts as false.
  bool asGuest() const;
  // Signs in as a guest, or opens the registration.
  void goOn();
};

class InviteScreen : public InviteStepScreen {
  Q_OBJECT

 public:
  explicit InviteScreen(const ScreenContext& context);

  Q_INVOKABLE void enterCode();
  // Drops a code stored earlier before a guest goes on.
  Q_INVOKABLE void noCode();
};

class InviteCodeScreen : public InviteStepScreen {
  Q_OBJECT
  Q_PROPERTY(bool showsMark READ showsMark NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)

 public:
  explicit InviteCodeScreen(const ScreenContext& context);

  bool showsMark() const;
  bool failed() const;
  QString error() const;
  bool ready() const;

  Q_INVOKABLE void setCode(const QString& code);
  Q_INVOKABLE void setFocus(bool focus);
  Q_INVOKABLE void next();

 protected:
  void left() override;

 private:
  InviteCubit& form_;
};

}  // namespace tarvikvpn
