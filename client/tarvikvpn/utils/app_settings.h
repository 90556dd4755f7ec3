// What an installation can configure: read from tarvikvpn.json beside the app, then from the environment.
#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <expected>
#include <optional>

#include "client/tarvikvpn/utils/crytpo.h"

namespace tarvikvpn {

struct AppSettings {
  QStringList apiBaseUrls;  // Never empty.
  QStringList networkCheckUrls;
  QString proxyCheckUrl;
  std::optional<CipherKey> preferenceKey;  // None: a random one, kept in the profile.
  std::optional<CipherKey> statKey;        // None: ad events are dropped.

  // All three are absolute.
  QString enginePath;
  QString dataDir;     // The engine's files.
  QString profileDir;  // The preferences and unsent log records.

  // Fails with a sentence for the user when a setting is malformed.
  static std::expected<AppSettings, QString> load(const QString& appDir,
                                                  const QProcessEnvironment& environment);
  // For the running app.
  static std::expected<AppSettings, QString> load();
};

}  // namespace tarvikvpn
