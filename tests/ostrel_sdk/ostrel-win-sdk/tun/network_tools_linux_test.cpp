// The system's shell stands in for the network tools.

#include "ostrel_sdk/ostrel-win-sdk/tun/network_tools.h"
#include "tests/support/async_test.h"

namespace ostrel {
namespace {

using test::ErrorText;

CO_TEST(ExecCommand, AFailureCarriesWhatTheToolWrote) {
  // Output and errors are both collected.
  EXPECT_EQ(CO_VALUE_OF(co_await ExecCommand({"sh", "-c", "echo done; echo noted >&2"})), "done\nnoted\n");
  const auto failed = co_await ExecCommand({"sh", "-c", "echo The object already exists. >&2; exit 1"});
  // The closing line break is cut from the tool's text.
  EXPECT_EQ(ErrorText(failed), "exit status 1: The object already exists.");
  // The tool wrote only a line break, which leaves nothing to quote, so the colon goes too.
  EXPECT_EQ(ErrorText(co_await ExecCommand({"sh", "-c", "echo; exit 2"})), "exit status 2");
}

}  // namespace
}  // namespace ostrel
