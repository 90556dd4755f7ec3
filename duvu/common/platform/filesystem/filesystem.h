// Whole files by UTF-8 name. These block: a file that may be big is read off the loop.
#pragma once

#include <string>
#include <string_view>

#include "duvu/common/errors/errors.h"
#include "duvu/common/platform/file/file.h"

namespace duvu::platform {

Result<std::string> ReadToEnd(std::FILE* file);
Result<std::string> ReadFile(const std::string& path);
Result<std::string> ReadAsset(std::string_view name);

// Both fail unless every byte has reached the system.
Result<> WriteAll(std::FILE* file, std::string_view content);
Result<> WriteFile(const std::string& path, std::string_view content,
                   FileAccess access = FileAccess::Everyone);

}  // namespace duvu::platform
