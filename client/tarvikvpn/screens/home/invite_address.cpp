#include "client/tarvikvpn/screens/home/invite_address.h"

#include <QUrl>

namespace tarvikvpn {

QString inviteAddress(const QString& inviteUrl, const QString& email, const QString& token,
                      const QString& language) {
  // Appended to the whole text, so that a page which routes by its fragment finds the values there.
  const QChar separator = inviteUrl.contains('?') ? '&' : '?';
  return inviteUrl + separator + "email=" + QUrl::toPercentEncoding(email) +
         "&token=" + QUrl::toPercentEncoding(token) + "&lan=" + QUrl::toPercentEncoding(language);
}

}  // namespace tarvikvpn
