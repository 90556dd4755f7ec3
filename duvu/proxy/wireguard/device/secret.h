// Key material that erases itself, so that forgetting a key really forgets it.
#pragma once

#include "duvu/common/crypto/wipe.h"
#include "duvu/proxy/wireguard/device/messages.h"

namespace duvu::proxy::wireguard::device {

struct Secret : Key {
  Secret(const Key& key = {}) : Key(key) {}
  Secret(const Secret&) = default;
  Secret& operator=(const Secret&) = default;
  ~Secret() { crypto::Wipe(*this); }
};

}  // namespace duvu::proxy::wireguard::device
