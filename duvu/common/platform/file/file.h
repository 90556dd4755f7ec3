// Opens files by UTF-8 name, in binary mode, and never so that a child process inherits them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "duvu/common/errors/errors.h"

namespace duvu::platform {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Write empties the file first. Write and Append create it when it is missing.
enum class FileMode { Read, Write, Append };

// Who may use a file that is created. Everyone may read it; by-mask leaves the rest to the process's mask,
// as most programs do (0666 before it); owner-only also takes the others' access to a file that exists.
enum class FileAccess { Everyone, ByMask, OwnerOnly };

// The error reads "open PATH > reason", and its cause has the system's code.
Result<File> OpenFile(const std::string& path, FileMode mode, FileAccess access = FileAccess::Everyone);

}  // namespace duvu::platform
