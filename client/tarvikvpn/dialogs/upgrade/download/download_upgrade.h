// The progress reports of an upgrade's download. A background file downloader calls `downloadCallback` on its
// own thread for each change of a task; the report goes on, as [task id, status, progress], to whatever port
// the interface has registered under `kDownloaderPort`, and is dropped when there is none.
#pragma once

#include <QString>

namespace tarvikvpn::DownloadUpgrade {

inline constexpr char kDownloaderPort[] = "downloader_send_port";

void downloadCallback(const QString& taskId, int status, int progress);

}  // namespace tarvikvpn::DownloadUpgrade
