// The view model of a dialog or a bottom sheet.
#pragma once

#include <QVariantMap>

#include "client/tarvikvpn/routes/view.h"

namespace tarvikvpn {

class Dialog : public View {
  Q_OBJECT
  Q_PROPERTY(QVariantMap properties MEMBER properties_ CONSTANT)

 public:
  enum class OnBack { stays, closes };

  // `properties` are set on the root of the QML file.
  Dialog(QString file, OnBack onBack, QVariantMap properties = {})
      : View(std::move(file)), onBack_(onBack), properties_(std::move(properties)) {}

  // Only the first of these calls counts.
  Q_INVOKABLE void accept() { finish(true); }
  Q_INVOKABLE void dismiss() { finish(false); }
  void back();

  bool isOpen() const { return open_; }

 Q_SIGNALS:
  // In this order. By `accepted`, the dialog has left the navigator.
  void closing();
  void accepted();
  void closed();

 private:
  void finish(bool accept);

  OnBack onBack_;
  QVariantMap properties_;
  bool open_ = true;
};

}  // namespace tarvikvpn
