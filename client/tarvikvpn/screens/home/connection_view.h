// The connection in the form that ConnectionControl.qml and LocationCard.qml draw.
#pragma once

#include <QObject>
#include <QVariantMap>

namespace tarvikvpn {

struct VpnState;

struct ConnectionView {
  Q_GADGET
  Q_PROPERTY(QString look MEMBER look)
  Q_PROPERTY(QString status MEMBER status)
  Q_PROPERTY(QString subState MEMBER subState)
  Q_PROPERTY(bool connected MEMBER connected)
  Q_PROPERTY(bool networkError MEMBER networkError)
  Q_PROPERTY(bool switchOpen MEMBER switchOpen)
  Q_PROPERTY(bool showBorder MEMBER showBorder)
  Q_PROPERTY(bool usable MEMBER usable)
  Q_PROPERTY(bool instant MEMBER instant)
  Q_PROPERTY(QVariantMap upload MEMBER upload)
  Q_PROPERTY(QVariantMap download MEMBER download)

 public:
  // Leaves `usable` and `instant`, which do not follow from the state, to the caller.
  static ConnectionView of(const VpnState& state, const QString& locationName, bool splitRouting);

  QString look;  // "off", "connecting", "disconnecting", "on", "split", or "stalled" while no traffic passes.
  QString status;
  QString subState;
  bool connected = false;
  bool networkError = false;
  bool switchOpen = false;
  bool showBorder = false;
  bool usable = false;
  bool instant = false;
  // Each has a "number" and a "unit".
  QVariantMap upload;
  QVariantMap download;
};

}  // namespace tarvikvpn
