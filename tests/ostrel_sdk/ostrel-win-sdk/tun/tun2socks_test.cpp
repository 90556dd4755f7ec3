// The service with Windows' tools, which are scripted here. Linux' run for real in tests/e2e.

#include "ostrel_sdk/ostrel-win-sdk/tun/tun2socks.h"

#include <ranges>

#include "duvu/common/text/strings.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/netsh_tools.h"
#include "tests/support/async_test.h"

namespace ostrel {
namespace {

using test::ErrorText;
using testing::IsEmpty;
using Options = Tun2SocksStartOptions;

// Commands are written as RunTool records them, with bars between the arguments, which shows that
// "My Tun" is passed as one argument in spite of its space. The same strings are the keys of the
// scripted answers.
const std::string kList = "netsh|interface|show|interface";
const std::string kSetAddress =
    "netsh|interface|ipv4|set|address|My Tun|static|10.0.86.10|255.255.255.0|10.0.86.1|3";
const std::string kAddDns = "netsh|interface|ipv4|add|dns|My Tun|1.1.1.1";
const std::string kSetMtu = "netsh|interface|ipv4|set|subinterface|My Tun|mtu=9000|store=active";
const std::string kShowAddress = "netsh|interface|ipv4|show|address|My Tun";
const std::string kShowDns = "netsh|interface|ipv4|show|dns|My Tun";
const std::string kDelete = "route|delete|0.0.0.0|10.0.86.1";
const std::string kAddAddress6 = "netsh|interface|ipv6|add|address|My Tun|fd4c:9e1f:7b62::10/64|store=active";
// The two halves together cover all IPv6 addresses. Each is more specific than a default route of
// ::/0 and so wins over it without replacing it.
const std::string kAddLowHalf = "netsh|interface|ipv6|add|route|::/1|My Tun|store=active";
const std::string kAddHighHalf = "netsh|interface|ipv6|add|route|8000::/1|My Tun|store=active";
// The order counts, as the tests compare whole lists: the IPv4 route goes first, and the IPv6
// address after the routes.
const std::vector<std::string> kRemoval = {kDelete, "netsh|interface|ipv6|delete|route|::/1|My Tun",
                                           "netsh|interface|ipv6|delete|route|8000::/1|My Tun",
                                           "netsh|interface|ipv6|delete|address|My Tun|fd4c:9e1f:7b62::10"};
// A start in which each tool succeeds at once. The two queries at the end are the verification,
// which is repeated when its answer does not fit.
const std::vector<std::string> kBringUp = {kList,       kSetAddress,  kAddDns,      kSetMtu, kAddAddress6,
                                           kAddLowHalf, kAddHighHalf, kShowAddress, kShowDns};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// It cannot even be closed, which must not keep its route from being deleted.
struct SilentDevice final : TunDevice {
  Result<ByteView> Read() override { return ByteView(); }
  // Nothing ever wakes this queue, so a reader of the device sleeps until it is cancelled.
  Waiter WaitReadable() override { return never.Wait(); }
  void Write(ByteView) override {}
  Task<Result<>> Close() override { co_return Fail("stuck"); }
  WaitQueue never;
};

struct TunService : testing::Test {
  Task<Result<std::string>> RunTool(Command command) {
    // A command without a scripted answer succeeds with empty output, because the lookup creates a
    // default result. Tests therefore script only failures and the queries whose text is read.
    co_return answers[commands.emplace_back(Join(command, "|"))];
  }

  Task<Result<std::unique_ptr<TunDevice>>> Open(std::string) {
    if (!has_driver) co_return Fail("no driver");
    co_return std::make_unique<SilentDevice>();
  }

  // Clears the record, so that it holds what this start and later calls ran. The start runs beside
  // a clock that is moved on by a minute, which covers its waits between attempts. One that has
  // not finished by then leaves the outcome empty.
  Task<std::string> Start(Options given) {
    commands.clear();
    std::string outcome;
    TaskGroup group;
    group.Spawn([&]() -> Task<> { outcome = ErrorText(co_await service.Start(given)); });
    co_await test::AdvanceClock(1min);
    co_return outcome;
  }

