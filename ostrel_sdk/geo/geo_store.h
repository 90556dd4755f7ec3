// The directory of routing data files. Beside each "NAME.dat" a sidecar "NAME.dat.json" gives its version and
// MD5.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel_sdk/models/record.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel {

struct GeoFile {
  std::string name;
  std::string ver;  // versions are compared as texts
  std::string md5;
  std::string url;  // one or more, separated by commas

  bool operator==(const GeoFile&) const = default;
  OSTREL_RECORD(GeoFile, (), name, ver, md5, url)
};

struct GeoFileContext {
  std::string local_path;
  GeoFile file_info;
};

// By file name.
using GeoFileContexts = std::map<std::string, GeoFileContext>;

inline std::string SidecarPath(const std::string& data_path) { return data_path + ".json"; }

// Whether the name, joined to a directory, stays inside it on every system.
bool IsPlainFileName(std::string_view name);

// Whether `files` lack this file, or hold an older version of it.
bool IsNewer(const GeoFile& file, const GeoFileContexts& files);

// Creates the directory, checks what it holds, and copies in the seeds that are newer. Gives the sound files
// that it holds afterwards. Blocks.
Result<GeoFileContexts> PrepareGeoStore(const std::string& directory,
                                        const std::vector<std::string>& seed_paths, const ServiceLog& log);

}  // namespace ostrel
