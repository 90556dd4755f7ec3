#include "client/tarvikvpn/models/fingerprint.h"

namespace tarvikvpn {

json::object Fingerprint::toMap() const {
  return {{"productId", productId},
          {"platform", jsonString(platform)},
          {"channel", jsonString(channel)},
          {"deviceId", jsonString(deviceId)},
          {"deviceModel", jsonString(deviceModel)},
          {"deviceOs", jsonString(deviceOs)},
          {"timezone", timezone},
          {"lang", jsonString(lang)},
          {"ver", ver}};
}

}  // namespace tarvikvpn
