#include "ostrel_sdk/utils/logger_service.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/dice/dice.h"
#include "ostrel_sdk/utils/store_file.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

constexpr Duration kSubmitTimeout = 10s;
constexpr Duration kPauseBetweenAddresses = 1s;

}  // namespace

Task<Result<>> LoggerService::Start(LoggerServiceStartOptions options) {
  const auto lock = CO_TRY(co_await mutex_.Lock());
  if (options.apiUrls.empty() || options.storeFileDir.empty() || options.machineId.empty()) {
    co_return Fail("invalid options");
  }
  if (options.maxLogBufferCount <= 0) options.maxLogBufferCount = 200;
  if (options.maxLogSubmitCount <= 0) options.maxLogSubmitCount = 60;
  if (options.maxLogSubmitInterval <= 0) options.maxLogSubmitInterval = 10;
  if (is_running_ && options == options_) {
    log_("Start() cancel, options not changed");
    co_return {};
  }
  co_await StopImpl();

  options_ = std::move(options);
  is_running_ = true;
  id_generator_.emplace(HashString2Uint16(options_.machineId), WallNow());
  log_("Start() options:{}", JsonMarshal(options_, JsonForm::kPretty));
  items_path_ = StorePath(options_.storeFileDir, "ostrel_log_items.dat");
  co_await api_urls_.Load(options_.apiUrls, StorePath(options_.storeFileDir, "ostrel_log_api_urls.dat"));
  co_await RestoreLogItems();
  tasks_.Spawn(WorkRoutine());
  co_return {};
}

Task<> LoggerService::Stop() {
  const auto lock = co_await Uncancellable(mutex_.Lock());
  co_await StopImpl();
}

Task<> LoggerService::StopImpl() {
  if (!is_running_) co_return;
  log_("Stop() begin");
  is_running_ = false;
  co_await tasks_.Stop();
  co_await SaveLogItems();
  log_("Stop() end");
}

Task<Result<>> LoggerService::AddLog(LogItem item) {
  const auto lock = CO_TRY(co_await mutex_.Lock());
  if (!is_running_) co_return {};
  if (item.level.empty() || item.module.empty() || item.category.empty() || item.message.empty()) {
    co_return Fail("invalid data");
  }
  if (item.id.empty()) {
    ++id_index_;
    const auto number = id_generator_->Next(WallNow());
    if (!number) {
      log_("AddLog() generate id failed, error:\"{}\"", number.error());
      co_return number.error();
    }
    item.id = fmt::format("{:x}_{}", *number, id_index_);
  }
  if (item.time == 0) item.time = WallNow().time_since_epoch() / 1ms;
  items_.push_back(std::move(item));
  DropOldest(std::ssize(items_) - options_.maxLogBufferCount);
  items_unsaved_ = true;
  co_return {};
}

void LoggerService::DropOldest(int64_t count) {
  if (count <= 0) return;
  items_.erase(items_.begin(), items_.begin() + count);
  items_dropped_ += count;
}

Task<> LoggerService::RestoreLogItems() {
  items_.clear();
  const json::array stored = SalvageJsonArray(co_await ReadStoreFile(items_path_));
  for (const json::value& element : stored) {
    auto item = FromJson<LogItem>(element);
    if (item && !element.is_null()) items_.push_back(std::move(*item));
  }
  DropOldest(std::ssize(items_) - options_.maxLogBufferCount);
  if (!items_.empty()) log_("Start() log items restore success, items:{}", items_.size());
}

Task<> LoggerService::WorkRoutine() {
  log_("workRoutine() begin");
  TimePoint submit_time = Now();
  while (co_await Sleep(1000ms + dice::Roll(1000) * 1ms)) {
    const bool due = std::ssize(items_) >= options_.maxLogSubmitCount ||
                     Now() > submit_time + Seconds(options_.maxLogSubmitInterval);
    if (due && !items_.empty()) {
      submit_time = Now();
      if (!co_await SubmitLogItems()) break;
    }
    if (items_unsaved_) co_await SaveLogItems();
  }
  log_("workRoutine() end");
}

Task<> LoggerService::SaveLogItems() {
  items_unsaved_ = false;
  const size_t count = items_.size();
  if (const auto saved = co_await JsonMarshalToFile(items_path_, items_)) {
    log_("saveLogItems() save successed, items:{}", count);
  } else {
    log_("saveLogItems() save failed, error:\"{}\"", saved.error());
  }
}

// Fails only when the service stops.
Task<Result<>> LoggerService::SubmitLogItems() {
  const std::string body = WriteJson(json::object{{"items", ToJson(items_)}});
  const int64_t count = std::ssize(items_);
  const int64_t dropped_when_gone = items_dropped_ + count;
  for (size_t tried = 0; tried < api_urls_.Size(); ++tried) {
    const std::string url = api_urls_.Front();
    const Stopwatch watch;
    const auto status = co_await WithTimeout(kSubmitTimeout, SubmitLogItemsImpl(url, body));
    CO_TRY(co_await CheckCancelled{});

    const std::string details =
        fmt::format("url:\"{}\" items:{} timeout:{:.1f}s", url, count, watch.Seconds());
    if (!status) {
      log_("submitLogItems() submit failed, {} error:\"{}\"", details, status.error());
    } else if (*status != 200) {
      log_("submitLogItems() submit failed, {} statusCode:{}", details, *status);
    } else {
      DropOldest(dropped_when_gone - items_dropped_);
      items_unsaved_ = true;
      log_("submitLogItems() submit successed, {}", details);
      break;
    }
    co_await api_urls_.Rotate(log_);
    CO_TRY(co_await Sleep(kPauseBetweenAddresses));
  }
  co_return {};
}

// The reply's status; 0 for an address from which no request can be made.
Task<Result<int>> LoggerService::SubmitLogItemsImpl(std::string url, std::string body) {
  auto request = http::Request::Post(url + "/log/v1.0/applog", "application/json", std::move(body));
  if (!request) co_return 0;
  co_return CO_TRY(co_await client_.Do(std::move(*request))).head.status;
}

}  // namespace ostrel
