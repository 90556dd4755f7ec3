// One side's hold on a connection between an inbound and an outbound.
#pragma once

#include <memory>

#include "duvu/common/buf/io.h"

namespace duvu::transport {

struct Link {
  // Ends both directions abruptly.
  void Interrupt() const {
    Reader->Interrupt();
    Writer->Interrupt();
  }

  // What the other side writes, and what it reads.
  std::shared_ptr<buf::Reader> Reader;
  std::shared_ptr<buf::Writer> Writer;
};

}  // namespace duvu::transport
