// The route table: which screen a route name leads to.
#pragma once

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

// A name that is not in the table gives the error page.
std::unique_ptr<Screen> onGenerateRoute(const ScreenContext& context);

}  // namespace tarvikvpn
