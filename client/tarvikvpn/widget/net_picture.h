// A picture from the web, drawn to cover its area (cut at the edges, never distorted) with its upper corners
// rounded. It fetches through the engine's network access, so the app's disk cache serves pictures seen
// before, and it reports the fetch's or the decoder's own error text when there is no picture.
#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>

class QNetworkReply;

namespace tarvikvpn {

class NetPicture : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  Q_PROPERTY(qreal radius MEMBER radius_ NOTIFY radiusChanged)
  Q_PROPERTY(Status status READ status NOTIFY statusChanged)

 public:
  // Capitalised, as QML reads only such names.
  enum class Status { Loading, Ready, Error };
  Q_ENUM(Status)

  explicit NetPicture(QQuickItem* parent = nullptr);
  ~NetPicture() override;

  QString url() const { return url_; }
  void setUrl(const QString& url);
  Status status() const { return status_; }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void urlChanged();
  void radiusChanged();
  void statusChanged();
  void loaded();
  void failed(const QString& reason);

 protected:
  void componentComplete() override;

 private:
  void load();
  void drop();
  void finish(QNetworkReply& reply);
  void setStatus(Status status);
  void fail(const QString& reason);

  QString url_;
  qreal radius_ = 0;
  Status status_ = Status::Loading;
  QImage image_;
  QPointer<QNetworkReply> reply_;
};

}  // namespace tarvikvpn
