#include <windows.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "duvu/common/platform/file/wide_windows.h"
#include "duvu/common/platform/process/process.h"

namespace duvu::platform {
namespace {

struct CloseAnyHandle {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, CloseAnyHandle>;

Error LastError() {
  return Error(std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
}

struct Pipe {
  Handle read;
  Handle write;
};

Result<Pipe> MakePipe() {
  HANDLE read;
  HANDLE write;
  if (!::CreatePipe(&read, &write, nullptr, 0)) return LastError();
  return Pipe{Handle(read), Handle(write)};
}

// By the rules with which the C runtime splits a command line: backslashes are special only before a quote.
std::string Quote(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == argument.npos) return std::string(argument);
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '"') quoted.append(backslashes + 1, '\\');
    backslashes = c == '\\' ? backslashes + 1 : 0;
    quoted += c;
  }
  return quoted.append(backslashes, '\\') + '"';
}

// The child inherits these three handles and no other, so it cannot keep our sockets open. Our copies are
// closed on return; otherwise its output would never end.
Result<Handle> Start(const std::string& program, std::wstring command_line, Handle in, Handle out,
                     Handle errors) {
  HANDLE streams[] = {in.get(), out.get(), errors.get()};
  for (HANDLE stream : streams) {
    if (!::SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return LastError();
  }
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return LastError();
  const std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, decltype(&::DeleteProcThreadAttributeList)> release(
      attributes, ::DeleteProcThreadAttributeList);
  if (!::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, streams, sizeof streams,
                                   nullptr, nullptr))
    return LastError();

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in.get();
  startup.StartupInfo.hStdOutput = out.get();
  startup.StartupInfo.hStdError = errors.get();
  startup.lpAttributeList = attributes;
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(ToWide(program).c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                        &startup.StartupInfo, &child))
    return LastError();
  ::CloseHandle(child.hThread);
  return Handle(child.hProcess);
}

// Stops early when the child no longer reads.
void Feed(Handle pipe, std::string_view input) {
  DWORD written;
  while (!input.empty() &&
         ::WriteFile(pipe.get(), input.data(), static_cast<DWORD>(std::min<size_t>(input.size(), 65536)),
                     &written, nullptr)) {
    input.remove_prefix(written);
  }
}

std::string Drain(const Handle& pipe) {
  std::string text;
  char piece[4096];
  DWORD count;
  while (::ReadFile(pipe.get(), piece, sizeof piece, &count, nullptr)) text.append(piece, count);
  return text;
}

}  // namespace

Result<ProcessOutcome> RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                                  std::string_view input) {
  std::string command_line = Quote(program);
  for (const std::string& argument : arguments) command_line += ' ' + Quote(argument);
  Pipe in = TRY(MakePipe());
  Pipe out = TRY(MakePipe());
  Pipe errors = TRY(MakePipe());
  const Handle child = TRY(Start(program, ToWide(command_line), std::move(in.read), std::move(out.write),
                                 std::move(errors.write)));

  ProcessOutcome outcome;
  {
    // The child may block on any of the three pipes, so each is served by itself.
    const std::jthread feeder(Feed, std::move(in.write), input);
    const std::jthread listener([&] { outcome.errors = Drain(errors.read); });
    outcome.output = Drain(out.read);
  }
  DWORD exit_code;
  if (::WaitForSingleObject(child.get(), INFINITE) == WAIT_FAILED ||
      !::GetExitCodeProcess(child.get(), &exit_code))
    return LastError();
  outcome.exit_code = static_cast<int>(exit_code);
  return outcome;
}

}  // namespace duvu::platform
