// Keeps the routing data files current: seeds the store at the start, then downloads what is offered in a
// newer version. It runs until the downloads are over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "duvu/common/async/mutex.h"
#include "duvu/common/async/task_group.h"
#include "ostrel_sdk/geo/geo_store.h"

namespace ostrel {

struct GeoFileDownloaderStartOptions {
  std::vector<std::string> assetFilePaths;  // the seeds
  std::string storeFileDir;
  std::vector<GeoFile> downloadGeoFiles;
  int64_t downloadMaxRetry = 0;       // passes after the first; 0 is no limit
  int64_t downloadRetryInterval = 0;  // seconds

  bool operator==(const GeoFileDownloaderStartOptions&) const = default;
  OSTREL_RECORD(GeoFileDownloaderStartOptions, (), assetFilePaths, storeFileDir, downloadGeoFiles,
                downloadMaxRetry, downloadRetryInterval)
};

class GeoFileDownloader {
 public:
  explicit GeoFileDownloader(std::string log_tag) : log_(std::move(log_tag)) {}

  // Does nothing for the options of the last successful start, unless a Stop ended its run in between.
  Task<Result<>> Start(GeoFileDownloaderStartOptions options);
  Task<> Stop();
  bool IsRunning() const { return is_running_; }

  // The data files in use.
  std::vector<GeoFile> Info() const;

 private:
  Task<> StopImpl();
  Task<> WorkRoutine();
  std::optional<GeoFile> NamedOffer(GeoFile offer) const;
  Task<> DownloadRoutine(GeoFileContext target);
  Task<Result<>> DownloadInPasses(const GeoFileContext& target);
  Task<Result<>> DownloadFrom(std::string url, const GeoFileContext& target);

  const ServiceLog log_;
  Mutex mutex_;
  bool is_running_ = false;
  std::optional<GeoFileDownloaderStartOptions> options_;
  GeoFileContexts files_;
  TaskGroup tasks_;
};

}  // namespace ostrel
