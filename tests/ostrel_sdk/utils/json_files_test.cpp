#include "ostrel_sdk/utils/json_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>

#include "ostrel_sdk/models/api_url.h"
#include "tests/support/temp_dir.h"

namespace ostrel {
namespace {

using testing::HasSubstr;

TEST(JsonFiles, AReaderTakesOneValueAcrossPiecesAndRefusesABrokenOne) {
  std::vector<ApiUrl> many(2000, ApiUrl{"https://api.example/&"});
  std::istringstream long_stream(JsonMarshal(many) + " and after");
  EXPECT_EQ(JsonUnmarshalFromReader<std::vector<ApiUrl>>(long_stream).value(), many);

  std::istringstream number("12");
  EXPECT_EQ(JsonUnmarshalFromReader<int64_t>(number).value(), 12);
  for (const char* text : {"", "[{\"url\":\"a\"}", "{\"url\":3}", "{]"}) {
    std::istringstream broken(text);
    EXPECT_FALSE(JsonUnmarshalFromReader<std::vector<ApiUrl>>(broken)) << text;
  }
}

TEST(JsonFiles, AssetsLieBelowTheAssetFolderUnlessTheirPathIsAbsolute) {
  const duvu::TempDir folder;
  std::filesystem::create_directory(folder.Path() / "assets");
  std::ofstream(folder.Path() / "assets" / "urls.json") << R"([{"URL":"a"}])";
  std::ofstream(folder.Path() / "abc.dat") << "abc";

  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  const auto relative = JsonUnmarshalFromAssetFile<std::vector<ApiUrl>>("urls.json");
  const auto missing = JsonUnmarshalFromAssetFile<std::vector<ApiUrl>>("abc.dat");
  std::filesystem::current_path(before);

  EXPECT_EQ(relative.value(), std::vector<ApiUrl>{{"a"}});
  EXPECT_THAT(missing.error().String(), HasSubstr("assets/abc.dat"));
  const std::string absolute = (folder.Path() / "abc.dat").string();
  EXPECT_EQ(AssetFileMd5(absolute).value(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_FALSE(JsonUnmarshalFromAssetFile<std::vector<ApiUrl>>(absolute));
}

}  // namespace
}  // namespace ostrel
