/*
 * Opens files through the wide-character calls of the C runtime, since the narrow ones would not
 * read the name as UTF-8 by default. A file for its owner only that is opened for writing has its
 * access rules replaced before the caller gets it. Everyone and by-mask are alike here: neither
 * changes the rules that the system gives the file.
 */
#include <windows.h>

#include <cerrno>
#include <vector>

#include <aclapi.h>

#include "duvu/common/platform/file/file.h"
#include "duvu/common/platform/file/wide_windows.h"

namespace duvu::platform {
namespace {

// Replaces the file's access rules, inherited ones included, by one: the user who runs the process may do
// everything. Returns a system error code.
DWORD RestrictToUser(const std::wstring& path) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return ::GetLastError();
  // The first query has no buffer and fails, but tells the size that the second one needs.
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  // The user's SID lies inside this buffer, so the buffer must live until the rule has been turned
  // into a list.
  std::vector<std::byte> user(size);
  const bool known = ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
  // Read before CloseHandle, which may overwrite it.
  const DWORD lookup_error = ::GetLastError();
  ::CloseHandle(token);
  if (!known) return lookup_error;

  EXPLICIT_ACCESS_W rule{};
  rule.grfAccessPermissions = FILE_ALL_ACCESS;
  rule.grfAccessMode = SET_ACCESS;
  rule.grfInheritance = NO_INHERITANCE;
  rule.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  rule.Trustee.TrusteeType = TRUSTEE_IS_USER;
  // With TRUSTEE_IS_SID this field carries a pointer to the SID, not a name.
  rule.Trustee.ptstrName = static_cast<LPWSTR>(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
  PACL rules = nullptr;
  if (const DWORD made = ::SetEntriesInAclW(1, &rule, nullptr, &rules); made != ERROR_SUCCESS) return made;
  // Without the PROTECTED flag the directory's inheritable rules would apply to the file again.
  const DWORD set = ::SetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, rules, nullptr);
  ::LocalFree(rules);
  return set;
}

}  // namespace

Result<File> OpenFile(const std::string& path, FileMode mode, FileAccess access) {
  // The N keeps child processes from inheriting the file, and the b keeps line ends as they are.
  const wchar_t* flags = mode == FileMode::Read ? L"rbN" : mode == FileMode::Write ? L"wbN" : L"abN";
  // Set beforehand for a name with a NUL in it, for which _wfopen isn't called and so leaves no
  // reason.
  errno = EINVAL;
  const std::wstring wide = ToWide(path);
  File file(path.contains('\0') ? nullptr : ::_wfopen(wide.c_str(), flags));
  if (!file) {
    const Error reason(std::error_code(errno, std::generic_category()));
    return Error("open " + path).Base(reason);
  }
  // Before anything is written: a secret must not land in a file that others can read.
  if (access == FileAccess::OwnerOnly && mode != FileMode::Read) {
    // On failure the file is closed but stays on disk, and one opened with Write has been emptied
    // by then.
    if (const DWORD failed = RestrictToUser(wide); failed != ERROR_SUCCESS) {
      return Error("open " + path)
          .Base(Error(std::error_code(static_cast<int>(failed), std::system_category())));
    }
  }
  return file;
}

}  // namespace duvu::platform
