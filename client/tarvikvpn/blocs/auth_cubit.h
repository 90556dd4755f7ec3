// Initialises the app, signs in and out, and hands every account reply to the other holders.
// Each successful sign-in announces its page, even when that is the present one.
#pragma once

#include "client/common/state_holder.h"
#include "client/common/task_scope.h"
#include "client/ostrel_api/model/replies.h"
#include "client/tarvikvpn/blocs/auth_state.h"
#include "client/tarvikvpn/blocs/collaborators.h"

namespace tarvikvpn {

struct LoginOptions {
  bool needRethrow = false;  // The caller deals with a failure; it does not go to the error holder.
  bool resetHome = false;
};

struct GoPageOptions {
  bool clear = true;  // Sign out first.
  std::optional<Failure> error;
};

class AuthCubit : public StateHolder<AuthState> {
 public:
  struct Uses {
    TaskScope& tasks;
    LoadingOverlay& overlay;
    PreferencesRepository& preferences;
    AuthRepository& account;
    StatRepository& stat;
    MyAppCubit& app;
    UserCubit& user;
    SplitCubit& split;
    VpnBloc& vpn;
    LocationCubit& locations;
    AdmobCubit& admob;
    ErrorBloc& err;
    DebugBloc& debug;
  };
  explicit AuthCubit(const Uses& uses);

  // Loads the fingerprint, starts the engine and applies the cached reply. Runs once: later calls do nothing,
  // unless a refresh has come in between or the last run left no engine.
  Task<> initialize();
  // Ends when no initialisation is running, and says whether the engine is.
  Task<bool> whenInitialized();

  // `onDone` runs after a success, before the page is announced.
  Task<Result<>> login(QString email, QString password, std::function<void()> onDone,
                       LoginOptions options = {});
  // Signs in as a guest.
  Task<> handleFastLogin();
  // Fetches and applies fresh account data; says whether there was any.
  Task<bool> onRefresh();
  Task<std::optional<api::UserLoginResponse>> loadData(QString authorization);

  void logout();
  void clearCache();
  void goPage(AuthGoPage page, const GoPageOptions& options = {});
  bool checkAlreadyLogin() const;

 private:
  void migrateOldAccount();
  std::optional<api::UserLoginResponse> cachedReply();
  void saveCacheData(const QString& loginData);
  void acceptSignIn(const api::UserLoginResponse& reply);
  void initializeApplication(const api::UserLoginResponse& reply);

  Uses uses_;
  bool initStarted_ = false;
  Gate initialization_;  // Shut while the initialisation runs.
  qint64 session_ = 0;   // Counts sign-ins and sign-outs.
  Timer logServiceStart_;
};

}  // namespace tarvikvpn
