#include "ostrel_sdk/geo/geo_file_downloader.h"

#include <memory>

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/off_loop.h"
#include "duvu/common/http/client.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/platform/platform.h"
#include "duvu/common/text/strings.h"
#include "ostrel_sdk/utils/files.h"
#include "ostrel_sdk/utils/json_record.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

constexpr Duration kDownloadTimeout = 120s;
constexpr Duration kPauseAfterFailure = 2s;

// Work on the store is never abandoned: the next start could meet it on the same files.
auto OnStore(auto work) { return Uncancellable(OffLoop(std::move(work))); }

// The status is not looked at: a wrong body fails the checksum.
Task<Result<>> DoDownload(std::string url, std::string path) {
  http::Client client;
  http::Response response = CO_TRY(co_await client.Do(CO_TRY(http::Request::Get(url))));
  const auto file =
      std::make_shared<platform::File>(CO_TRY(platform::OpenFile(path, platform::FileMode::Write)));
  auto data = co_await response.Body().ReadMultiBuffer();
  for (; data; data = co_await response.Body().ReadMultiBuffer()) {
    CO_TRY(
        co_await OnStore([file, piece = data->String()] { return platform::WriteAll(file->get(), piece); }));
  }
  // Now, although a worker may still hold its copy of the pointer: Windows cannot rename an open file.
  file->reset();
  co_return data.error().Is(ErrEOF) ? Result<>() : Result<>(data.error());
}

// Checks a finished download and moves it into place with its sidecar.
Result<> Install(const GeoFileContext& target, const ServiceLog& log) {
  const std::string download = TemporaryPath(target.local_path);
  if (const std::string md5 = FileMd5(download).value_or(""); md5 != target.file_info.md5) {
    log("downloadRoutine() checksum failed, path:\"{}\" sourceMd5:{} targetMd5:{}", download, md5,
        target.file_info.md5);
    return Fail("checksum failed");
  }
  const std::string sidecar = SidecarPath(target.local_path);
  if (auto written =
          platform::WriteFile(TemporaryPath(sidecar), JsonMarshal(target.file_info, JsonForm::kPretty));
      !written) {
    log("downloadRoutine() marshal failed, path:\"{}\"", TemporaryPath(sidecar));
    return written;
  }
  for (const std::string& path : {target.local_path, sidecar}) {
    if (auto renamed = RenameIntoPlace(path); !renamed) {
      log("downloadRoutine() rename failed, path:\"{}\" error:\"{}\"", TemporaryPath(path), renamed.error());
      return renamed;
    }
  }
  return {};
}

}  // namespace

Task<Result<>> GeoFileDownloader::Start(GeoFileDownloaderStartOptions options) {
  const auto lock = CO_TRY(co_await mutex_.Lock());
  if (options == options_) {
    log_("Start() cancel, options not changed");
    co_return {};
  }
  if (options.storeFileDir.empty() || options.downloadMaxRetry < 0 || options.downloadRetryInterval <= 0) {
    co_return Fail("invalid options");
  }
  co_await StopImpl();

  auto prepared = co_await OnStore(
      [options, log = log_] { return PrepareGeoStore(options.storeFileDir, options.assetFilePaths, log); });
  // The files of an earlier start may lie in another directory, or be what the failure is about.
  files_ = prepared ? *std::move(prepared) : GeoFileContexts{};
  if (!prepared) {
    // A finished run keeps its options; with its files gone, they must prepare again, not pass as unchanged.
    options_.reset();
    co_return prepared.error();
  }
  options_ = std::move(options);
  is_running_ = true;
  log_("Start() options:{}", JsonMarshal(*options_));
  tasks_.Spawn(WorkRoutine());
  co_return {};
}

Task<> GeoFileDownloader::Stop() {
  const auto lock = co_await Uncancellable(mutex_.Lock());
  co_await StopImpl();
}

// Only a stop that ends a run lets the same options start again; a finished run keeps them.
Task<> GeoFileDownloader::StopImpl() {
  if (!is_running_) co_return;
  log_("Stop() begin");
  is_running_ = false;
  co_await tasks_.Stop();
  options_.reset();
  log_("Stop() end");
}

