#include "duvu/features/feature.h"

#include "duvu/common/log/log.h"

namespace duvu::features {

void PrintDeprecatedFeatureWarning(std::string_view name) {
  LogInfo(
      "You are using a deprecated feature: ", name,
      ". Please update your config file with latest configuration format, or update your client software.");
}

}  // namespace duvu::features
