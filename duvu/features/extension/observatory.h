// Watches the health of outbounds, for the balancers and the management service.
#pragma once

#include "duvu/features/feature.h"

namespace duvu::features::extension {

class Observatory : public Feature {
 public:
  // An ObservationResult record.
  virtual Result<std::unique_ptr<google::protobuf::Message>> GetObservation() = 0;
};

}  // namespace duvu::features::extension
