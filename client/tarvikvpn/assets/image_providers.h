// Pictures that QML cannot draw from a file as it stands, and that would otherwise need shader effects:
//
//   image://tinted/AARRGGBB/PATH   an SVG resource, with that colour as its "currentColor"
//   image://filled/AARRGGBB/PATH   the same, with its outlines filled
//   image://flag/PATH              a round flag; blank when there is none of that name
#pragma once

class QQmlEngine;

namespace tarvikvpn {

void addImageProviders(QQmlEngine& engine);

}  // namespace tarvikvpn
