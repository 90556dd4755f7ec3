#include "client/tarvikvpn/app/app.h"

#include <QQmlContext>
#include <QQuickStyle>

#include "client/tarvikvpn/app/routes.h"
#include "client/tarvikvpn/assets/fonts.h"
#include "client/tarvikvpn/assets/image_providers.h"
#include "client/tarvikvpn/dialogs/dialogs.h"
#include "client/tarvikvpn/widget/card_swiper/card_swiper_state.h"
#include "client/tarvikvpn/widget/gradient_bound_painter.h"
#include "client/tarvikvpn/widget/gradient_pill.h"
#include "client/tarvikvpn/widget/net_picture.h"

namespace tarvikvpn {
namespace {

void prepareToolkit() {
  static bool prepared = false;
  if (std::exchange(prepared, true)) return;
  installFonts();
  QQuickStyle::setStyle("Basic");
  qmlRegisterType<GradientBoundPainter>("TarvikVPN", 1, 0, "GradientBoundPainter");
  qmlRegisterType<GradientPill>("TarvikVPN", 1, 0, "GradientPill");
  qmlRegisterType<CardSwiperState>("TarvikVPN", 1, 0, "CardSwiperState");
  qmlRegisterType<NetPicture>("TarvikVPN", 1, 0, "NetPicture");
}

}  // namespace

App::App(AppSettings settings, const Hosts& hosts)
    : overlay_(hosts.clock),
      window_(overlay_),
      root_(std::move(settings), {hosts.clock, hosts.native, window_, hosts.tray, overlay_, hosts.ads}),
      texts_(root_.blocs.setting),
      navigator_(root_, overlay_, onGenerateRoute),
      images_(root_.settings.profileDir + "/images") {
  prepareToolkit();
  loadWindow();
  reportWindowSize();

  QObject::connect(&window_, &AppWindow::backRequested, &navigator_, &Navigator::back);
  for (const auto resized : {&QWindow::widthChanged, &QWindow::heightChanged}) {
    QObject::connect(&window(), resized, &navigator_, [this] { reportWindowSize(); });
  }
  root_.blocs.err.listen(&navigator_, [this](const ErrorState&, const ErrorState& now) { showError(now); });
}

void App::start() {
  root_.start();
  navigator_.replaceAll(root_.initialRoute());
  window_.show();
}

void App::loadWindow() {
  addImageProviders(engine_);
  engine_.setNetworkAccessManagerFactory(&images_);
  engine_.rootContext()->setContextProperty("S", &texts_);
  engine_.setInitialProperties(
      {{"navigator", QVariant::fromValue(&navigator_)}, {"loadingOverlay", QVariant::fromValue(&overlay_)}});
  engine_.load(QUrl("qrc:/app/App.qml"));
  auto* window = qobject_cast<QQuickWindow*>(engine_.rootObjects().value(0));
  if (!window) qFatal("the window cannot be loaded: the installation lacks parts of Qt Quick");
  window_.attach(*window);
}

void App::reportWindowSize() {
  root_.repositories.stat.updateDeviceInfo(window().width(), window().height(), window().devicePixelRatio());
}

// One listener for all screens, so that an error shows once however many of them would show it.
void App::showError(const ErrorState& error) {
  if (std::ranges::none_of(navigator_.screens(), &Screen::showsErrors)) return;
  const QString& message = error.failure.message;
  switch (error.kind) {
    case ErrorState::Kind::toast:
      // Longer than other toasts: an error is worth reading.
      overlay_.showToast(message, std::chrono::seconds(3));
      break;
    case ErrorState::Kind::alert:
      showErrorAlert(navigator_, message);
      break;
    case ErrorState::Kind::alertToLogin:
      QObject::connect(showErrorAlert(navigator_, message), &Dialog::accepted,
                       [this] { root_.blocs.auth.logout(); });
      break;
    case ErrorState::Kind::initial:
    case ErrorState::Kind::special:
      break;
  }
}

}  // namespace tarvikvpn
