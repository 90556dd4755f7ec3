// A network adapter whose packets come to this process. It exists as long as this object.
#pragma once

#include <memory>
#include <string>

#include "duvu/common/async/wait.h"
#include "duvu/common/net/address.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

class TunDevice {
 public:
  static constexpr size_t kMtu = 9000;

  virtual ~TunDevice() = default;

  // The next packet, good until the next call; empty when there is none now.
  virtual Result<ByteView> Read() = 0;
  // After an empty read.
  virtual Waiter WaitReadable() = 0;
  // A packet that the system has no room for is lost.
  virtual void Write(ByteView packet) = 0;
  // Removes the adapter without holding up the loop, as destroying it might. Nothing else may follow.
  virtual Task<Result<>> Close() = 0;
};

Task<Result<std::unique_ptr<TunDevice>>> OpenTunDevice(std::string name);

}  // namespace ostrel
