// File operations by UTF-8 name. They block, so the event loop runs them through OffLoop.
#pragma once

#include <cstdint>
#include <string>

#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

// Where a file is written before it is renamed into place.
inline std::string TemporaryPath(const std::string& path) { return path + ".tmp"; }

// Puts the file's temporary twin in its place, in one step.
Result<> RenameIntoPlace(const std::string& path);

// Removes the file's temporary twin after a write that failed, so that a full disk gets its room back. A twin
// that cannot be removed is harmless: the next write starts it afresh.
void DiscardTemporary(const std::string& path);

// 32 lower-case hexadecimal digits. The file is read piece by piece.
Result<std::string> FileMd5(const std::string& path);

// The files that ship with the engine: a relative name lies below the folder "assets" of the working
// directory, an absolute one stands for itself. They are only read.
std::string AssetPath(const std::string& name);
Result<std::string> AssetFileMd5(const std::string& name);
// Gives the number of bytes copied.
Result<int64_t> AssetFileCopy(const std::string& name, const std::string& destination);

}  // namespace ostrel
