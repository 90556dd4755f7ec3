/*
 * Builds the app's settings in layers: the defaults of `SettingsFile`, then tarvikvpn.json, then
 * the environment. Only the merged result is checked and completed, so a key may come from the
 * file and its IV from a variable. Empty lists are replaced by the built-in ones and relative
 * paths are resolved against the app's directory. The first malformed part ends the loading with a
 * message instead of partial settings.
 */
#include "client/tarvikvpn/utils/app_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QOperatingSystemVersion>
#include <QStandardPaths>

#include "client/common/model_codec.h"
#include "client/ostrel_api/ostrel_app_api.h"
#include "client/tarvikvpn/utils/util_file.h"

namespace tarvikvpn {
namespace {

// The settings as they are written, with their defaults.
struct SettingsFile {
  // A new field must also be named in LENIENT_MODEL below, which lists the settings by name.
  QStringList apiBaseUrls;
  QStringList networkCheckUrls;
  QString proxyCheckUrl = "https://example.com/";
  QString preferenceKey;
  QString preferenceIv;
  QString statKey;
  QString statIv;
  QString enginePath = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows
                           ? "ostrelsdk.exe"
                           : "ostrelsdk";
  QString dataDir = "bin";
  QString profileDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tarvikvpn";
  LENIENT_MODEL(SettingsFile, apiBaseUrls, networkCheckUrls, proxyCheckUrl, preferenceKey, preferenceIv,
                statKey, statIv, enginePath, dataDir, profileDir);
};

QStringList defaultNetworkCheckUrls() {
  return {"https://www.gstatic.com/generate_204", "http://www.msftncsi.com/ncsi.txt",
          "https://cp.cloudflare.com/generate_204", "http://www.msftconnecttest.com/connecttest.txt"};
}

// "dataDir" is overridden by TARVIK_DATA_DIR.
QString variableFor(std::string_view setting) {
  // Each capital starts a new word, so "apiBaseUrls" becomes TARVIK_API_BASE_URLS.
  QString name = "TARVIK_";
  for (const QChar letter : codec::latin1(setting)) {
    if (letter.isUpper()) name += '_';
    name += letter.toUpper();
  }
  return name;
}

// The overload is picked by the field's type; a setting of another type needs one of its own.
void assign(QString& setting, const QString& value) { setting = value; }
// Empty parts are dropped, so "a,,b" gives two entries, but blanks around a comma stay in the
// entry.
void assign(QStringList& setting, const QString& value) { setting = value.split(',', Qt::SkipEmptyParts); }

// Has three outcomes: no key when both halves are empty, the key when both are well formed, and
// otherwise an error, also when just one half is given.
std::expected<std::optional<CipherKey>, QString> cipherKey(const QString& name, const CipherKey& given) {
  if (given.key.isEmpty() && given.iv.isEmpty()) return std::nullopt;
  if (given.isValid()) return given;
  return std::unexpected(
      QString("The settings %1Key and %1Iv must be 64 and 32 hexadecimal digits.").arg(name));
}

}  // namespace

std::expected<AppSettings, QString> AppSettings::load(const QString& appDir,
                                                      const QProcessEnvironment& environment) {
  const QDir base(appDir);
  const QString path = base.absoluteFilePath("tarvikvpn.json");
  // A file that cannot be read counts as an empty object, so the app can start on defaults and the
  // environment alone.
  auto file = readJsonText<SettingsFile>(UtilFile::readFileContent(path).value_or("{}"));
  // The reader's own text would quote the file, keys and all.
  if (!file) return std::unexpected(path + " is not a JSON object of texts and lists of texts.");
  codec::forEachField(*file, [&](std::string_view name, auto& setting) {
    const QString value = environment.value(variableFor(name));
    // An empty variable counts as unset and so cannot blank a value from the file.
    if (!value.isEmpty()) assign(setting, value);
  });

  const auto preferenceKey = cipherKey("preference", {file->preferenceKey, file->preferenceIv});
  if (!preferenceKey) return std::unexpected(preferenceKey.error());
  const auto statKey = cipherKey("stat", {file->statKey, file->statIv});
  if (!statKey) return std::unexpected(statKey.error());

  // The fallback comes after the overrides, so a variable of nothing but commas also ends in the
  // default server.
  return AppSettings{
      .apiBaseUrls = file->apiBaseUrls.isEmpty() ? QStringList(api::kDefaultServer) : file->apiBaseUrls,
      .networkCheckUrls =
          file->networkCheckUrls.isEmpty() ? defaultNetworkCheckUrls() : file->networkCheckUrls,
      .proxyCheckUrl = file->proxyCheckUrl,
      .preferenceKey = *preferenceKey,
      .statKey = *statKey,
      .enginePath = base.absoluteFilePath(file->enginePath),
      .dataDir = base.absoluteFilePath(file->dataDir),
      .profileDir = base.absoluteFilePath(file->profileDir),
  };
}

std::expected<AppSettings, QString> AppSettings::load() {
  // Needs the QCoreApplication to exist, as the directory is asked of it.
  return load(QCoreApplication::applicationDirPath(), QProcessEnvironment::systemEnvironment());
}

}  // namespace tarvikvpn
