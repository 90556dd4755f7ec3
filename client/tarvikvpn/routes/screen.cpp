#include "client/tarvikvpn/routes/screen.h"

#include "client/tarvikvpn/root/app_root.h"
#include "client/tarvikvpn/routes/navigator.h"

namespace tarvikvpn {
namespace {

const char* routeOf(AuthGoPage page) {
  switch (page) {
    case AuthGoPage::home:
    case AuthGoPage::resetHome:
      return "/home";
    case AuthGoPage::failed:
      return "/failed";
    case AuthGoPage::denied:
      return "/denied";
    case AuthGoPage::networkDenied:
      return "/denied/network";
    case AuthGoPage::ad:
      return "/adSplash";
    case AuthGoPage::auth:
      return "/vpn_auth";
    case AuthGoPage::fast:
      return "/fast";
    case AuthGoPage::initial:
    case AuthGoPage::limit:
    case AuthGoPage::login:
      return "/login";
  }
}

}  // namespace

Screen::Screen(const ScreenContext& context, QString file)
    : View(std::move(file)), context_(context), tasks_(context.root.tasks.clock()) {
  watch({&blocs().setting});
}

AppBlocs& Screen::blocs() const { return root().blocs; }

PreferencesRepository& Screen::preferences() const { return root().repositories.preferences; }

bool Screen::isTop() const { return navigator().top() == this; }

void Screen::close(const QVariant& result) {
  if (!isTop() || !canClose_) return;
  navigator().pop();
  Q_EMIT finished(result);
}

void Screen::push(const QString& route, const QVariant& argument) {
  if (isTop()) navigator().push(route, argument);
}

void Screen::watch(std::initializer_list<const StateNotifier*> holders) {
  for (const StateNotifier* holder : holders) {
    connect(holder, &StateNotifier::stateChanged, listening(), [this] { Q_EMIT changed(); });
  }
}

void Screen::followPages(std::initializer_list<AuthGoPage> pages, Announcements which) {
  // The first screen to act ends the listeners of all others, so a page is carried out once.
  blocs().auth.listen(listening(),
                      [this, which, pages = QList(pages)](const AuthState& before, const AuthState& now) {
                        if (which == Announcements::changesOnly && before.page == now.page) return;
                        if (pages.contains(now.page)) navigator().replaceAll(routeOf(now.page));
                      });
}

Task<> Screen::untilClosed(Dialog* dialog) {
  return tasks_.until(
      [this, dialog](TaskScope::Waker wake) { connect(dialog, &Dialog::closed, this, wake); });
}

void Screen::leave() {
  listening_.reset();
  tasks_.cancel();
  left();
}

}  // namespace tarvikvpn
