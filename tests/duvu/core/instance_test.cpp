#include "duvu/core/instance.h"

#include "duvu/common/async/channel.h"
#include "duvu/common/async/defer.h"
#include "duvu/common/async/mutex.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/retry/retry.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/common/task/task.h"
#include "duvu/core/config.pb.h"
#include "duvu/features/routing/dispatcher.h"
#include "duvu/features/routing/router.h"
#include "duvu/transport/pipe/pipe.h"
#include "tests/support/async_test.h"

namespace duvu::core {
namespace {

using namespace test;
using testing::HasSubstr;

// Any record with a text serves as the settings of the feature below.
using ProbeConfig = common::net::IPOrDomain;
std::string events;

// Named "router" or "dispatcher", it waits for that feature; named "x" or "y", it fails to start and to
// close.
struct Probe : features::Feature {
  static Result<std::shared_ptr<Probe>> New(const Context& ctx, const ProbeConfig& config) {
    auto probe = std::make_shared<Probe>();
    probe->name = config.domain();
    const auto found = [](auto&) -> Result<> {
      events += "found ";
      return {};
    };
    if (probe->name == "router") TRY(ctx.Instance->RequireFeatures<features::routing::Router>(found));
    if (probe->name == "dispatcher") TRY(ctx.Instance->RequireFeatures<features::routing::Dispatcher>(found));
    return probe;
  }
  Result<> Note(std::string_view sign) {
    events += Concat(sign, name, " ");
    return name == "x" || name == "y" ? Result<>(Error(name)) : Result<>();
  }
  Result<> Start() override { return Note("+"); }
  Result<> Close() override { return Note("-"); }
  std::string name;
};

Result<std::unique_ptr<Instance>> NewWith(std::initializer_list<const char*> names) {
  [[maybe_unused]] static const bool registered = (RegisterConfig<ProbeConfig>(Probe::New), true);
  events.clear();
  Config config;
  for (const char* name : names)
    *config.add_app() = TRY(serial::ToTypedMessage(net::NewIPOrDomain(net::DomainAddress(name))));
  return Instance::New(config);
}

TEST(Instance, ResolvesDependenciesWithDefaultFeatures) {
  const auto instance = VALUE_OF(NewWith({"router", "a"}));
  VALUE_OF(instance->Start());
  EXPECT_THAT(ErrorText(instance->Dial({}, net::TCPDestination({}, 1))),
              HasSubstr("Dispatcher is not registered"));
  VALUE_OF(instance->Close());
  EXPECT_EQ(events, "found +router +a -router -a ");
}

TEST(Instance, ClosesWhatItMadeWhenItFails) {
  EXPECT_EQ(ErrorText(NewWith({"a", "dispatcher"})), "core: not all dependency are resolved.");
  EXPECT_EQ(events, "-a -dispatcher ");

  EXPECT_EQ(ErrorText(VALUE_OF(NewWith({"a", "x", "b"}))->Start()), "x");
  EXPECT_EQ(events, "+a +x -a -x -b ");
  EXPECT_EQ(ErrorText(VALUE_OF(NewWith({"x", "y"}))->Close()),
            "core: failed to close all features > core: xy");
}

TEST(Instance, RefusesRecordsThatItCannotUse) {
  EXPECT_THAT(ErrorText(NewWith({"not \xff text"})), HasSubstr("failed to serialize"));
  Config config;
  *config.add_app() = VALUE_OF(serial::ToTypedMessage(common::net::PortList()));
  EXPECT_EQ(ErrorText(Instance::New(config)), "common: *net.PortList is not registered");
}

template <class T>
Task<Result<>> Await(Task<Result<T>> task) {
  CO_TRY(co_await task);
  co_return {};
}

CO_TEST(Instance, EndsTasksThatAreBlockedInEveryKindOfWait) {
  auto instance = CO_VALUE_OF(NewWith({}));
  int alive = 0;
  instance->Tasks().Spawn([&]() -> Task<Result<>> {
    ++alive;
    Defer leave([&] { --alive; });
    const auto listener = CO_TRY(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
    const auto client = CO_TRY(co_await net::Connect(listener->LocalAddr()));
    const auto server = CO_TRY(co_await listener->Accept());
    const auto udp = CO_TRY(net::ListenUdp(net::UDPDestination(net::kLocalHostIP, 0)));
    const auto empty = transport::pipe::New(), full = transport::pipe::New({.SizeLimit = 0});
    CO_TRY(co_await full.Writer->Write(Bytes(1)));
    Mutex mutex;
    const auto lock = CO_TRY(co_await mutex.Lock());
    Channel<int> channel(1);
    ++alive;
    Defer blocked([&] { --alive; });
    co_return co_await task::Run(Await(listener->Accept()), Await(client->ReadMultiBuffer()),
                                 client->Write(Bytes(32 << 20)), Await(udp->Receive()),
                                 Await(empty.Reader->ReadMultiBufferTimeout(1h)),
                                 full.Writer->Write(Bytes(1)), Await(mutex.Lock()), Await(channel.Receive()),
                                 retry::Timed(2, 1h).On([] { return Await(net::Resolve("")); }));
  });
  CO_ASSERT(co_await Eventually([&] { return alive == 2; }));
  co_await Settle();
  instance.reset();
  EXPECT_EQ(alive, 0);
  co_await Settle();
}

}  // namespace
}  // namespace duvu::core
