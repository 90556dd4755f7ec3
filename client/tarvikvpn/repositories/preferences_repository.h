// Everything that outlives a run, by name and type. What is missing or damaged reads as absent, or as its
// default. A setter answers whether the value reached the disk.
#pragma once

#include "client/tarvikvpn/models/locations.h"
#include "client/tarvikvpn/models/stored_login.h"
#include "client/tarvikvpn/repositories/preferences.h"
#include "client/tarvikvpn/utils/app_settings.h"

namespace tarvikvpn {

// The fields of the remembered login that are to change.
struct UserKeyChange {
  std::optional<QString> email;
  std::optional<QString> password;
  std::optional<bool> keepLogin;
};

class PreferencesRepository {
 public:
  explicit PreferencesRepository(const AppSettings& settings);

  // Stored encrypted. The empty text clears a value.
  std::optional<UserKey> userKey() const;
  bool updateUserKey(const UserKeyChange& change);
  std::optional<QString> authorization() const;
  bool setAuthorization(const QString& token);
  std::optional<QString> cacheData() const;
  bool setCacheData(const QString& text);
  std::optional<QString> localLanguageCode() const;
  bool setLocalLanguageCode(const QString& code);
  std::optional<QString> invitationCode() const;
  bool setInvitationCode(const QString& code);
  // The e-mail address that older versions kept.
  std::optional<QString> account() const;
  std::optional<QStringList> debugVlogs() const;
  bool setDebugVlogs(const QStringList& prints);

  // Stored as they are.
  bool saveLocations() const;
  bool setSaveLocations(bool save);
  std::optional<QStringList> appApis() const;
  bool setAppApis(const QStringList& addresses);
  std::optional<QStringList> logApis() const;
  bool setLogApis(const QStringList& addresses);
  QList<ServerAreaGroup> groupInfos() const;
  // Stored entries keep their places, also those of groups that are no longer offered; new ones are appended.
  bool updateGroupInfo(const QList<ServerAreaGroup>& current);
  std::optional<QString> selectedLocationID() const;
  bool setSelectedLocationID(const QString& id);
  std::optional<QStringList> locationHistory() const;
  bool setLocationHistory(const QStringList& entries);
  // Appends to the history, which holds the last two locations.
  bool addLocationHistory(const api::Group& group);
  std::optional<QString> deviceId() const;
  bool setDeviceId(const QString& id);
  bool showedUserDataCollectionDialog() const;
  bool setShowedUserDataCollectionDialog();
  bool alreadyLogin() const;
  bool setAlreadyLogin(bool signedIn);
  std::optional<qint64> resetPasswordTime() const;
  bool setResetPasswordTime(qint64 timeMs);

  // The stored addresses, or the configured ones while there are none.
  QStringList appApisInUse() const;
  QStringList logApisInUse() const;

 private:
  std::optional<QString> getEncrypted(const char* key) const;
  bool setEncrypted(const char* key, const QString& text);

  Preferences store_;
  CipherKey key_;
  QStringList builtInApis_;
};

}  // namespace tarvikvpn
