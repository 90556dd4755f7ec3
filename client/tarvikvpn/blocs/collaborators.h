// Names the holders and repositories, so that a header can take one by reference without including it.
#pragma once

namespace tarvikvpn {

class AdRepository;
class AuthRepository;
class LoadingOverlay;
class NativeHost;
class PreferencesRepository;
class StatRepository;
class VpnRepository;
class WindowRepository;
struct AppSettings;

class AdmobCubit;
class AuthCubit;
class DebugBloc;
class ErrorBloc;
class InviteCubit;
class LocationCubit;
class MyAppCubit;
class SplitCubit;
class UserCubit;
class VpnBloc;

}  // namespace tarvikvpn
