// Where the ad plug-in draws the parts of the home screen's native ad. The view itself takes no room on the
// screen, and does not follow the ad's height.
#pragma once

#include "client/tarvikvpn/host/ad_plugin.h"

namespace tarvikvpn {

const AdViewLayout& nativeAdLayout();

}  // namespace tarvikvpn
