#include "duvu/common/platform/platform.h"

#include <filesystem>

#include "duvu/common/platform/file/file.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "tests/support/async_test.h"

namespace duvu::platform {
namespace {

TEST(EnvFlag, PrefersTheDottedNameEvenWhenEmpty) {
  const EnvFlag flag("duvu.test.flag");
  OverrideEnv("DUVU_TEST_FLAG", "+12");
  EXPECT_EQ(flag.GetValueAsInt(-17), 12);
  for (const char* unreadable : {"", " 1", "1.0", "4294967296"}) {
    OverrideEnv("duvu.test.flag", unreadable);
    EXPECT_EQ(flag.GetValueAsInt(-17), -17);
  }
}

TEST(Assets, AreReadFromTheDirectoryThatIsSetNow) {
  const std::string content("a\r\n\0b", 5);
  VALUE_OF(WriteFile(JoinPath(testing::TempDir(), "داده.dat"), content));
  EXPECT_THAT(test::ErrorText(ReadAsset("داده.dat")), testing::HasSubstr("open "));
  OverrideEnv("DUVU_LOCATION_ASSET", testing::TempDir());
  EXPECT_EQ(ReadAsset("داده.dat"), content);
}

TEST(OpenFile, OwnerOnlyTakesTheOthersAccessToAFileThatExists) {
  using std::filesystem::perms;
  const std::string path = JoinPath(testing::TempDir(), "secrets.log");
  VALUE_OF(WriteFile(path, "old\n"));
  std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::others_read);
  {
    const File file = VALUE_OF(OpenFile(path, FileMode::Append, FileAccess::OwnerOnly));
    VALUE_OF(WriteAll(file.get(), "new\n"));
  }
  EXPECT_EQ(ReadFile(path), "old\nnew\n");
#ifndef _WIN32
  EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);
#endif
}

}  // namespace
}  // namespace duvu::platform
