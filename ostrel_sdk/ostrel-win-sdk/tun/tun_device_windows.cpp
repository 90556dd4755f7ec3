#include <boost/asio/windows/object_handle.hpp>

#include "duvu/common/async/asio.h"
#include "duvu/common/async/off_loop.h"
#include "duvu/common/platform/file/wide_windows.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/tun_device.h"

namespace ostrel {
namespace {

constexpr DWORD kRingBytes = 8 << 20;

Error LastError() { return Error(std::error_code(static_cast<int>(GetLastError()), std::system_category())); }

// The functions of wintun.dll that we call. Adapters and sessions are opaque.
struct Driver {
  void*(WINAPI* CreateAdapter)(const wchar_t* name, const wchar_t* type, const GUID* guid);
  void(WINAPI* CloseAdapter)(void* adapter);
  void*(WINAPI* StartSession)(void* adapter, DWORD capacity);
  void(WINAPI* EndSession)(void* session);
  HANDLE(WINAPI* GetReadWaitEvent)(void* session);
  BYTE*(WINAPI* ReceivePacket)(void* session, DWORD* size);
  void(WINAPI* ReleaseReceivePacket)(void* session, const BYTE* packet);
  BYTE*(WINAPI* AllocateSendPacket)(void* session, DWORD size);
  void(WINAPI* SendPacket)(void* session, const BYTE* packet);
};

template <class Function>
Result<> Find(HMODULE library, const char* name, Function*& function) {
  function = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  if (!function) return Fail("wintun.dll has no ", name);
  return {};
}

// Never from the working directory or the PATH, where anyone might have put one. It stays loaded.
Result<Driver> LoadDriver() {
  const HMODULE library = LoadLibraryExW(L"wintun.dll", nullptr,
                                         LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library && GetLastError() == ERROR_MOD_NOT_FOUND)
    return Fail("wintun.dll is missing: it belongs beside the engine's program");
  if (!library) return Wrap<Driver>(LastError(), "load wintun.dll");
  Driver driver;
  TRY(Find(library, "WintunCreateAdapter", driver.CreateAdapter));
  TRY(Find(library, "WintunCloseAdapter", driver.CloseAdapter));
  TRY(Find(library, "WintunStartSession", driver.StartSession));
  TRY(Find(library, "WintunEndSession", driver.EndSession));
  TRY(Find(library, "WintunGetReadWaitEvent", driver.GetReadWaitEvent));
  TRY(Find(library, "WintunReceivePacket", driver.ReceivePacket));
  TRY(Find(library, "WintunReleaseReceivePacket", driver.ReleaseReceivePacket));
  TRY(Find(library, "WintunAllocateSendPacket", driver.AllocateSendPacket));
  TRY(Find(library, "WintunSendPacket", driver.SendPacket));
  return driver;
}

// Making and removing one can take seconds.
struct Adapter {
  ~Adapter() {
    if (session) driver.EndSession(session);
    if (handle) driver.CloseAdapter(handle);
  }

  Driver driver;
  void* handle = nullptr;
  void* session = nullptr;
};

Result<std::unique_ptr<Adapter>> CreateAdapter(const std::wstring& name) {
  auto adapter = std::make_unique<Adapter>();
  adapter->driver = TRY(LoadDriver());
  adapter->handle = adapter->driver.CreateAdapter(name.c_str(), L"Ostrel", nullptr);
  if (!adapter->handle) return LastError();
  adapter->session = adapter->driver.StartSession(adapter->handle, kRingBytes);
  if (!adapter->session) return LastError();
  return adapter;
}

class WindowsTun final : public TunDevice {
 public:
  WindowsTun(std::unique_ptr<Adapter> adapter, HANDLE event)
      : adapter_(std::move(adapter)), event_(IoContext(), event) {}

  Result<ByteView> Read() override {
    if (held_) adapter_->driver.ReleaseReceivePacket(adapter_->session, held_);
    DWORD size = 0;
    held_ = adapter_->driver.ReceivePacket(adapter_->session, &size);
    if (held_) return ByteView(held_, size);
    if (GetLastError() != ERROR_NO_MORE_ITEMS) return LastError();
    return ByteView();
  }

  Waiter WaitReadable() override {
    event_.async_wait([readable = readable_](boost::system::error_code) { readable->WakeAll(); });
    return readable_->Wait();
  }

  void Write(ByteView packet) override {
    const auto size = static_cast<DWORD>(packet.size());
    BYTE* const slot = adapter_->driver.AllocateSendPacket(adapter_->session, size);
    if (!slot) return;
    std::ranges::copy(packet, slot);
    adapter_->driver.SendPacket(adapter_->session, slot);
  }

  Task<Result<>> Close() override {
    boost::system::error_code ignored;
    event_.close(ignored);
    return OffLoop([adapter = std::move(adapter_)]() mutable -> Result<> {
      adapter.reset();
      return {};
    });
  }

 private:
  std::unique_ptr<Adapter> adapter_;
  boost::asio::windows::object_handle event_;
  std::shared_ptr<WaitQueue> readable_ = std::make_shared<WaitQueue>();
  const BYTE* held_ = nullptr;
};

}  // namespace

Task<Result<std::unique_ptr<TunDevice>>> OpenTunDevice(std::string name) {
  auto adapter = CO_TRY(co_await OffLoop([wide = platform::ToWide(name)] { return CreateAdapter(wide); }));
  // The event is the session's, and Asio closes what it is given.
  const HANDLE process = GetCurrentProcess();
  HANDLE event;
  if (!DuplicateHandle(process, adapter->driver.GetReadWaitEvent(adapter->session), process, &event, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    co_return LastError();
  }
  co_return std::make_unique<WindowsTun>(std::move(adapter), event);
}

}  // namespace ostrel
