// Paths of the app's pictures.
#pragma once

#include <QString>

namespace tarvikvpn::Assets {

// The code comes from the service: one that is no plain name gives the placeholder flag.
QString getCountryFlagImage(const QString& code);

}  // namespace tarvikvpn::Assets
