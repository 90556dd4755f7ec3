/*
 * Answers QML's image requests from the app's resources. Two providers recolour an SVG and one
 * cuts a flag into a disc; each takes its parameters from the id and paints on a transparent
 * image. addImageProviders gives them their names in the engine, which then owns them.
 */
#include "client/tarvikvpn/assets/image_providers.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QSvgRenderer>

namespace tarvikvpn {
namespace {

// An empty or invalid size becomes 1 by 1, since a painter cannot begin on a null image.
QImage blankImage(QSize size) {
  QImage image(size.expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

class TintProvider : public QQuickImageProvider {
 public:
  enum class Shapes { kAsDrawn, kFilled };

  explicit TintProvider(Shapes shapes) : QQuickImageProvider(Image), shapes_(shapes) {}

  QImage requestImage(const QString& id, QSize* size, const QSize& requested) override {
    // "80FF0000/assets/a.svg" gives the colour #80FF0000 and the file ":/assets/a.svg".
    const QColor color('#' + id.section('/', 0, 0));
    QFile file(":/" + id.section('/', 1));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray source = file.readAll();
    if (shapes_ == Shapes::kFilled) source.replace("fill=\"none\"", "fill=\"currentColor\"");
    // name() leaves the alpha out, so it is applied below as the painter's opacity.
    QSvgRenderer svg(source.replace("currentColor", color.name().toLatin1()));

    *size = svg.defaultSize();
    // A 24 by 24 picture requested at 48 by 96 is drawn at 48 by 48.
    QImage image = blankImage(requested.isEmpty() ? *size : size->scaled(requested, Qt::KeepAspectRatio));
    QPainter painter(&image);
    painter.setOpacity(color.alphaF());
    svg.render(&painter);
    return image;
  }

 private:
  Shapes shapes_;
};

class FlagProvider : public QQuickImageProvider {
 public:
  FlagProvider() : QQuickImageProvider(Image) {}

  QImage requestImage(const QString& id, QSize* size, const QSize& requested) override {
    // Flags are named as SVG files, and stored as bitmaps.
    const QImage flag(":/assets/flags/" + QFileInfo(id).completeBaseName().toLower() + ".png");
    QImage image = blankImage(requested.isEmpty() ? flag.size() : requested);
    *size = image.size();
    if (flag.isNull()) return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(flag.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The faint rim keeps the white parts of a flag apart from the page.
    painter.setPen(QColor(0, 0, 0, 28));
    // Half a pixel inwards on each side keeps the one-pixel rim within the image.
    painter.drawEllipse(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    return image;
  }
};

}  // namespace

void addImageProviders(QQmlEngine& engine) {
  engine.addImageProvider("tinted", new TintProvider(TintProvider::Shapes::kAsDrawn));
  engine.addImageProvider("filled", new TintProvider(TintProvider::Shapes::kFilled));
  engine.addImageProvider("flag", new FlagProvider);
}

}  // namespace tarvikvpn
