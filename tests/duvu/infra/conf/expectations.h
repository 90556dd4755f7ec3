// Tables of configuration texts, each with what its records or its error must read like.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <gmock/gmock.h>

#include "duvu/infra/conf/serial/loader.h"

namespace duvu::infra::conf {

// The records on one line, with typed messages opened; or "error: ", the messages without their paths,
// and a "$" for the end.
std::string Show(const Result<core::Config>& config);

struct Case {
  std::string_view json;
  std::string_view
      expected;  // A part of what Show gives. Only one that begins with "error: " matches a failure.
};

// Each text takes the place of the "$" in the frame. In both, ' stands for ".
void ExpectEach(std::string_view frame, std::initializer_list<Case> cases);

std::string Load(std::string json);

}  // namespace duvu::infra::conf
