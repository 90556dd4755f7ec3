#include "client/tarvikvpn/widget/net_picture.h"

#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

namespace tarvikvpn {

NetPicture::NetPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &NetPicture::radiusChanged, this, [this] { update(); });
}

NetPicture::~NetPicture() { drop(); }

void NetPicture::setUrl(const QString& url) {
  if (url == url_) return;
  url_ = url;
  Q_EMIT urlChanged();
  if (isComponentComplete()) load();
}

void NetPicture::componentComplete() {
  QQuickPaintedItem::componentComplete();
  load();
}

void NetPicture::load() {
  drop();
  image_ = QImage();
  update();
  setStatus(Status::Loading);
  if (url_.isEmpty()) return fail("no picture");
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return fail("no network access");
  QNetworkRequest request{QUrl(url_)};
  // A picture seen before shows from the cache, also without a network.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  reply_ = engine->networkAccessManager()->get(request);
  connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_.data()] {
    reply->deleteLater();
    if (reply == reply_) finish(*reply);
  });
}

void NetPicture::drop() {
  if (!reply_) return;
  QNetworkReply* reply = std::exchange(reply_, nullptr);
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

void NetPicture::finish(QNetworkReply& reply) {
  reply_ = nullptr;
  if (reply.error() != QNetworkReply::NoError) return fail(reply.errorString());
  QImageReader reader(&reply);
  QImage image = reader.read();
  if (image.isNull()) return fail(reader.errorString());
  image_ = std::move(image);
  update();
  setStatus(Status::Ready);
  Q_EMIT loaded();
}

void NetPicture::setStatus(Status status) {
  if (std::exchange(status_, status) != status) Q_EMIT statusChanged();
}

void NetPicture::fail(const QString& reason) {
  setStatus(Status::Error);
  Q_EMIT failed(reason);
}

void NetPicture::paint(QPainter* painter) {
  if (image_.isNull() || width() <= 0 || height() <= 0) return;
  const qreal w = width();
  const qreal h = height();
  const qreal scale = std::max(w / image_.width(), h / image_.height());
  // The middle of the picture, as much of it as fills the area.
  const QPointF cut((image_.width() - w / scale) / 2, (image_.height() - h / scale) / 2);
  QBrush brush(image_);
  brush.setTransform(QTransform().scale(scale, scale).translate(-cut.x(), -cut.y()));

  const qreal r = std::clamp<qreal>(radius_, 0, std::min(w, h) / 2);
  QPainterPath shape;
  shape.moveTo(0, h);
  shape.lineTo(0, r);
  shape.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
  shape.lineTo(w - r, 0);
  shape.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 90, -90);
  shape.lineTo(w, h);
  shape.closeSubpath();

  painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter->setPen(Qt::NoPen);
  painter->setBrush(brush);
  painter->drawPath(shape);
}

}  // namespace tarvikvpn
