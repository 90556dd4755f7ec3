#include "client/tarvikvpn/screens/home/native_ad_layout.h"

namespace tarvikvpn {

const AdViewLayout& nativeAdLayout() {
  static const AdViewLayout layout{
      {.name = "parent", .width = 0, .height = 0, .backgroundColor = "#FFFFFF"},
      {.name = "appIcon", .width = 50, .height = 50, .x = 10, .y = 40, .backgroundColor = "clearColor"},
      {.name = "title", .width = -190, .height = 20, .x = 70, .y = 40, .textSize = 15},
      {.name = "desc", .width = -190, .height = 20, .x = 70, .y = 70, .textSize = 15},
      {.name = "cta",
       .width = 100,
       .height = 50,
       .x = -110,
       .y = 40,
       .textSize = 15,
       .textColor = "#FFFFFF",
       .backgroundColor = "#2095F1"},
      {.name = "mainImage", .width = -20, .height = 0, .x = 10, .y = 100, .backgroundColor = "#00000000"},
      {.name = "adLogo", .width = 20, .height = 10, .x = 10, .y = 10, .backgroundColor = "#00000000"},
      {.name = "elementsView",
       .width = 0,
       .height = 25,
       .x = 0,
       .y = 315,
       .textSize = 12,
       .textColor = "#FFFFFF",
       .backgroundColor = "#7F000000"},
  };
  return layout;
}

}  // namespace tarvikvpn
