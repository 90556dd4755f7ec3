#include "client/tarvikvpn/repositories/preferences_repository.h"

#include <algorithm>

#include "client/common/model_codec.h"
#include "client/tarvikvpn/utils/util_file.h"

namespace tarvikvpn {
namespace {

// This installation's own key. Once its file is lost or damaged, so are the encrypted values.
CipherKey installationKey(const QString& path) {
  const QStringList lines = UtilFile::readFileContent(path).value_or("").split('\n');
  const CipherKey stored{lines.value(0), lines.value(1)};
  if (stored.isValid()) return stored;
  const CipherKey fresh = CipherKey::random();
  UtilFile::writePrivateFile(path, (fresh.key + '\n' + fresh.iv + '\n').toLatin1());
  return fresh;
}

QStringList storedOr(const std::optional<QStringList>& stored, const QStringList& fallback) {
  return stored && !stored->isEmpty() ? *stored : fallback;
}

}  // namespace

PreferencesRepository::PreferencesRepository(const AppSettings& settings)
    : store_(settings.profileDir + "/preferences.json"),
      key_(settings.preferenceKey ? *settings.preferenceKey
                                  : installationKey(settings.profileDir + "/preferences.key")),
      builtInApis_(settings.apiBaseUrls) {}

std::optional<UserKey> PreferencesRepository::userKey() const {
  const auto record = readJsonText<UserKey>(getEncrypted("userKey").value_or(""));
  return record ? std::optional(*record) : std::nullopt;
}

bool PreferencesRepository::updateUserKey(const UserKeyChange& change) {
  const UserKey old = userKey().value_or(UserKey{});
  return setEncrypted("userKey", writeJsonText(UserKey{change.email.value_or(old.email),
                                                       change.password.value_or(old.password),
                                                       change.keepLogin.value_or(old.keepLogin)}));
}

std::optional<QString> PreferencesRepository::authorization() const { return getEncrypted("authorization"); }

bool PreferencesRepository::setAuthorization(const QString& token) {
  return setEncrypted("authorization", token);
}

std::optional<QString> PreferencesRepository::cacheData() const { return getEncrypted("cacheData"); }

bool PreferencesRepository::setCacheData(const QString& text) { return setEncrypted("cacheData", text); }

std::optional<QString> PreferencesRepository::localLanguageCode() const {
  return getEncrypted("localLanguageCode");
}

bool PreferencesRepository::setLocalLanguageCode(const QString& code) {
  return setEncrypted("localLanguageCode", code);
}

std::optional<QString> PreferencesRepository::invitationCode() const {
  return getEncrypted("invitationCode");
}

bool PreferencesRepository::setInvitationCode(const QString& code) {
  return setEncrypted("invitationCode", code);
}

std::optional<QString> PreferencesRepository::account() const { return getEncrypted("accountEmail"); }

std::optional<QStringList> PreferencesRepository::debugVlogs() const {
  auto prints = store_.getStringList("debugVlogs");
  if (!prints) return std::nullopt;
  // The prints are plain JSON, which is no Base64; some versions stored them encrypted.
  for (QString& print : *prints) print = Crytpo::decrypt(print, key_).value_or(print);
  return prints;
}

// The prints hold no secret: no token, password or node configuration reaches them.
bool PreferencesRepository::setDebugVlogs(const QStringList& prints) {
  return store_.setStringList("debugVlogs", prints);
}

bool PreferencesRepository::saveLocations() const { return store_.getBool("saveLocations").value_or(true); }

bool PreferencesRepository::setSaveLocations(bool save) { return store_.setBool("saveLocations", save); }

std::optional<QStringList> PreferencesRepository::appApis() const { return store_.getStringList("appApis"); }

bool PreferencesRepository::setAppApis(const QStringList& addresses) {
  return store_.setStringList("appApis", addresses);
}

std::optional<QStringList> PreferencesRepository::logApis() const { return store_.getStringList("logApis"); }

bool PreferencesRepository::setLogApis(const QStringList& addresses) {
  return store_.setStringList("logApis", addresses);
}

QList<ServerAreaGroup> PreferencesRepository::groupInfos() const {
  QList<ServerAreaGroup> entries;
  for (const QString& text : store_.getStringList("groupInfos").value_or(QStringList())) {
    if (const auto entry = readJsonText<ServerAreaGroup>(text)) entries += *entry;
  }
  return entries;
}

bool PreferencesRepository::updateGroupInfo(const QList<ServerAreaGroup>& current) {
  QList<ServerAreaGroup> left = current;
  QStringList texts;
  for (const ServerAreaGroup& stored : groupInfos()) {
    const auto replacesStored = [&](const ServerAreaGroup& entry) {
      return entry.group.id == stored.group.id;
    };
    for (const ServerAreaGroup& entry : std::as_const(left)) {
      if (replacesStored(entry)) texts += writeJsonText(entry);
    }
    if (left.removeIf(replacesStored) == 0) texts += writeJsonText(stored);
  }
  for (const ServerAreaGroup& entry : std::as_const(left)) texts += writeJsonText(entry);
  return store_.setStringList("groupInfos", texts);
}

std::optional<QString> PreferencesRepository::selectedLocationID() const {
  return store_.getString("selectedLocation");
}

bool PreferencesRepository::setSelectedLocationID(const QString& id) {
  return store_.setString("selectedLocation", id);
}

std::optional<QStringList> PreferencesRepository::locationHistory() const {
  return store_.getStringList("locationHistory");
}

bool PreferencesRepository::setLocationHistory(const QStringList& entries) {
  return store_.setStringList("locationHistory", entries);
}

bool PreferencesRepository::addLocationHistory(const api::Group& group) {
  QStringList entries = locationHistory().value_or(QStringList());
  entries += jsonText({{"code", jsonString(group.code)}, {"id", jsonString(group.id)}});
  return setLocationHistory(entries.last(std::min<qsizetype>(entries.size(), 2)));
}

std::optional<QString> PreferencesRepository::deviceId() const { return store_.getString("deviceId"); }

bool PreferencesRepository::setDeviceId(const QString& id) { return store_.setString("deviceId", id); }

bool PreferencesRepository::showedUserDataCollectionDialog() const {
  return store_.getBool("showedUserDataCollectionDialog").value_or(false);
}

bool PreferencesRepository::setShowedUserDataCollectionDialog() {
  return store_.setBool("showedUserDataCollectionDialog", true);
}

bool PreferencesRepository::alreadyLogin() const { return store_.getBool("alreadyLogin").value_or(false); }

bool PreferencesRepository::setAlreadyLogin(bool signedIn) {
  return store_.setBool("alreadyLogin", signedIn);
}

std::optional<qint64> PreferencesRepository::resetPasswordTime() const {
  return store_.getInt("resetPasswordTime");
}

bool PreferencesRepository::setResetPasswordTime(qint64 timeMs) {
  return store_.setInt("resetPasswordTime", timeMs);
}

QStringList PreferencesRepository::appApisInUse() const { return storedOr(appApis(), builtInApis_); }

QStringList PreferencesRepository::logApisInUse() const { return storedOr(logApis(), builtInApis_); }

std::optional<QString> PreferencesRepository::getEncrypted(const char* key) const {
  const auto stored = store_.getString(key);
  if (!stored || stored->isEmpty()) return std::nullopt;
  return Crytpo::decrypt(*stored, key_);
}

bool PreferencesRepository::setEncrypted(const char* key, const QString& text) {
  const auto encrypted = Crytpo::encrypt(text, key_);
  return encrypted && store_.setString(key, *encrypted);
}

}  // namespace tarvikvpn
