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

TEST(OpenFile, OwnerOnlyKeepsWhatAFileThatExistsHolds) {
  const std::string path = JoinPath(testing::TempDir(), "secrets.log");
  VALUE_OF(WriteFile(path, "old\n"));
  {
    const File file = VALUE_OF(OpenFile(path, FileMode::Append, FileAccess::OwnerOnly));
    VALUE_OF(WriteAll(file.get(), "new\n"));
  }
  EXPECT_EQ(ReadFile(path), "old\nnew\n");
}

}  // namespace
}  // namespace duvu::platform
