/*
 * Turns a route name into a new screen through a constant table of names and factory functions.
 * Each row points to an instantiation of make for its page class. onGenerateRoute walks the rows
 * in order, and a name without a row ends at the error screen.
 */
#include "client/tarvikvpn/app/routes.h"

#include "client/tarvikvpn/screens/debug/debug_screens.h"
#include "client/tarvikvpn/screens/denied/denied_screen.h"
#include "client/tarvikvpn/screens/denied/network_denied_screen.h"
#include "client/tarvikvpn/screens/failed/failed_screen.h"
#include "client/tarvikvpn/screens/fast/fast_screens.h"
#include "client/tarvikvpn/screens/home/home_screen.h"
#include "client/tarvikvpn/screens/invite/invite_screens.h"
#include "client/tarvikvpn/screens/location/location_screen.h"
#include "client/tarvikvpn/screens/login/login_screen.h"
#include "client/tarvikvpn/screens/splash/ad_splash_screen.h"
#include "client/tarvikvpn/screens/verify/step_screen.h"
#include "client/tarvikvpn/screens/webview/web_view_screen.h"

namespace tarvikvpn {
namespace {

// Gives the page classes one common signature, so that a plain function pointer fits in the table.
template <class Page>
std::unique_ptr<Screen> make(const ScreenContext& context) {
  return std::make_unique<Page>(context);
}

struct Route {
  const char* name;
  std::unique_ptr<Screen> (*make)(const ScreenContext&);
};

constexpr Route kRoutes[] = {
    {"/adSplash", make<AdSplashScreen>},
    {"/debug", make<DebugScreen>},
    {"/denied", make<DeniedScreen>},
    {"/denied/network", make<NetworkDeniedScreen>},
    {"/failed", make<FailedScreen>},
    {"/fast", make<FastScreen>},
    {"/home", make<HomeScreen>},
    {"/invite", make<InviteScreen>},
    {"/location", make<LocationScreen>},
    {"/login", make<LoginScreen>},
    {"/login/invite", make<InviteCodeScreen>},
    {"/login/register/code", make<CodeStepScreen>},
    {"/login/register/email", make<EmailStepScreen>},
    {"/login/register/password", make<PasswordStepScreen>},
    {"/login/reset/code", make<CodeStepScreen>},
    {"/login/reset/email", make<EmailStepScreen>},
    {"/login/reset/password", make<PasswordStepScreen>},
    {"/vpn_auth", make<VpnAuthScreen>},
    {"/webview", make<WebViewScreen>},
};

}  // namespace

std::unique_ptr<Screen> onGenerateRoute(const ScreenContext& context) {
  // The whole name must match: "/login/register" has no row and gives the error page, although
  // longer names begin with it.
  for (const Route& route : kRoutes) {
    if (context.route == route.name) return route.make(context);
  }
  // Works on a copy, so the error screen keeps the rest of the caller's context and differs in its
  // route.
  ScreenContext error = context;
  error.route = "/error";
  return std::make_unique<Screen>(error, "routes/ErrorScreen.qml");
}

}  // namespace tarvikvpn
