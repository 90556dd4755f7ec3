// Hands an item made in C++, such as a view of the ad plug-in, to a box laid out in QML.
#pragma once

class QQuickItem;

namespace tarvikvpn {

// Puts `view` into `box`, filling it; the box owns it from then on. A null view leaves the box empty, and any
// earlier view in it goes.
void fillWith(QQuickItem* box, QQuickItem* view);

}  // namespace tarvikvpn
