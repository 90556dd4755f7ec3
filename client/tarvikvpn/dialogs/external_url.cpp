/*
 * Opens an address unless its scheme is on a list of refused ones, so http, https, mailto and
 * unlisted schemes pass.
 */
#include "client/tarvikvpn/dialogs/external_url.h"

#include <QDesktopServices>
#include <QUrl>

namespace tarvikvpn {
namespace {

bool namesFile(const QUrl& url) {
  // QUrl puts schemes in lower case, so "FILE:" is matched as well.
  static const QStringList fileSchemes{"afp",    "cifs",      "dav",  "davs",  "file", "nfs",    "qrc",
                                       "search", "search-ms", "sftp", "shell", "smb",  "webdav", "webdavs"};
  // A scheme of one letter is a drive.
  return url.scheme().size() == 1 || fileSchemes.contains(url.scheme());
}

}  // namespace

void openExternalUrl(const QString& address) {
  const QUrl url(address.trimmed());
  if (url.isValid() && !url.isRelative() && !namesFile(url)) QDesktopServices::openUrl(url);
}

}  // namespace tarvikvpn
