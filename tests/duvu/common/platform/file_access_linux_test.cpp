// Access by POSIX mode, which files on Windows do not have.
#include <filesystem>

#include "duvu/common/platform/file/file.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/platform/platform.h"
#include "tests/support/async_test.h"

namespace duvu::platform {
namespace {

TEST(OpenFile, OwnerOnlyTakesTheOthersAccessToAFileThatExists) {
  using std::filesystem::perms;
  const std::string path = JoinPath(testing::TempDir(), "owned.log");
  VALUE_OF(WriteFile(path, "old\n"));
  std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::others_read);
  VALUE_OF(OpenFile(path, FileMode::Append, FileAccess::OwnerOnly));
  EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);
}

}  // namespace
}  // namespace duvu::platform
