// The composition root: the one instance of every repository and state holder, wired together.
#pragma once

#include "client/tarvikvpn/blocs/admob_cubit.h"
#include "client/tarvikvpn/blocs/auth_cubit.h"
#include "client/tarvikvpn/blocs/debug_bloc.h"
#include "client/tarvikvpn/blocs/error_bloc.h"
#include "client/tarvikvpn/blocs/home_cubit.h"
#include "client/tarvikvpn/blocs/invite_cubit.h"
#include "client/tarvikvpn/blocs/location_cubit.h"
#include "client/tarvikvpn/blocs/login_cubit.h"
#include "client/tarvikvpn/blocs/my_app_cubit.h"
#include "client/tarvikvpn/blocs/register_cubit.h"
#include "client/tarvikvpn/blocs/reset_cubit.h"
#include "client/tarvikvpn/blocs/setting_cubit.h"
#include "client/tarvikvpn/blocs/split_cubit.h"
#include "client/tarvikvpn/blocs/user_cubit.h"
#include "client/tarvikvpn/blocs/vpn_bloc.h"
#include "client/tarvikvpn/host/loading_overlay.h"
#include "client/tarvikvpn/host/native_host.h"
#include "client/tarvikvpn/repositories/ad_repository.h"
#include "client/tarvikvpn/repositories/auth_repository.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"
#include "client/tarvikvpn/repositories/stat_repository.h"
#include "client/tarvikvpn/repositories/tray_repository.h"
#include "client/tarvikvpn/repositories/vpn_repository.h"
#include "client/tarvikvpn/repositories/window_repository.h"

namespace tarvikvpn {

// The world around the logic. All of it must outlive the root.
struct AppHosts {
  Clock& clock;
  NativeHost& native;
  WindowHost& window;
  TrayHost& tray;
  LoadingOverlay& overlay;
  AdPlugin& ads;
};

struct AppRepositories {
  AppRepositories(TaskScope& tasks, const AppSettings& settings, const AppHosts& hosts);

  PreferencesRepository preferences;
  AuthRepository auth;
  VpnRepository vpn;
  StatRepository stat;
  AdRepository ad;
  TrayRepository tray;
  WindowRepository window;
};

// Each holder comes after those that it uses.
struct AppBlocs {
  AppBlocs(TaskScope& tasks, const AppSettings& settings, const AppHosts& hosts,
           AppRepositories& repositories);

  DebugBloc debug;
  ErrorBloc err;
  UserCubit user;
  SettingCubit setting;
  SplitCubit split;
  InviteCubit invite;
  AdmobCubit admob;
  MyAppCubit app;
  VpnBloc vpn;
  LocationCubit locations;
  AuthCubit auth;
  LoginCubit login;
  RegisterCubit registration;
  ResetCubit reset;
};

class AppRoot {
 public:
  // Reads the preferences; starts nothing.
  AppRoot(AppSettings appSettings, const AppHosts& hosts);
  // Ends every running sequence, closes the holders, and kills the engine.
  ~AppRoot();

  // Takes over tray and window, and begins the initialisation. The tray icon follows the tunnel from now on.
  void start();
  // "/adSplash" after a sign-in, else "/login".
  QString initialRoute() const;
  std::unique_ptr<HomeCubit> createHomeCubit();

  const AppSettings settings;
  TaskScope tasks;
  AppRepositories repositories;
  AppBlocs blocs;
};

}  // namespace tarvikvpn
