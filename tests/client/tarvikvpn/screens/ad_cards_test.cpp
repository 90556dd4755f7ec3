#include <QTest>

#include "client/common/json.h"
#include "client/tarvikvpn/utils/crytpo.h"
#include "tests/client/tarvikvpn/ui/screen_test.h"
#include "tests/client/tarvikvpn/ui/stage.h"

namespace tarvikvpn::testing {
namespace {

constexpr char kAdStats[] = "/adstat";
constexpr char kPicture[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#36f"/></svg>)";

class AdCardsTest : public ScreenTest {
 protected:
  void SetUp() override {
    service.answers["/c1.svg"] = {kPicture, 200, "image/svg+xml"};
    service.answers["/c2.svg"] = {"gone", 404, "text/plain"};
    auto reply = sampleReply();
    reply.appConfig.adStatEventApiUrl = service.url() + kAdStats;
    reply.adConfig = api::AdConfig{
        .ads = api::AdsConfig{
            .banner = api::AdsBanner{.config = {.autoPlay = true, .speed = 2},
                                     .data = {{"c1", service.url() + "/c1.svg", "https://example.org/one"},
                                              {"c2", service.url() + "/c2.svg", std::nullopt},
                                              {"c3", "file:///etc/passwd", std::nullopt}}}}};
    serve(reply);
    settings.statKey = CipherKey::random();
    reachHome();
    finishRefresh();
  }

  // Each report of `event`, by the card it was about, and with its message when asked.
  QStringList reports(const QString& event, bool withMessage = false) {
    QStringList cards;
    for (const SeenRequest& request : service.requests) {
      if (request.path != kAdStats) continue;
      const json::object report =
          parseJson(Crytpo::decrypt(request.body, *settings.statKey).value())->as_object();
      if (toQString(report.at("event").as_string()) != event) continue;
      QString card = toQString(report.at("ad_placement_code").as_string());
      if (withMessage) card += ": " + toQString(report.at("event_msg").as_string());
      cards << card;
    }
    return cards;
  }
  int front() { return ui->property("cards", "front").toInt(); }
};

TEST_F(AdCardsTest, CardsSwipeTurnByThemselvesAndReportEachLoadOnce) {
  ui->waitFor("card_c1");
  eventually([&] { return reports("ad_req_success").size() == 1 && reports("ad_error").size() == 2; });
  const QStringList loads = reports("ad_req_success");
  EXPECT_EQ(loads, QStringList{"c1"});
  // A failure carries the fetch's own words.
  QStringList errors = reports("ad_error", true);
  errors.sort();
  EXPECT_TRUE(errors[0].startsWith("c2: ") && errors[0].contains("/c2.svg - server replied"))
      << errors[0].toStdString();
  EXPECT_EQ(errors[1], "c3: no picture");

  // Dragging draws the cards anew, frame by frame; that loads nothing. The drag holds the turning back, which
  // then starts its interval again.
  const int before = front();
  ui->drag("cards", {30, 0});
  EXPECT_EQ(reports("ad_req_success").size(), loads.size());
  EXPECT_EQ(front(), before);

  ui->drag("cards", {-140, 0});
  eventually([&] { return front() == (before + 1) % 3; });
  eventually([&] { return front() == (before + 2) % 3; });

  eventually([&] { return front() == 0; });
  ui->click("cards");
  eventually([&] { return reports("ad_click") == QStringList{"c1"}; });
  EXPECT_EQ(opened.all, QStringList{"https://example.org/one"});
}

// The card stack on a home screen without a service, with cards that have no picture.
class CardStackTest : public ::testing::Test, public Stage {
 protected:
  CardStackTest() { signIn(); }

  // Gives the app a banner of this many cards. Each call changes the app's state too, so that the home screen
  // takes the banner anew even when it is the same.
  void showCards(int count, bool autoPlay, qint64 speed) {
    force(blocs.app, [&](MyAppState& app) {
      api::AdsBanner banner{.config = {.autoPlay = autoPlay, .speed = speed}};
      for (int card = 0; card < count; ++card) banner.data.append({QString("k%1").arg(card)});
      app.adConfig = api::AdConfig{.ads = api::AdsConfig{.banner = banner}};
      app.deviceInfoJson = QString::number(++rebuilds);
    });
  }
  int front() { return ui.property("cards", "front").toInt(); }
  bool turning() {
    const QObject* timer = ui.find("cards")->findChild<QObject*>("turning");
    return timer && timer->property("active").toBool();
  }

  int rebuilds = 0;
};

TEST_F(CardStackTest, TheFrontStaysAmongFewerCardsAndNothingTurnsBelowASecond) {
  showCards(3, false, 1);
  open({"/home"});
  for (const int next : {1, 2}) {
    ui.drag("cards", {-140, 0});
    eventually([&] { return front() == next; });
  }
  showCards(2, false, 1);
  ui.waitFor("cards/card_k1");
  EXPECT_EQ(front(), 0);
  EXPECT_FALSE(ui.shows("cards/card_k2"));

  ui.drag("cards", {-140, 0});
  eventually([&] { return front() == 1; });
  // A banner without items keeps its place as an empty stack.
  showCards(0, true, 1);
  eventually([&] { return !ui.shows("cards/card_k0"); });
  EXPECT_TRUE(ui.shows("cards"));
  showCards(3, false, 1);
  ui.waitFor("cards/card_k2");
  EXPECT_EQ(front(), 0);

  for (const auto& [speed, turns] : {std::pair{0, false}, {-5, false}, {1, true}}) {
    showCards(2, true, speed);
    EXPECT_EQ(turning(), turns) << speed;
  }
}

TEST_F(CardStackTest, CardsBehindLieLowerAndSmallerAndComeForwardWithADrag) {
  showCards(3, false, 1);
  open({"/home"});
  const QQuickItem* middle = ui.find("cards/card_k1")->parentItem();
  const QQuickItem* last = ui.find("cards/card_k2")->parentItem();
  EXPECT_DOUBLE_EQ(middle->scale(), 0.9);
  EXPECT_DOUBLE_EQ(last->scale(), 0.8);
  EXPECT_EQ(middle->y(), 30);
  EXPECT_EQ(last->y(), 60);

  // Held, the dragged stack shows how far the cards behind have come.
  const QPoint start = ui.centerOf("cards");
  QTest::mousePress(&app.window(), Qt::LeftButton, {}, start);
  for (int step = 1; step <= 10; ++step) {
    QTest::mouseMove(&app.window(), start + QPoint(step * 10, 0), 20);
    QTest::qWait(10);
  }
  EXPECT_LT(middle->y(), 30);
  EXPECT_GT(middle->scale(), 0.9);
  EXPECT_NE(ui.find("cards/card_k0")->parentItem()->rotation(), 0);
  QTest::mouseRelease(&app.window(), Qt::LeftButton, {}, start + QPoint(100, 0), 200);
  eventually([&] { return front() == 1; });
}

TEST_F(CardStackTest, CardsTurnFromTheStartAndAnUnchangedBannerDoesNotPutTheTurnOff) {
  showCards(2, true, 1);
  open({"/home"});
  EXPECT_TRUE(turning());
  eventually([&] { return front() == 1; });
  // The home screen takes the banner anew with every change of the app's state, here far more often than
  // the cards turn; had that restarted the interval, they would never turn again.
  eventually([&] {
    showCards(2, true, 1);
    return front() == 0;
  });
  EXPECT_GT(rebuilds, 20);
}

}  // namespace
}  // namespace tarvikvpn::testing