std::vector<GeoFile> GeoFileDownloader::Info() const {
  std::vector<GeoFile> files;
  for (const auto& [name, context] : files_) files.push_back(context.file_info);
  return files;
}

Task<> GeoFileDownloader::WorkRoutine() {
  log_("workRoutine() begin");
  GeoFileContexts wanted;
  for (const GeoFile& offer : options_->downloadGeoFiles) {
    const auto file = NamedOffer(offer);
    if (file && IsNewer(*file, files_))
      wanted[file->name] = {platform::JoinPath(options_->storeFileDir, file->name), *file};
  }

  TaskGroup downloads(co_await CurrentScope{});
  for (const auto& [name, target] : wanted) downloads.Spawn(DownloadRoutine(target));
  if (!co_await downloads.Join()) co_await downloads.Stop();
  log_("workRoutine() end");
  is_running_ = false;
}

// The offer under the name that its first URL ends with; nothing if it is unusable.
std::optional<GeoFile> GeoFileDownloader::NamedOffer(GeoFile offer) const {
  if (offer.ver.empty() || offer.md5.empty()) {
    log_("workRoutine() invalid download info, data:{{{} {} {} {}}}", offer.name, offer.ver, offer.md5,
         offer.url);
    return std::nullopt;
  }
  const auto url = http::Url::Parse(Split(offer.url, ',').front());
  if (!url) {
    log_("workRoutine() invalid download url, url:\"{}\" error:\"{}\"", offer.url, url.error());
    return std::nullopt;
  }
  offer.name = Split(url->path, '/').back();
  if (!url->path.contains('/') || !IsPlainFileName(offer.name)) {
    log_("workRoutine() invalid download url, url:\"{}\"", offer.url);
    return std::nullopt;
  }
  return offer;
}

Task<> GeoFileDownloader::DownloadRoutine(GeoFileContext target) {
  const Stopwatch watch;
  const GeoFile& file = target.file_info;
  log_("downloadRoutine() begin, url:\"{}\" ver:\"{}\"", file.url, file.ver);
  if (co_await DownloadInPasses(target)) files_[file.name] = target;
  log_("downloadRoutine() end, url:\"{}\" ver:\"{}\" duration:{:.1f}s", file.url, file.ver, watch.Seconds());
}

Task<Result<>> GeoFileDownloader::DownloadInPasses(const GeoFileContext& target) {
  for (int64_t pass = 0; options_->downloadMaxRetry == 0 || pass <= options_->downloadMaxRetry; ++pass) {
    for (const std::string_view url : Split(target.file_info.url, ',')) {
      if (co_await DownloadFrom(std::string(url), target)) co_return {};
      CO_TRY(co_await Sleep(kPauseAfterFailure));
    }
    CO_TRY(co_await Sleep(Seconds(options_->downloadRetryInterval)));
  }
  co_return Fail("every pass failed");
}

Task<Result<>> GeoFileDownloader::DownloadFrom(std::string url, const GeoFileContext& target) {
  const Stopwatch watch;
  const auto downloaded =
      co_await WithTimeout(kDownloadTimeout, DoDownload(url, TemporaryPath(target.local_path)));
  CO_TRY(co_await CheckCancelled{});
  if (!downloaded)
    log_("downloadRoutine() download failed, url:\"{}\" error:\"{}\"", url, downloaded.error());
  // What a failed download left would only take room, perhaps on a disk that is full.
  if (const auto installed = co_await OnStore([target, downloaded, log = log_]() -> Result<> {
        const Result<> outcome = downloaded ? Install(target, log) : downloaded;
        if (!outcome) DiscardTemporary(target.local_path);
        return outcome;
      });
      !installed) {
    co_return installed;
  }
  log_("downloadRoutine() download successed, path:\"{}\" ver:\"{}\" duration:{:.1f}s", target.local_path,
       target.file_info.ver, watch.Seconds());
  co_return {};
}

}  // namespace ostrel
