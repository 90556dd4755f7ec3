// Whether a text has the form of an e-mail address. It is not trimmed first.
#pragma once

#include <QString>

namespace tarvikvpn {

bool isEmailValid(const QString& text);

}  // namespace tarvikvpn
