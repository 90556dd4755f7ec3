// The main page. It is the only screen that starts a connect, and it turns what the connection and the
// account report into dialogs and navigation, also while other screens cover it.
#pragma once

#include <QQuickItem>

#include "client/tarvikvpn/models/locations.h"
#include "client/tarvikvpn/routes/screen.h"
#include "client/tarvikvpn/screens/home/connection_view.h"

namespace tarvikvpn {

namespace api {
struct Group;
}

class HomeCubit;

class HomeScreen : public Screen {
  Q_OBJECT
  Q_PROPERTY(tarvikvpn::ConnectionView connection READ connection NOTIFY changed)
  Q_PROPERTY(QVariantMap location READ location NOTIFY changed)
  // The service's own ad cards, [{adId, imageUrl}], and how they turn; empty without a banner.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
  // A banner without items still holds its place, as an empty stack.
  Q_PROPERTY(bool showsCards READ showsCards NOTIFY changed)
  Q_PROPERTY(bool cardsAutoTurn READ cardsAutoTurn NOTIFY changed)
  Q_PROPERTY(int cardsSpeed READ cardsSpeed NOTIFY changed)
  Q_PROPERTY(bool showsInvite READ showsInvite NOTIFY changed)
  // "idle", "refreshing", "completed" or "failed".
  Q_PROPERTY(QString refreshPhase READ refreshPhase NOTIFY changed)
  // The window is covered while an interstitial ad is awaited.
  Q_PROPERTY(bool loadingAdCover READ loadingAdCover NOTIFY changed)
  // Whether the ad plug-in's native ad is ready to be shown.
  Q_PROPERTY(bool showsNativeAd READ showsNativeAd NOTIFY changed)

 public:
  explicit HomeScreen(const ScreenContext& context);
  ~HomeScreen() override;

  bool showsErrors() const override { return true; }
  void back() override {}

  ConnectionView connection() const;
  QVariantMap location() const;
  QVariantList cards() const;
  bool showsCards() const;
  // Two cards or more turn by themselves when the service asks, at most once a second.
  bool cardsAutoTurn() const;
  int cardsSpeed() const;
  bool showsInvite() const;
  bool loadingAdCover() const;
  bool showsNativeAd() const;
  // Puts the plug-in's native-ad view into the box.
  Q_INVOKABLE void placeNativeAd(QQuickItem* box);
  QString refreshPhase() const { return refreshPhase_; }

  Q_INVOKABLE void toggle(bool on);
  Q_INVOKABLE void connectSelected();
  Q_INVOKABLE void chooseLocation();
  Q_INVOKABLE void toggleFavorite();
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void openMenu();
  Q_INVOKABLE void openInvite();
  // A long series of these opens the debug screens.
  Q_INVOKABLE void tapTitle();
  // The ad statistics of a card: "ad_req_success", "ad_error" with the reason, or "ad_click".
  Q_INVOKABLE void reportCard(int index, const QString& event, const QString& message = {});
  Q_INVOKABLE void openCard(int index);

 private:
  void opened() override { greet(); }
  void left() override;

  Task<> greet();
  Task<> runRefresh();
  void setRefreshPhase(const QString& phase);
  void checkSplit();
  bool usesSplitRouting() const;
  std::optional<ServerAreaGroup> selectedLocation() const;
  void connectTo(const api::Group& group);
  void handleVpnState(const VpnState& before, const VpnState& now);
  void handleServerError(const Failure& failure);
  Task<> forgetSelection();

  std::unique_ptr<HomeCubit> cubit_;
  QString refreshPhase_ = "idle";
  Timer refreshResult_;
  int titleTaps_ = 0;
};

}  // namespace tarvikvpn
