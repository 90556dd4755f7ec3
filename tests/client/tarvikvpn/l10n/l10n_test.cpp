/*
 * Checks that the catalogue is in order and that lookups follow the language loaded last. S keeps
 * that language for the whole process, so the lookup test relies on nothing having loaded another
 * before it.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "client/tarvikvpn/l10n/catalogue.h"
#include "client/tarvikvpn/l10n/s.h"

namespace tarvikvpn {
namespace {

TEST(Catalogue, IsSortedAndKeepsItsPlaceholdersInBothLanguages) {
  EXPECT_TRUE(std::ranges::is_sorted(catalogue(), {}, &Message::key));
  for (const Message& message : catalogue()) {
    // A text with a placeholder in one language only would lose its value, or show the bare sign,
    // in the other.
    EXPECT_EQ(message.english.contains(u'@'), message.persian.contains(u'@')) << message.key;
  }
}

TEST(Lookup, FollowsTheLoadedLanguage) {
  EXPECT_EQ(S::localeName(), "en_US");
  EXPECT_EQ(S::text("login"), "Sign In");

  S::load({"fa", "IR"});
  EXPECT_EQ(S::text("login"), "وارد شدن");
  EXPECT_EQ(S::text("connect_exception"), "") << "an empty text must not fall back to English";
  EXPECT_EQ(L10n::getGlobalLanguageTitle({"en"}), "انگلیسی");

  // German has no texts here, so the lookup gives English and not the Persian loaded before.
  S::load({"de"});
  EXPECT_EQ(S::text("login"), "Sign In");
}

TEST(Languages, AreRecognisedAndNamed) {
  EXPECT_EQ(L10n::convertLanguageCode("EN"), "en");
  EXPECT_EQ(L10n::convertLanguageCode("ZH_cn"), "zh");
  EXPECT_TRUE(L10n::isSupported({"fa", "AF"}));
  // The match is exact: neither capitals nor a region inside the code are accepted.
  for (const char* code : {"EN", "ar", "fa-IR"}) EXPECT_FALSE(L10n::isSupported({code})) << code;
  EXPECT_EQ(L10n::getGlobalLanguageName({"in"}), "Bahasa Indonesia");
  EXPECT_EQ(L10n::getGlobalLanguageName({"iw"}), "Unknown");
}

}  // namespace
}  // namespace tarvikvpn
