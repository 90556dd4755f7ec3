// The Windows adapter against the stand-in driver that lies beside the tests (tests/support/wine/wintun).

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "ostrel_sdk/ostrel-win-sdk/tun/tun_device.h"
#include "tests/support/async_test.h"
#include "tests/support/temp_dir.h"

namespace ostrel {
namespace {

// What only the stand-in has: the system's side of the adapter.
struct SystemSide {
  template <class Function>
  static Function* Find(const char* name) {
    // GetModuleHandleW finds a library that is already loaded and does not load it or keep it
    // loaded. A SystemSide must therefore be made after the device is opened and used before it is
    // closed.
    return reinterpret_cast<Function*>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"wintun.dll"), name)));
  }

  void Send(std::string_view packet) { inject(reinterpret_cast<const BYTE*>(packet.data()), packet.size()); }

  std::string Receive() {
    std::string packet(TunDevice::kMtu, '\0');
    const int size = take(reinterpret_cast<BYTE*>(packet.data()), packet.size());
    // A negative size means that nothing was sent. It is raised to zero for the resize and then
    // reported as "nothing", which tells it from an empty packet.
    packet.resize(std::max(size, 0));
    return size < 0 ? "nothing" : packet;
  }

  BOOL (*inject)(const BYTE*, DWORD) = Find<BOOL(const BYTE*, DWORD)>("StandinInject");
  int (*take)(BYTE*, DWORD) = Find<int(BYTE*, DWORD)>("StandinTakeSent");
  int (*lent)() = Find<int()>("StandinLent");
};

struct WindowsAdapter : testing::Test {
  // The variable is set for the whole process, so the destructor removes it before the folder
  // goes.
  WindowsAdapter() { SetEnvironmentVariableW(L"TARVIK_STANDIN_NETWORK", folder.Path().c_str()); }
  ~WindowsAdapter() override { SetEnvironmentVariableW(L"TARVIK_STANDIN_NETWORK", nullptr); }

  std::string AdapterName() {
    std::ifstream file(folder.Path() / "adapter", std::ios::binary);
    return file ? std::string(std::istreambuf_iterator<char>(file), {}) : "none";
  }

  // An empty text means that no packet was waiting, which is not an error.
  static std::string Text(const Result<ByteView>& packet) {
    if (!packet) return packet.error().String();
    return {reinterpret_cast<const char*>(packet->data()), packet->size()};
  }

  TempDir folder;
};

CO_TEST_F(WindowsAdapter, CarriesPacketsBothWaysAndGoesAwayOnClose) {
  // Letters outside ASCII show that the name survives the way to the driver and back as UTF-8.
  auto device = CO_VALUE_OF(co_await OpenTunDevice("Tünel ۱"));
  EXPECT_EQ(AdapterName(), "Tünel ۱");
  SystemSide system;
  CO_ASSERT(system.inject && system.take && system.lent);
  EXPECT_EQ(Text(device->Read()), "");

  bool woke = false;
  TaskGroup reader;
  reader.Spawn([&]() -> Task<> {
    (void)co_await device->WaitReadable();
    woke = true;
  });
  // Lets the reader reach its wait first, so that the wake-up is tested and not a packet that was
  // already there.
  co_await test::Settle();
  EXPECT_FALSE(woke);
  system.Send("first");
  system.Send("second");
  EXPECT_TRUE(co_await test::Eventually([&] { return woke; }));

  // Each packet is the driver's until the next read gives it back.
  EXPECT_EQ(Text(device->Read()), "first");
  EXPECT_EQ(system.lent(), 1);
  EXPECT_EQ(Text(device->Read()), "second");
  EXPECT_EQ(system.lent(), 1);
  EXPECT_EQ(Text(device->Read()), "");
  // A read that finds nothing still gives back the packet before it.
  EXPECT_EQ(system.lent(), 0);

  // The length of 5 leaves out the literal's closing zero.
  device->Write(ByteView(reinterpret_cast<const uint8_t*>("reply"), 5));
  EXPECT_EQ(system.Receive(), "reply");
  EXPECT_EQ(system.Receive(), "nothing");

  EXPECT_EQ(test::ErrorText(co_await device->Close()), "ok");
  EXPECT_EQ(AdapterName(), "none");
}

CO_TEST_F(WindowsAdapter, ADriverThatRefusesTheAdapterIsAFailure) {
  SetEnvironmentVariableW(L"TARVIK_STANDIN_NETWORK", nullptr);
  EXPECT_EQ(test::ErrorText(co_await OpenTunDevice("OstrelXTun")),
            std::system_category().message(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace ostrel
