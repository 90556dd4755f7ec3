/*
 * Forwards each progress report through the port registry and ignores whether a port was there to
 * take it.
 */
#include "client/tarvikvpn/dialogs/upgrade/download/download_upgrade.h"

#include "client/tarvikvpn/host/message_port.h"

namespace tarvikvpn::DownloadUpgrade {

void downloadCallback(const QString& taskId, int status, int progress) {
  MessagePort::send(kDownloaderPort, {taskId, status, progress});
}

}  // namespace tarvikvpn::DownloadUpgrade
