#include <cerrno>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/platform/process/process.h"

namespace duvu::platform {
namespace {

Error SystemError(int code = errno) { return Error(std::error_code(code, std::generic_category())); }

// Unlike a pipe, a file in memory never makes either side wait for the other.
Result<File> MemoryFile(std::string_view content = {}) {
  const int descriptor = ::memfd_create("stream", MFD_CLOEXEC);
  if (descriptor < 0) return SystemError();
  File file(::fdopen(descriptor, "w+b"));
  if (!file) {
    const Error error = SystemError();
    ::close(descriptor);
    return error;
  }
  if (!content.empty() && std::fwrite(content.data(), content.size(), 1, file.get()) != 1)
    return SystemError();
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return SystemError();
  return file;
}

Result<std::string> ReadFromStart(const File& file) {
  if (::lseek(::fileno(file.get()), 0, SEEK_SET) != 0) return SystemError();
  return ReadToEnd(file.get());
}

}  // namespace

Result<ProcessOutcome> RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                                  std::string_view input) {
  const File in = TRY(MemoryFile(input));
  const File out = TRY(MemoryFile());
  const File errors = TRY(MemoryFile());

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ::fileno(in.get()), STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, ::fileno(out.get()), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, ::fileno(errors.get()), STDERR_FILENO);
  pid_t child;
  const int failure = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) return SystemError(failure);

  int status;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return SystemError();
  }
  const int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ProcessOutcome{exit_code, TRY(ReadFromStart(out)), TRY(ReadFromStart(errors))};
}

}  // namespace duvu::platform
