// What screens and dialogs have in common: each is the view model of one QML file. The navigator owns it.
// Once closed it no longer acts, but it stays readable until its QML item has finished leaving and releases
// it.
#pragma once

#include <QObject>
#include <QUrl>

namespace tarvikvpn {

class View : public QObject {
  Q_OBJECT
  Q_PROPERTY(QUrl source READ source CONSTANT)
  Q_PROPERTY(QString name READ name CONSTANT)

 public:
  QUrl source() const { return QUrl("qrc:/" + file_); }
  // The file's name without its ending, and the objectName of its root.
  QString name() const { return file_.section('/', -1).section('.', 0, 0); }

  Q_INVOKABLE void release() { deleteLater(); }

 Q_SIGNALS:
  // Any property may have changed.
  void changed();

 protected:
  // `file` is relative to client/tarvikvpn.
  explicit View(QString file) : file_(std::move(file)) {}

 private:
  QString file_;
};

}  // namespace tarvikvpn
