// Records read from a stream or from a file that ships with the engine. These block, so the event loop runs
// them through OffLoop. The services' own files are in store_file.h.
#pragma once

#include <istream>

#include "duvu/common/platform/filesystem/filesystem.h"
#include "ostrel_sdk/utils/files.h"
#include "ostrel_sdk/utils/json_record.h"

namespace ostrel {

template <class T>
Result<T> JsonUnmarshalFromReader(std::istream& in) {
  return FromJson<T>(TRY(ReadJson(in)));
}

template <class T>
Result<T> JsonUnmarshalFromAssetFile(const std::string& name) {
  return JsonUnmarshal<T>(TRY(platform::ReadFile(AssetPath(name))));
}

}  // namespace ostrel
