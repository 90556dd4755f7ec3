// Pictures from the web, such as the service's ad cards, come through a disk cache in the profile.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlNetworkAccessManagerFactory>

namespace tarvikvpn {

class ImageCache : public QQmlNetworkAccessManagerFactory {
 public:
  explicit ImageCache(QString folder) : folder_(std::move(folder)) {}

  // Called by the engine's loader threads too.
  QNetworkAccessManager* create(QObject* parent) override {
    auto* manager = new QNetworkAccessManager(parent);
    auto* cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(folder_);
    cache->setMaximumCacheSize(kMostBytes);
    manager->setCache(cache);
    return manager;
  }

 private:
  static constexpr qint64 kMostBytes = 20 << 20;

  const QString folder_;
};

}  // namespace tarvikvpn
