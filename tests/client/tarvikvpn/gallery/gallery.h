// Puts every screen and dialog on the stage, in both languages. That none of them warns is the test; with
// TARVIK_PICTURES set, each is also saved in that folder as NAME.LANGUAGE.png.
//
// Add scenes with INSTANTIATE_TEST_SUITE_P(Topic, Gallery, ::testing::ValuesIn(kScenes), nameOf).
#pragma once

#include "tests/client/tarvikvpn/ui/stage.h"

namespace tarvikvpn::testing {

struct Scene {
  const char* name;
  // The stage is signed in, and shows no screen yet.
  void (*arrange)(Stage& stage);
};

class Gallery : public ::testing::TestWithParam<Scene> {};

inline std::string nameOf(const ::testing::TestParamInfo<Scene>& scene) { return scene.param.name; }
inline void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

}  // namespace tarvikvpn::testing
