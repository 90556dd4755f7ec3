// Makes everything that the core is built with available to configurations.
#pragma once

namespace duvu {

// To be called before the first instance is made. Further calls do nothing.
void RegisterAll();

}  // namespace duvu
