// The log service: for as long as it exists, the process's log records go to its access log and its error
// log.
#pragma once

#include <optional>

#include "duvu/common/log/log.h"
#include "duvu/features/feature.h"

namespace duvu::app::log {

class Config;

class Service final : public features::Feature {
 public:
  static Result<std::shared_ptr<Service>> New(const Config& config);

  // Opens both logs anew, as after their files were rotated. A failure leaves the old ones in use.
  Result<> Restart();

 private:
  class Sorter;

  std::shared_ptr<const Config> config_;
  std::shared_ptr<Sorter> sorter_;
  std::optional<duvu::log::Registration> registration_;
};

void Register();

}  // namespace duvu::app::log
