#include "client/common/json.h"
#include "client/tarvikvpn/utils/crytpo.h"
#include "tests/client/tarvikvpn/ui/screen_test.h"

namespace tarvikvpn::testing {
namespace {

constexpr char kAdStats[] = "/adstat";
constexpr char kPicture[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#36f"/></svg>)";

class AdCardsTest : public ScreenTest {
 protected:
  void SetUp() override {
    service.answers["/c1.svg"] = {kPicture, 200, "image/svg+xml"};
    service.answers["/c2.svg"] = {kPicture, 200, "image/svg+xml"};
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

  // Each report of `event`, by the card it was about.
  QStringList reports(const QString& event) {
    QStringList cards;
    for (const SeenRequest& request : service.requests) {
      if (request.path != kAdStats) continue;
      const json::object report =
          parseJson(Crytpo::decrypt(request.body, *settings.statKey).value())->as_object();
      if (toQString(report.at("event").as_string()) != event) continue;
      cards << toQString(report.at("ad_placement_code").as_string());
    }
    return cards;
  }
  int front() { return ui->property("cards", "front").toInt(); }
};

TEST_F(AdCardsTest, CardsSwipeTurnByThemselvesAndReportEachLoadOnce) {
  ui->waitFor("card_c1");
  eventually([&] { return reports("ad_req_success").size() >= 2; });
  QStringList loads = reports("ad_req_success");
  loads.sort();
  EXPECT_EQ(loads, (QStringList{"c1", "c2"}));
  EXPECT_EQ(reports("ad_error"), QStringList{"c3"});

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

}  // namespace
}  // namespace tarvikvpn::testing