  const Options options{"My Tun", "10.0.86.10", "1.1.1.1", "10.0.86.1", 1080, "error"};
  bool has_driver = true;
  std::vector<std::string> commands;
  std::map<std::string, Result<std::string>> answers{{kList, "Enabled  Connected  Dedicated  My Tun\r\n"},
                                                     {kShowAddress, "IP Address: 10.0.86.10\r\n"},
                                                     {kShowDns, "DNS Servers: 1.1.1.1\r\n"}};
  NetshTools tools{std::bind_front(&TunService::RunTool, this)};
  // Declared after the record and the answers, and so destroyed before them, since its tools and
  // its opener call back into this fixture.
  Tun2Socks service{"Tun2Socks", tools, std::bind_front(&TunService::Open, this)};
};

CO_TEST_F(TunService, StartsOnceAndStopsOnce) {
  EXPECT_EQ(co_await Start(options), "ok");
  EXPECT_EQ(commands, kBringUp);
  Options other = options;
  other.tunGateway = "10.0.0.1";
  EXPECT_EQ(co_await Start(other), "proxy service is running");
  co_await service.Stop();
  co_await service.Stop();
  EXPECT_EQ(commands, kRemoval);
}

CO_TEST_F(TunService, AStopWaitsForTheStart) {
  TaskGroup calls;
  calls.Spawn(service.Start(options));
  calls.Spawn(service.Stop());
  co_await test::AdvanceClock(1s);
  // The stop comes while the start is under way. It must not cut in: the whole bring-up is
  // recorded first, and then the whole removal.
  EXPECT_EQ(commands, Then(kBringUp, kRemoval));
  EXPECT_FALSE(service.IsRunning());
}

CO_TEST_F(TunService, RefusesValuesThatAToolCouldMisread) {
  // Each case spoils one field of otherwise good options. Among them are a shell's special
  // characters, an address that lacks a part, an IPv4 address in IPv6 form, a second word after an
  // address and a host name.
  const std::pair<std::string Options::*, const char*> texts[] = {{&Options::tunName, ""},
                                                                  {&Options::tunName, "a & calc"},
                                                                  {&Options::tunName, "a\"b"},
                                                                  {&Options::tunIp, "10.0.86"},
                                                                  {&Options::tunIp, "::ffff:1.2.3.4"},
                                                                  {&Options::tunDns, "1.1.1.1 x"},
                                                                  {&Options::tunGateway, "router"},
                                                                  {&Options::logLevel, ""}};
  for (const auto& [member, text] : texts) {
    Options bad = options;
    bad.*member = text;
    EXPECT_EQ(co_await Start(bad), "invalid options") << text;
  }
  // The values just outside the range of 1 to 65535, and a negative one.
  for (const int64_t port : {0, -1, 65536}) {
    Options bad = options;
    bad.socksPort = port;
    EXPECT_EQ(co_await Start(bad), "invalid options");
  }
}

CO_TEST_F(TunService, AFailedStartDeletesItsRouteAndCanBeRepeated) {
  // The queries are repeated until they give up, the list after 16 attempts and the verification
  // after 41. A failure to add the DNS server ends the start at once.
  const struct {
    std::string command;
    Result<std::string> answer;
    std::string error;
    int times_run;
  } cases[] = {{kList, "Ethernet", "tun device init failed", 16},
               {kAddDns, std::unexpected(Error("exit status 1")), "exit status 1", 1},
               {kShowDns, "None", "tun device config failed", 41}};
  for (const auto& [command, answer, error, times_run] : cases) {
    // The good answer is kept and put back, so that each case fails at its own command only. For
    // kAddDns, which has no script, it is the empty success.
    const auto good = std::exchange(answers[command], answer);
    EXPECT_EQ(co_await Start(options), error);
    EXPECT_EQ(std::ranges::count(commands, command), times_run);
    // The removal comes last in each case, even when the adapter never appeared in the list and no
    // address had been set.
    EXPECT_TRUE(std::ranges::equal(commands | std::views::drop(commands.size() - kRemoval.size()), kRemoval));
    answers[command] = good;
  }

  has_driver = false;
  EXPECT_EQ(co_await Start(options), "create tun device failed > no driver");
  // Without a device there is nothing to set or remove, so no tool is run.
  EXPECT_THAT(commands, IsEmpty());
  has_driver = true;
  EXPECT_EQ(co_await Start(options), "ok");
}

// Only the DNS server's outcome counts, and only the verification tells whether the address took. A system
// without IPv6 refuses its settings, which the log tells, as IPv6 then goes its ordinary way.
CO_TEST_F(TunService, EverySettingIsTriedAndTheVerificationDecides) {
  const struct {
    const std::string& command;
    bool logged;
  } cases[] = {{kSetAddress, false}, {kSetMtu, false}, {kAddAddress6, true}, {kAddLowHalf, true}};
  for (const auto& [failing, logged] : cases) {
    answers[failing] = std::unexpected(Error("exit status 1"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(co_await Start(options), "ok") << failing;
    const bool told = testing::internal::GetCapturedStderr().contains(
        "Tun2Socks.Start() ipv6 not routed into the tun device, error:\"exit status 1\"");
    EXPECT_EQ(told, logged) << failing;
    // The failed command is followed by all the others, including the second IPv6 half after the
    // first was refused.
    EXPECT_EQ(commands, kBringUp);
    co_await service.Stop();
    // Removing the script makes the command succeed again, as it had none before.
    answers.erase(failing);
  }
  answers[kSetAddress] = std::unexpected(Error("exit status 1"));
  answers[kShowAddress] = "DHCP enabled: Yes\r\n";
  EXPECT_EQ(co_await Start(options), "tun device config failed");
  // While the verification is repeated, the settings are not: the DNS server is added only once.
  EXPECT_EQ(std::ranges::count(commands, kAddDns), 1);
}

CO_TEST_F(TunService, TheDefaultRouteIsTheFirstWithTheLowestMetric) {
  const std::string unusable =
      "Netzwerkziel \x81\xff\r\n"
      "          0.0.0.0          0.0.0.0         On-link       10.8.0.2      1\r\n"
      "         10.0.0.0          0.0.0.0        10.1.0.1       10.1.0.2      1\r\n"
      "          0.0.0.0          0.0.0.0        10.2.0.1       10.2.0.2   99999999999999999999\r\n"
      "          0.0.0.0          0.0.0.0        10.3.0.1       2\r\n";
  answers["route|print|-4"] = unusable;
  EXPECT_EQ(ErrorText(co_await tools.FindDefaultRoute()), "not found");

  answers["route|print|-4"] = unusable +
                              "          0.0.0.0          0.0.0.0     192.168.1.1    192.168.1.7     35\r\n"
                              "          0.0.0.0          0.0.0.0     192.168.2.1    192.168.2.7     25\r\n"
                              "          0.0.0.0          0.0.0.0     192.168.3.1    192.168.3.7     25";
  // 25 beats 35, and of the two rows with 25 the earlier wins. The result names the interface's
  // address first and then the gateway, the reverse of the table's order.
  EXPECT_EQ(CO_VALUE_OF(co_await tools.FindDefaultRoute()), DefaultRoute("192.168.2.7", "192.168.2.1"));
}

}  // namespace
}  // namespace ostrel
