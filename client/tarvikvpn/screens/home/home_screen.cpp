/*
 * Runs the home page: its getters build what the page draws from the states of the shared blocs,
 * and its actions send events back to them. Switching on and choosing a location both end in
 * connectTo, which asks for the tunnel and records the selection. greet shows a pending
 * announcement and then refreshes; a refresh reloads the account before the follow-up dialogs, the
 * split check and the ad. Changes of the VPN state arrive in handleVpnState, which may refresh,
 * report an error or forget the selection.
 */
#include "client/tarvikvpn/screens/home/home_screen.h"

#include "client/tarvikvpn/dialogs/dialogs.h"
#include "client/tarvikvpn/root/app_root.h"
#include "client/tarvikvpn/screens/home/invite_address.h"
#include "client/tarvikvpn/screens/home/native_ad_layout.h"
#include "client/tarvikvpn/screens/menu/menu_screen.h"
#include "client/tarvikvpn/screens/widget/location_row.h"
#include "client/tarvikvpn/widget/item_host.h"

namespace tarvikvpn {
namespace {

using namespace std::chrono_literals;

constexpr int kTapsToUnlockDebug = 21;

// A missing section becomes a default value. Callers compare its flags with false, so a flag that
// is unset does not count as a refusal.
api::UserPermissions invitePermissions(const api::UserConfig& user) {
  return user.appFunctions.value_or(api::AppFunctions{}).invite.value_or(api::UserPermissions{});
}

api::UserPermissions splitPermissions(const api::UserConfig& user) {
  return user.splitPermissions().value_or(api::UserPermissions{});
}

}  // namespace

HomeScreen::HomeScreen(const ScreenContext& context)
    : Screen(context, "screens/home/HomeScreen.qml"),
      cubit_(root().createHomeCubit()),
      refreshResult_(tasks().clock()) {
  AppBlocs& all = blocs();
  // These are the states that the getters below read. A getter that comes to depend on another
  // bloc needs that bloc listed here too.
  watch({&all.vpn, &all.locations, &all.user, &all.app, &all.split, &all.admob, cubit_.get()});

  followPages({AuthGoPage::home, AuthGoPage::resetHome, AuthGoPage::failed, AuthGoPage::denied,
               AuthGoPage::networkDenied, AuthGoPage::auth, AuthGoPage::fast, AuthGoPage::login},
              Announcements::all);
  all.auth.listen(listening(), [this](const AuthState&, const AuthState& now) {
    // Limit is not among the pages followed above: it puts a dialog over this screen, and the
    // login screen replaces everything only when that is accepted.
    if (now.page != AuthGoPage::limit) return;
    connect(showDeviceLimitDialog(navigator()), &Dialog::accepted, listening(),
            [this] { navigator().replaceAll("/login"); });
  });
  all.app.listen(listening(), [this](const MyAppState& before, const MyAppState& now) {
    // Comparing with the earlier state keeps other changes of the app state from showing the same
    // announcement again.
    if (now.announce && now.announce != before.announce) showAnnounceDialog(navigator(), *now.announce);
  });
  all.vpn.listen(listening(), std::bind_front(&HomeScreen::handleVpnState, this));
}

HomeScreen::~HomeScreen() = default;

void HomeScreen::left() {
  // From here on cubit_ is null, which is why loadingAdCover checks it first.
  cubit_.reset();
  blocs().admob.closeNativeAd();
}

bool HomeScreen::showsNativeAd() const { return blocs().admob.showsView(AdKind::native); }

void HomeScreen::placeNativeAd(QQuickItem* box) {
  fillWith(box, blocs().admob.createView(AdKind::native, nativeAdLayout()));
}

bool HomeScreen::loadingAdCover() const { return cubit_ && cubit_->state().loadingAdCover; }

ConnectionView HomeScreen::connection() const {
  const auto selected = selectedLocation();
  auto view =
      ConnectionView::of(blocs().vpn.state(), selected ? selected->group.name : "", usesSplitRouting());
  // A tunnel can always be switched off, even when its location is no longer offered.
  view.usable = selected || view.switchOpen;
  view.instant = blocs().vpn.checkOtherVpnOnStatus();
  return view;
}

QVariantMap HomeScreen::location() const {
  return locationRow(blocs().locations.state(), selectedLocation().value_or(ServerAreaGroup{}));
}

std::optional<ServerAreaGroup> HomeScreen::selectedLocation() const {
  return blocs().locations.selectedLocation(blocs().user.state().userConfig.memberLevel.value_or(0));
}

bool HomeScreen::showsInvite() const {
  return !blocs().app.state().appConfig.inviteUrl.value_or("").isEmpty() &&
         invitePermissions(blocs().user.state().userConfig).visible != false;
}

// Switching on is ignored while the tunnel is still being taken down; switching off is passed on
// whatever the status.
void HomeScreen::toggle(bool on) {
  if (!on) {
    blocs().vpn.add(DisconnectVPN{});
  } else if (blocs().vpn.state().status != OstrelXStatus::disconnecting) {
    connectSelected();
  }
}

void HomeScreen::connectSelected() {
  if (const auto selected = selectedLocation()) connectTo(selected->group);
}

void HomeScreen::chooseLocation() {
  if (!isTop() || blocs().locations.state().countryGroups.isEmpty()) return;
  connect(navigator().push("/location"), &Screen::finished, listening(), [this](const QVariant& result) {
    // An invalid result carries no location, so the tunnel and the selection stay as they are.
    if (!result.isValid()) return;
    const auto group = result.value<api::Group>();
    // After a failed connect the same location may be chosen again.
    const bool inUse =
        sameGroupId(group.id, blocs().locations.state().selectedID) && blocs().vpn.state().switchOpen();
    if (!inUse) connectTo(group);
  });
}

bool HomeScreen::usesSplitRouting() const {
  return blocs().split.state().enabled &&
         splitPermissions(blocs().user.state().userConfig).available != false;
}

// The selection, the stored ID and the history are updated at once, without waiting for the
// connection to succeed. Without split routing bypassApps is unset, which differs from an empty
// list of apps.
void HomeScreen::connectTo(const api::Group& group) {
  const MyAppState& app = blocs().app.state();
  const bool split = usesSplitRouting();
  blocs().vpn.add(
      ConnectVPN{.fingerprint = app.fingerprint,
                 .group = group,
                 .bypassApps = split ? std::optional(blocs().split.state().bypassApps()) : std::nullopt,
                 .useSplit = split,
                 .scriptSource = app.appConfig.connPolicyScript});
  blocs().locations.updateSelectedLocation(group.id);
  preferences().setSelectedLocationID(group.id);
  preferences().addLocationHistory(group);
}

void HomeScreen::toggleFavorite() {
  if (const auto selected = selectedLocation()) blocs().locations.updateUserData(*selected);
}

Task<> HomeScreen::greet() {
  if (const auto announce = blocs().app.state().announce) {
    co_await untilClosed(showAnnounceDialog(navigator(), *announce));
  }
  co_await tasks().sleep(250ms);
  refresh();
}

// The phase doubles as a lock: runRefresh sets it before its first wait, so a call during a reload
// is dropped.
void HomeScreen::refresh() {
  if (listening() && refreshPhase_ != "refreshing") runRefresh();
}

Task<> HomeScreen::runRefresh() {
  // Otherwise the last result's timer could set "idle" in the middle of the new reload. After a
  // success it runs for 1 s, so a reload started 0.5 s into it would be marked idle 0.5 s later,
  // and refresh() would let another one in.
  refreshResult_.stop();
  setRefreshPhase("refreshing");
  const bool reloaded = co_await tasks().guard(blocs().auth.onRefresh());
  setRefreshPhase(reloaded ? "completed" : "failed");
  refreshResult_.startOnce(reloaded ? 1s : 2s, [this] { setRefreshPhase("idle"); });
  // The steps below judge the reloaded data, so a failed reload skips them all. The dialogs are
  // awaited, so they show one after the other.
  if (!reloaded) co_return;

  blocs().vpn.add(UpdateError{});
  if (const MyAppState& app = blocs().app.state(); app.appNeedUpgrade()) {
    co_await untilClosed(showUpgradeDialog(navigator(), *app.upgrade));
  }
  if (blocs().locations.state().showServicesChangeDialog)
    co_await untilClosed(showServiceChangeDialog(navigator()));
  checkSplit();
  blocs().admob.tryLoadNativeAd();
}

void HomeScreen::setRefreshPhase(const QString& phase) {
  refreshPhase_ = phase;
  Q_EMIT changed();
}

// Ends a tunnel that uses split routing once the account hides or withdraws that function; a
// tunnel without it is left alone.
void HomeScreen::checkSplit() {
  const api::UserPermissions split = splitPermissions(blocs().user.state().userConfig);
  if (blocs().vpn.state().useSplit && (split.visible == false || split.available == false)) {
    blocs().vpn.add(DisconnectVPN{});
  }
}

void HomeScreen::handleVpnState(const VpnState& before, const VpnState& now) {
  if (now.status != before.status && now.status == OstrelXStatus::disconnected) forgetSelection();
  if (now.killVpn != before.killVpn) refresh();
  // Clearing the error is a change too, but an empty error is not reported.
  if (now.serverError != before.serverError && now.serverError.isNotEmpty())
    handleServerError(now.serverError);
}

void HomeScreen::handleServerError(const Failure& failure) {
  // With these the service says that the app's account data are out of date.
  static const QStringList staleDataCodes{"50003", "52001", "52004", "52008"};
  // Other failures go to the shared error bloc. The codes above lead to an alert instead, and
  // accepting it reloads the account.
  if (!staleDataCodes.contains(failure.code)) return blocs().err.add({failure});
  connect(showErrorAlert(navigator(), failure.message, /*allowSkip=*/false), &Dialog::accepted, listening(),
          [this] { refresh(); });
}

Task<> HomeScreen::forgetSelection() {
  // The states are read after the wait, not before it, so a connect that begins within the 250 ms
  // keeps the selection.
  co_await tasks().sleep(250ms);
  // A change of location passes through `disconnected` too, and must keep its selection.
  const bool idle = !blocs().vpn.connectPending() && !blocs().vpn.state().switchOpen();
  if (idle && !blocs().setting.state().saveLocations) blocs().locations.updateSelectedLocation("");
}

void HomeScreen::openMenu() {
  if (isTop()) navigator().pushPage<MenuScreen>();
}

void HomeScreen::openInvite() {
  // This also rules out a missing invite address, which the dereference further down relies on.
  if (!showsInvite()) return;
  const api::UserConfig& user = blocs().user.state().userConfig;
  // The two permissions differ: without visible the invitation does not open at all, while without
  // available the user is asked to register.
  if (invitePermissions(user).available == false) {
    showVisitorNeedRegisterDialog(navigator());
    return;
  }
  push("/webview", inviteAddress(*blocs().app.state().appConfig.inviteUrl,
                                 preferences().userKey().value_or(UserKey{}).email, user.token.value_or(""),
                                 blocs().setting.state().currentLocale.language()));
}

void HomeScreen::tapTitle() {
  // From a count of 0, the first 21 taps only count and the 22nd opens the debug menu. The count
  // is not reset here, so each later tap opens it again.
  if (titleTaps_ < kTapsToUnlockDebug) {
    ++titleTaps_;
    return;
  }
  blocs().debug.add(DebugAppEvent{{.debugMode = true}});
  push("/debug");
}

namespace {

// Null when any level of the ad settings is absent. The result points into the given state, so it
// must not be kept beyond that state's life.
const api::AdsBanner* bannerOf(const MyAppState& app) {
  if (!app.adConfig || !app.adConfig->ads || !app.adConfig->ads->banner) return nullptr;
  return &*app.adConfig->ads->banner;
}

// Pictures come from the web only.
QString webAddress(const std::optional<QString>& address) {
  // An address with another scheme, such as file, or with none gives an empty string.
  const QUrl url(address.value_or(""));
  return url.scheme() == "http" || url.scheme() == "https" ? url.toString() : QString();
}

}  // namespace

QVariantList HomeScreen::cards() const {
  QVariantList cards;
  if (const api::AdsBanner* banner = bannerOf(blocs().app.state())) {
    for (const api::AdsBannerItem& item : banner->data) {
      // An item without a usable picture still gets its card, so a card's index stays the item's
      // index in the banner, as reportCard and openCard expect.
      cards.append(QVariantMap{{"adId", item.adId}, {"imageUrl", webAddress(item.imageUrl)}});
    }
  }
  return cards;
}

bool HomeScreen::showsCards() const { return bannerOf(blocs().app.state()) != nullptr; }

bool HomeScreen::cardsAutoTurn() const {
  const api::AdsBanner* banner = bannerOf(blocs().app.state());
  // A single card has nothing to turn to, and a speed of 0 means no turning.
  return banner && banner->config.autoPlay && banner->data.size() >= 2 && cardsSpeed() >= 1;
}

int HomeScreen::cardsSpeed() const {
  const api::AdsBanner* banner = bannerOf(blocs().app.state());
  // Clamped before it is narrowed to int: -5 becomes 0, which stops the turning, and 5000 becomes
  // 3600.
  return banner ? int(std::clamp<qint64>(banner->config.speed, 0, 3600)) : 0;
}

void HomeScreen::reportCard(int index, const QString& event, const QString& message) {
  const api::AdsBanner* banner = bannerOf(blocs().app.state());
  // The index comes from outside and the banner may have changed or gone since the cards were
  // drawn, so one that no longer fits is ignored.
  if (!banner || index < 0 || index >= banner->data.size()) return;
  root().repositories.stat.uploadAdInfo(event, message, banner->data[index].adId);
}

void HomeScreen::openCard(int index) {
  const api::AdsBanner* banner = bannerOf(blocs().app.state());
  if (!banner || index < 0 || index >= banner->data.size()) return;
  // The click is reported before the link is opened, with the same index and so the same ad.
  reportCard(index, "ad_click");
  openExternalUrl(banner->data[index].linkUrl.value_or(""));
}

}  // namespace tarvikvpn
