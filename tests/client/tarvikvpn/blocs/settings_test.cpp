#include "client/tarvikvpn/l10n/s.h"

#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

using SettingsTest = AppTest;

TEST_F(SettingsTest, TheStoredLanguageWinsOverTheSystems) {
  const struct {
    const char* stored;
    std::optional<QString> system;
    const char* chosen;
  } cases[] = {{"", "fa", "fa"}, {"en", "fa", "en"}, {"de", "fa", "en"}, {"", std::nullopt, "en"}};
  for (const auto& [stored, system, chosen] : cases) {
    preferences().setLocalLanguageCode(stored);
    native.locale = system;
    recreate();
    EXPECT_EQ(preferences().localLanguageCode(), chosen);
    EXPECT_TRUE(S::localeName().startsWith(chosen));
    EXPECT_EQ(blocs().setting.state().isRTL(), QString(chosen) == "fa");
  }
}

TEST(SplitCubit, TheServiceCanOnlySwitchItOff) {
  SplitCubit split({.enabled = true});
  split.updateSplitConfig({.visible = true});
  EXPECT_TRUE(split.state().enabled);
  split.updateSplitConfig({.available = false});
  split.updateSplitConfig({true, true});
  EXPECT_FALSE(split.state().enabled);
}

TEST_F(SettingsTest, DebugListsKeepTheirNewestEntries) {
  QStringList stored;
  for (int i = 0; i < 200; ++i) stored += QString(R"({"data":"%1"})").arg(i);
  preferences().setDebugVlogs(stored);
  recreate();
  blocs().debug.add(DebugVPrintEvent{"newest"});
  recreate();
  const QList<DebugVlogModel> prints = blocs().debug.state().vPrints;
  EXPECT_EQ(prints.size(), 200);
  EXPECT_EQ(prints.first().data, "1");
  EXPECT_EQ(prints.last(), (DebugVlogModel{"newest", clock.nowMs()}));

  blocs().debug.clearVPrints();
  EXPECT_EQ(preferences().debugVlogs(), QStringList());
}

}  // namespace
}  // namespace tarvikvpn::testing
