// A whole core inside the test's process, made from the text of a configuration.
#pragma once

#include "duvu/core/instance.h"

namespace duvu::test {

// Created, but not started. For a test that adds features or handlers of its own.
Result<std::unique_ptr<core::Instance>> NewInstance(std::string_view json);
Result<std::unique_ptr<core::Instance>> StartInstance(std::string_view json);

// Where a running inbound listens on loopback. One whose "port" is the text "0" lets the system choose.
net::Destination InboundAddress(const core::Instance& instance, const std::string& tag,
                                net::Network network = net::Network::TCP);

}  // namespace duvu::test
