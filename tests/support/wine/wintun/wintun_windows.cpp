// Wine has no adapter driver, so the engine's Windows adapter code is tried against this library of the same
// name and functions. An adapter is a file that the stand-in netsh reads; a session is two queues: the
// packets that a test puts in for the engine to receive, and those that the engine sent, which the test takes
// out.

#include <windows.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/support/wine/standin_state.h"

namespace {

using Packet = std::vector<BYTE>;

struct Session {
  // Set while there is something to receive, as the driver's is.
  HANDLE readable = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::mutex mutex;
  std::deque<Packet> incoming;
  std::vector<std::unique_ptr<Packet>> lent;
  std::vector<std::unique_ptr<Packet>> allocated;
  std::deque<Packet> sent;
};

struct Adapter {
  std::wstring name;
};

// The tests make one session at a time.
Session* current = nullptr;

std::unique_ptr<Packet> TakeOut(std::vector<std::unique_ptr<Packet>>& packets, const BYTE* data) {
  const auto found =
      std::ranges::find_if(packets, [&](const auto& packet) { return packet->data() == data; });
  if (found == packets.end()) return nullptr;
  auto packet = std::move(*found);
  packets.erase(found);
  return packet;
}

}  // namespace

extern "C" {

__declspec(dllexport) void* WINAPI WintunCreateAdapter(const wchar_t* name, const wchar_t*, const GUID*) {
  if (!standin::WriteState("adapter", standin::Utf8(name))) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  return new Adapter{name};
}

__declspec(dllexport) void WINAPI WintunCloseAdapter(void* adapter) {
  standin::RemoveState("adapter");
  delete static_cast<Adapter*>(adapter);
}

__declspec(dllexport) void* WINAPI WintunStartSession(void*, DWORD capacity) {
  if (capacity < 0x20000 || capacity > 0x4000000 || (capacity & (capacity - 1))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return current = new Session;
}

__declspec(dllexport) void WINAPI WintunEndSession(void* session) {
  auto* const ended = static_cast<Session*>(session);
  if (ended == current) current = nullptr;
  CloseHandle(ended->readable);
  delete ended;
}

__declspec(dllexport) HANDLE WINAPI WintunGetReadWaitEvent(void* session) {
  return static_cast<Session*>(session)->readable;
}

__declspec(dllexport) BYTE* WINAPI WintunReceivePacket(void* opaque, DWORD* size) {
  auto& session = *static_cast<Session*>(opaque);
  const std::lock_guard lock(session.mutex);
  if (session.incoming.empty()) {
    ResetEvent(session.readable);
    SetLastError(ERROR_NO_MORE_ITEMS);
    return nullptr;
  }
  auto& packet = session.lent.emplace_back(std::make_unique<Packet>(std::move(session.incoming.front())));
  session.incoming.pop_front();
  *size = static_cast<DWORD>(packet->size());
  return packet->data();
}

__declspec(dllexport) void WINAPI WintunReleaseReceivePacket(void* opaque, const BYTE* packet) {
  auto& session = *static_cast<Session*>(opaque);
  const std::lock_guard lock(session.mutex);
  TakeOut(session.lent, packet);
}

__declspec(dllexport) BYTE* WINAPI WintunAllocateSendPacket(void* opaque, DWORD size) {
  auto& session = *static_cast<Session*>(opaque);
  const std::lock_guard lock(session.mutex);
  return session.allocated.emplace_back(std::make_unique<Packet>(size))->data();
}

__declspec(dllexport) void WINAPI WintunSendPacket(void* opaque, const BYTE* packet) {
  auto& session = *static_cast<Session*>(opaque);
  const std::lock_guard lock(session.mutex);
  if (auto sent = TakeOut(session.allocated, packet)) session.sent.push_back(std::move(*sent));
}

// For the tests: a packet that the system sends to the adapter.
__declspec(dllexport) BOOL StandinInject(const BYTE* packet, DWORD size) {
  if (!current) return FALSE;
  const std::lock_guard lock(current->mutex);
  current->incoming.emplace_back(packet, packet + size);
  SetEvent(current->readable);
  return TRUE;
}

// For the tests: the oldest packet that the engine sent, copied out; its size, or -1 when there is none.
__declspec(dllexport) int StandinTakeSent(BYTE* out, DWORD capacity) {
  if (!current) return -1;
  const std::lock_guard lock(current->mutex);
  if (current->sent.empty()) return -1;
  Packet packet = std::move(current->sent.front());
  current->sent.pop_front();
  std::copy_n(packet.begin(), std::min<size_t>(packet.size(), capacity), out);
  return static_cast<int>(packet.size());
}

// For the tests: how many packets the engine holds that it has not given back.
__declspec(dllexport) int StandinLent() {
  if (!current) return -1;
  const std::lock_guard lock(current->mutex);
  return static_cast<int>(current->lent.size());
}

}  // extern "C"
