// Buffers the app's diagnostic records, keeps them across runs, and uploads them in the background.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "duvu/common/async/mutex.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/http/client.h"
#include "ostrel_sdk/utils/api_url_order.h"
#include "ostrel_sdk/utils/engine_log.h"
#include "ostrel_sdk/utils/log_id_generator.h"

namespace ostrel {

struct LoggerServiceStartOptions {
  std::string machineId;
  std::vector<ApiUrl> apiUrls;
  std::string storeFileDir;
  int64_t maxLogBufferCount = 0;     // the oldest records beyond it are dropped
  int64_t maxLogSubmitCount = 0;     // so many records are uploaded without waiting for the interval
  int64_t maxLogSubmitInterval = 0;  // seconds

  bool operator==(const LoggerServiceStartOptions&) const = default;
  OSTREL_RECORD(LoggerServiceStartOptions, (), machineId, apiUrls, storeFileDir, maxLogBufferCount,
                maxLogSubmitCount, maxLogSubmitInterval)
};

struct LogItem {
  std::string id;
  int64_t time = 0;  // milliseconds since 1970
  std::string level;
  std::string module;
  std::string category;
  std::string message;
  std::optional<boost::json::object> fields;

  OSTREL_RECORD(LogItem, (), id, time, level, module, category, message, fields)
};

class LoggerService {
 public:
  explicit LoggerService(std::string log_tag) : log_(std::move(log_tag)) {}

  // Restarts a running service, unless the options are the same.
  Task<Result<>> Start(LoggerServiceStartOptions options);
  // Saves the buffer.
  Task<> Stop();
  bool IsRunning() const { return is_running_; }

  // Fills in a missing id and time. A stopped service drops the record.
  Task<Result<>> AddLog(LogItem item);

 private:
  Task<> StopImpl();
  Task<> RestoreLogItems();
  Task<> WorkRoutine();
  Task<> SaveLogItems();
  Task<Result<>> SubmitLogItems();
  Task<Result<int>> SubmitLogItemsImpl(std::string url, std::string body);
  void DropOldest(int64_t count);

  const ServiceLog log_;
  Mutex mutex_;
  bool is_running_ = false;
  LoggerServiceStartOptions options_;
  ApiUrlOrder api_urls_;
  http::Client client_{{.keep_alive = true}};

  std::vector<LogItem> items_;  // oldest first
  int64_t items_dropped_ =
      0;  // how many have left its front, which tells an upload what is left of its records
  bool items_unsaved_ = false;
  std::string items_path_;
  std::optional<LogIdGenerator> id_generator_;
  uint64_t id_index_ = 0;
  TaskGroup tasks_;
};

}  // namespace ostrel
