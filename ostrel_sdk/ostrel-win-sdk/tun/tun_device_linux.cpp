#include <boost/asio/posix/stream_descriptor.hpp>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "duvu/common/async/asio.h"
#include "duvu/common/async/off_loop.h"
#include "duvu/common/net/socket/readiness.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/tun_device.h"

namespace ostrel {
namespace {

using Descriptor = boost::asio::posix::stream_descriptor;

Error LastError() { return Error(std::error_code(errno, std::generic_category())); }

class LinuxTun final : public TunDevice {
 public:
  explicit LinuxTun(int descriptor) : descriptor_(IoContext(), descriptor) {}

  Result<ByteView> Read() override {
    const ssize_t size = read(descriptor_.native_handle(), packet_.data(), packet_.size());
    if (size < 0 && errno != EAGAIN && errno != EINTR) return LastError();
    return ByteView(packet_).first(std::max<ssize_t>(size, 0));
  }

  Waiter WaitReadable() override { return readable_.Wait(descriptor_, Descriptor::wait_read); }

  void Write(ByteView packet) override {
    std::ignore = write(descriptor_.native_handle(), packet.data(), packet.size());
  }

  Task<Result<>> Close() override {
    return OffLoop([descriptor = descriptor_.release()]() -> Result<> {
      if (close(descriptor) != 0) return LastError();
      return {};
    });
  }

 private:
  Descriptor descriptor_;
  net::Readiness readable_;
  Bytes packet_ = Bytes(65535);
};

}  // namespace

Task<Result<std::unique_ptr<TunDevice>>> OpenTunDevice(std::string name) {
  ifreq request{};
  if (name.size() >= sizeof request.ifr_name) co_return Fail("the name is too long");
  name.copy(request.ifr_name, name.size());
  request.ifr_flags = static_cast<short>(IFF_TUN | IFF_NO_PI | IFF_TUN_EXCL);

  const int descriptor = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) co_return Fail("open /dev/net/tun").Base(LastError());
  // The loop gets the descriptor only afterwards: one without an adapter would never wake it.
  if (ioctl(descriptor, TUNSETIFF, &request) != 0) {
    const Error failure = LastError();
    close(descriptor);
    co_return failure;
  }
  co_return std::make_unique<LinuxTun>(descriptor);
}

}  // namespace ostrel
