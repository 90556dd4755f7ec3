// The app's two typefaces: Inter, and Vazirmatn for Persian.
#pragma once

namespace tarvikvpn {

// Needs a QGuiApplication. Later calls do nothing.
void installFonts();

}  // namespace tarvikvpn
