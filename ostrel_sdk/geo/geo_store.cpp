#include "ostrel_sdk/geo/geo_store.h"

#include <algorithm>

#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/platform/platform.h"
#include "duvu/common/platform/system.h"
#include "ostrel_sdk/utils/files.h"
#include "ostrel_sdk/utils/json_record.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using platform::FromPath;
using platform::ToPath;

Result<GeoFile> ReadSidecar(const std::string& data_path) {
  const std::string text = TRY(platform::ReadFile(SidecarPath(data_path)));
  GeoFile file = TRY(JsonUnmarshal<GeoFile>(text));
  if (file.ver.empty() || file.md5.empty()) return Fail("ver or md5 is missing");
  if (file.name.empty()) file.name = FromPath(ToPath(data_path).filename());
  return file;
}

// A seed that would be copied onto itself is one of the stored files, which the walk of the store judges.
bool IsOwnTarget(const fs::path& seed, const std::string& name, const std::string& directory) {
  std::error_code error;
  return FromPath(seed.filename()) == name && fs::equivalent(seed.parent_path(), ToPath(directory), error);
}

Result<GeoFileContexts> LoadGeoFilesFromAssets(const std::vector<std::string>& paths,
                                               const std::string& directory, const ServiceLog& log) {
  GeoFileContexts seeds;
  for (const std::string& given : paths) {
    std::error_code error;
    const fs::path path = fs::absolute(ToPath(given), error);
    if (!given.ends_with(".dat")) return Fail("invalid geo file");
    const auto file = ReadSidecar(FromPath(path));
    // When one is damaged or missing, only a download can mend it, so it must not hold up the start.
    if (IsOwnTarget(path, file ? file->name : FromPath(path.filename()), directory)) {
      if (!fs::exists(path, error)) log("init() asset geo file missing, path:\"{}\"", FromPath(path));
      continue;
    }
    if (!file || !IsPlainFileName(file->name) || FileMd5(FromPath(path)) != file->md5) {
      return Fail("invalid geo file");
    }
    seeds[file->name] = {FromPath(path), *file};
  }
  return seeds;
}

Result<GeoFileContexts> LoadGeoFilesFromLocal(const std::string& directory, const ServiceLog& log) {
  GeoFileContexts stored;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(ToPath(directory), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string path = FromPath(entry->path());
    if (std::error_code unknown; !path.ends_with(".dat") || entry->is_directory(unknown)) continue;
    const auto file = ReadSidecar(path);
    if (!file) {
      log("loadGeoFilesFromLocal() json unmarshal failed, path:\"{}\" error:\"{}\"", SidecarPath(path),
          file.error());
    } else if (const std::string md5 = FileMd5(path).value_or(""); md5 != file->md5) {
      log("loadGeoFilesFromLocal() checksum failed, sourceMd5:{} targetMd5:{}", md5, file->md5);
    } else {
      stored[file->name] = {path, *file};
    }
  }
  if (error) return Fail("walk ", directory, ": ", error.message());
  return stored;
}

Result<> CopySeed(const GeoFileContext& seed, const std::string& target) {
  TRY(AssetFileCopy(seed.local_path, TemporaryPath(target)));
  if (const std::string md5 = FileMd5(TemporaryPath(target)).value_or(""); md5 != seed.file_info.md5) {
    return Fail("checksum failed, sourceMd5:", md5, " targetMd5:", seed.file_info.md5, " path:\"", target,
                "\"");
  }
  TRY(AssetFileCopy(SidecarPath(seed.local_path), TemporaryPath(SidecarPath(target))));
  TRY(RenameIntoPlace(target));
  return RenameIntoPlace(SidecarPath(target));
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  const auto forbidden = [](uint8_t c) { return c < ' ' || c == 0x7f || c == '/' || c == '\\' || c == ':'; };
  return !name.empty() && name != "." && name != ".." && std::ranges::none_of(name, forbidden);
}

bool IsNewer(const GeoFile& file, const GeoFileContexts& files) {
  const auto found = files.find(file.name);
  return found == files.end() || file.ver > found->second.file_info.ver;
}

Result<GeoFileContexts> PrepareGeoStore(const std::string& directory,
                                        const std::vector<std::string>& seed_paths, const ServiceLog& log) {
  std::error_code error;
  if (fs::create_directories(ToPath(directory), error)) {
    fs::permissions(ToPath(directory), fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, error);
  }
  if (error) return Fail("mkdir ", directory, ": ", error.message());

  const GeoFileContexts seeds = TRY(LoadGeoFilesFromAssets(seed_paths, directory, log));
  GeoFileContexts stored = TRY(LoadGeoFilesFromLocal(directory, log));
  for (const auto& [name, seed] : seeds) {
    const GeoFile& file = seed.file_info;
    log("init() got asset geo file, path:\"{}\" ver:\"{}\" md5:\"{}\"", seed.local_path, file.ver, file.md5);
    if (!IsNewer(file, stored)) continue;
    stored[name] = {platform::JoinPath(directory, name), file};
    TRY(CopySeed(seed, stored[name].local_path));
  }
  for (const auto& [name, context] : stored) {
    const GeoFile& file = context.file_info;
    log("init() got current geo file, path:\"{}\" ver:\"{}\" md5:\"{}\" url:\"{}\"", context.local_path,
        file.ver, file.md5, file.url);
  }
  return stored;
}

}  // namespace ostrel
