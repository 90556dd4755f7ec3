#include <QTemporaryDir>

#include "client/tarvikvpn/utils/app_settings.h"
#include "client/tarvikvpn/utils/assets.h"
#include "client/tarvikvpn/utils/email_validation.h"
#include "client/tarvikvpn/utils/formater.h"
#include "client/tarvikvpn/utils/util_file.h"
#include "tests/client/support/event_loop.h"

namespace tarvikvpn {
namespace {

template <class Input, class Output>
using Cases = std::initializer_list<std::pair<Input, Output>>;

TEST(Formater, Numbers) {
  for (const auto& [version, number] :
       Cases<QString, int>{{"1.3.0", 130}, {"2.10", 300}, {"1.x.5", 105}, {"", 0}, {"1.2.3.4", 123}}) {
    EXPECT_EQ(Formater::versionToNumber(version), number);
  }
  for (const auto& [rate, text] : Cases<double, QString>{{1, "0 B/s"},
                                                         {2.5, "3 B/s"},
                                                         {1023, "1023 B/s"},
                                                         {1024, "1.0 K/s"},
                                                         {1280, "1.3 K/s"},
                                                         {0x1p20, "1.0 M/s"},
                                                         {0x1.8p30, "1.5 G/s"}}) {
    EXPECT_EQ(Formater::formatWindowsNetworkSpeedByteText(rate) + ' ' + Formater::networkSpeedUnit(rate),
              text);
  }
  for (const auto& [seconds, text] : Cases<int, QString>{
           {-1, "00:00"}, {309, "05:09"}, {3600, "01:00:00"}, {215999, "59:59:59"}, {216000, "00:00"}}) {
    EXPECT_EQ(constructTime(seconds), text);
  }
}

TEST(Assets, AFlagCodeCannotLeaveItsFolder) {
  EXPECT_EQ(Assets::getCountryFlagImage("gb-ENG_1"), "assets/flags/gb-ENG_1.svg");
  for (const char* code : {"", "../x", "a/b", "us\n", "ü", "a.b"}) {
    EXPECT_EQ(Assets::getCountryFlagImage(code), "assets/flags/xx.svg");
  }
}

TEST(EmailValidation, MatchesTheWholeText) {
  for (const char* valid : {"a.b+c@Mail.example", "\"a b\"@x-y.org", "نام@[10.0.0.1]"}) {
    EXPECT_TRUE(isEmailValid(valid)) << valid;
  }
  for (const char* invalid :
       {"", "a@b", "a@b.c", " a@b.cd", "a@b.cd\n", "a..b@c.de", "a\u00a0b@c.de", "a@b_c.de"}) {
    EXPECT_FALSE(isEmailValid(invalid)) << invalid;
  }
}

TEST(Crytpo, AgreesWithTheOpensslCommand) {
  // The counter carries beyond its low 64 bits.
  const CipherKey key{QString("1A").repeated(32), "00000000000000FFFFFFFFFFFFFFFFFF"};
  const QString plain = "a text longer than one block, سلام";
  const QString encrypted = "0K9xkQhU8Z38PBjGj0oDl70iEPKjJMp75dPvkRYSHk9H1mopJdo=";
  EXPECT_EQ(Crytpo::encrypt(plain, key), encrypted);
  EXPECT_EQ(Crytpo::decrypt(encrypted, key), plain);
  EXPECT_EQ(Crytpo::encrypt("", key), "");
  EXPECT_FALSE(Crytpo::decrypt("{}", key));
  EXPECT_FALSE(Crytpo::encrypt(plain, {key.key, "00"}));
  EXPECT_EQ(Crytpo::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(AppSettings, TheEnvironmentOverridesTheFileAndPathsAreAbsolute) {
  const QTemporaryDir folder;
  QProcessEnvironment environment;
  const auto load = [&](const QByteArray& file) {
    UtilFile::writePrivateFile(folder.filePath("tarvikvpn.json"), file);
    return AppSettings::load(folder.path(), environment);
  };

  const AppSettings defaults = AppSettings::load(folder.path(), environment).value();
  EXPECT_EQ(defaults.apiBaseUrls, QStringList{"http://127.0.0.1:12008"});
  EXPECT_EQ(defaults.enginePath, folder.filePath("ostrelsdk"));
  EXPECT_FALSE(defaults.preferenceKey || defaults.statKey);

  EXPECT_FALSE(load("{"));
  EXPECT_FALSE(load(R"({"statKey":"00"})"));

  environment.insert("TARVIK_API_BASE_URLS", "https://a,https://b");
  const AppSettings given = load(R"({"apiBaseUrls":["https://file"],"enginePath":"other"})").value();
  EXPECT_EQ(given.apiBaseUrls, (QStringList{"https://a", "https://b"}));
  EXPECT_EQ(given.enginePath, folder.filePath("other"));
}

}  // namespace
}  // namespace tarvikvpn
