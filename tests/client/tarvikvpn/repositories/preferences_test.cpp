/*
 * Checks the stored preferences from both sides: through the getters of a running app and through
 * the raw JSON file in the profile directory. A test either lets the app write that file or puts
 * its own content there, and then builds the app anew so that the values come from disk. The
 * settings outlast each rebuild and carry the directory and the key from one run to the next.
 */
#include "client/common/model_codec.h"
#include "client/tarvikvpn/utils/crytpo.h"
#include "client/tarvikvpn/utils/util_file.h"
#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

struct PreferencesTest : AppTest {
  QString file() const { return settings.profileDir + "/preferences.json"; }

  void overwriteFile(const QString& content) {
    // The old app goes before its file is replaced and the new one is built afterwards, so its
    // values come from this content.
    root.reset();
    UtilFile::writePrivateFile(file(), content.toUtf8());
    recreate();
  }
};

ServerAreaGroup location(const QString& id, bool favorite) {
  return {.favorite = favorite, .group = {.id = id}};
}

TEST_F(PreferencesTest, SecretsSurviveARestartButAreNeverInTheClear) {
  start();
  signIn();
  connect("a");
  // The print arrives some time after the connect, so a restart before this point could miss it.
  eventually([&] { return !blocs().debug.state().vPrints.isEmpty(); });
  recreate();

  EXPECT_EQ(preferences().authorization(), kSessionToken);
  EXPECT_EQ(preferences().userKey(), (UserKey{"ada@example.org", kPassword, false}));
  EXPECT_EQ(blocs().debug.state().vPrints.size(), 1);
  const QString stored = UtilFile::readFileContent(file()).value();
  for (const char* secret : {kSessionToken, kPassword, kNodeConfig})
    EXPECT_FALSE(stored.contains(secret)) << secret;
  // The e-mail is in the prints, which are kept in the clear, but not beside the password.
  EXPECT_TRUE(stored.contains("ada@example.org"));
  // In Qt's permission flags 0x70 stands for the group and 0x07 for others, so zero leaves access
  // to the owner alone.
  for (const QString& path : {file(), settings.profileDir + "/preferences.key"}) {
    EXPECT_EQ(QFile::permissions(path) & 0x77, 0);
  }

  // An empty token reads back as no token at all.
  preferences().setAuthorization("");
  EXPECT_FALSE(preferences().authorization());
}

TEST_F(PreferencesTest, DamageNeverStopsASignIn) {
  // The contents go from no JSON, through JSON of the wrong shape, to an object whose fields have
  // wrong types or cannot be decoded.
  for (const char* content :
       {"\x01 no json", "[]",
        R"({"userKey":"AAAA","cacheData":"AAAA","authorization":"%%","localLanguageCode":"AAAA",
                                  "groupInfos":["{","{}",7],"appApis":"x","saveLocations":0,"debugVlogs":["AAAA"],
                                  "resetPasswordTime":"soon"})"}) {
    overwriteFile(content);
    EXPECT_TRUE(preferences().saveLocations());
    EXPECT_FALSE(preferences().resetPasswordTime());
    start();
    EXPECT_FALSE(preferences().cacheData());
    signIn();
    EXPECT_EQ(preferences().userKey()->password, kPassword);
    EXPECT_EQ(blocs().locations.state().groups.size(), 3);
  }
}

TEST_F(PreferencesTest, GroupEntriesKeepTheirPlacesAndUnreadableOnesAreSkipped) {
  overwriteFile(writeJsonText(
      json::object{{"groupInfos", writeJson(QStringList{writeJsonText(location("a", true)), "{",
                                                        writeJsonText(location("b", false))})}}));
  // The stored "b" is replaced where it stands and the new "c" goes to the end, although the
  // update names "c" first.
  preferences().updateGroupInfo({location("c", true), location("b", true)});
  EXPECT_EQ(preferences().groupInfos(),
            (QList{location("a", true), location("b", true), location("c", true)}));
}

TEST_F(PreferencesTest, TheHistoryHoldsTwoLocations) {
  for (const char* id : {"a", "b", "c"}) preferences().addLocationHistory({.id = id, .code = "C"});
  EXPECT_EQ(preferences().locationHistory(),
            (QStringList{R"({"code":"C","id":"b"})", R"({"code":"C","id":"c"})"}));
}

TEST_F(PreferencesTest, PrintsAreStoredPlainAndEncryptedOnesOfOlderVersionsAreRead) {
  // The key is set before the rebuild in overwriteFile, so that the app can decrypt the entry made
  // with it here.
  settings.preferenceKey = CipherKey::random();
  const QString old = Crytpo::encrypt(R"({"data":"old","time":null})", *settings.preferenceKey).value();
  overwriteFile(writeJsonText(
      json::object{{"debugVlogs", writeJson(QStringList{R"({"data":"plain","time":null})", old})}}));
  EXPECT_EQ(blocs().debug.state().vPrints, (QList<DebugVlogModel>{{"plain"}, {"old"}}));

  blocs().debug.add(DebugVPrintEvent{"new"});
  // Each print is a JSON text inside a JSON string, hence the escaped quotes.
  EXPECT_TRUE(UtilFile::readFileContent(file()).value().contains(R"({\"data\":\"new\")"));
}

TEST_F(PreferencesTest, AProfileThatCannotBeWrittenStillServesThisRun) {
  settings.profileDir = settings.enginePath + "/below-a-file";
  recreate();
  // The failed write is reported by the return value, while the getter still gives the new token.
  EXPECT_FALSE(preferences().setAuthorization("token"));
  EXPECT_EQ(preferences().authorization(), "token");
}

}  // namespace
}  // namespace tarvikvpn::testing
