#include "ostrel_sdk/ostrel-win-sdk/tun/network_tools.h"

#include "duvu/common/async/off_loop.h"
#include "duvu/common/platform/process/process.h"
#include "duvu/common/text/strings.h"

namespace ostrel {

Task<Result<std::string>> ExecCommand(Command command) {
  return OffLoop([command = std::move(command)]() -> Result<std::string> {
    const platform::ProcessOutcome outcome =
        TRY(platform::RunProcess(SystemToolPath(command.front()), {command.begin() + 1, command.end()}));
    std::string said = outcome.output + outcome.errors;
    if (outcome.exit_code == 0) return said;
    // What the tool said is the only clue to why it failed.
    const std::string_view told = TrimSpace(said);
    if (told.empty()) return Fail("exit status ", outcome.exit_code);
    return Fail("exit status ", outcome.exit_code, ": ", told);
  });
}

Task<Result<DefaultRoute>> GetLocalIpAndGateway() { return SystemNetworkTools().FindDefaultRoute(); }

}  // namespace ostrel
