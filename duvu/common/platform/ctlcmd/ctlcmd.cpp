/*
 * Runs the tool as a child process away from the loop, since waiting for it blocks, and turns its
 * exit status and its two output streams into one result.
 */
#include "duvu/common/platform/ctlcmd/ctlcmd.h"

#include "duvu/common/async/off_loop.h"
#include "duvu/common/log/log.h"
#include "duvu/common/platform/platform.h"
#include "duvu/common/platform/process/process.h"
#include "duvu/common/platform/system.h"
#include "duvu/common/text/strings.h"

namespace duvu::platform::ctlcmd {
namespace {

Result<std::string> RunTool(const std::vector<std::string>& arguments, std::string_view input) {
  const std::string tool = GetToolLocation("vara");
  std::error_code code;
  // Checked first so that a missing tool gets a message of its own. Given a code, status reports a
  // failure there instead of throwing.
  if (!std::filesystem::exists(std::filesystem::status(ToPath(tool), code)))
    return Fail("vara doesn't exist").Base(Error(code));

  ProcessOutcome outcome = TRY(Wrap(RunProcess(tool, arguments, input), "failed to start vara"));
  const std::string_view message = TrimSpace(outcome.errors);
  // The exit status alone decides, whatever was printed. Status 2 with nothing on standard error
  // gives "failed to execute vara", with "exit status 2" as its cause.
  if (outcome.exit_code != 0) {
    return Fail("failed to execute vara", outcome.errors.empty() ? "" : ": \n", message)
        .Base(Error(Concat("exit status ", outcome.exit_code)));
  }
  if (!outcome.errors.empty()) LogInfo("<vara message> \n", message);
  return std::move(outcome.output);
}

}  // namespace

Task<Result<std::string>> Run(std::vector<std::string> arguments, std::string input) {
  return OffLoop(
      [arguments = std::move(arguments), input = std::move(input)] { return RunTool(arguments, input); });
}

}  // namespace duvu::platform::ctlcmd
