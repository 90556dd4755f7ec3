// The address of the service's invite page for one account. It holds the account's token: never log it.
#pragma once

#include <QString>

namespace tarvikvpn {

QString inviteAddress(const QString& inviteUrl, const QString& email, const QString& token,
                      const QString& language);

}  // namespace tarvikvpn
