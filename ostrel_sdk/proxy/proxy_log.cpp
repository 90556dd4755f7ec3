#include "ostrel_sdk/proxy/proxy_log.h"

#include <mutex>

#include "duvu/common/platform/filesystem/filesystem.h"
#include "ostrel_sdk/proxy/masking.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel {
namespace {

// The access log and the error log each write from a thread of their own.
class CoreLogFile {
 public:
  CoreLogFile(platform::File file, int64_t max_lines) : file_(std::move(file)), max_lines_(max_lines) {}

  void Write(std::string_view line) {
    const std::lock_guard lock(mutex_);
    if (!file_) return;
    std::ignore = platform::WriteAll(file_.get(), log::StampLine(line));
    if (++lines_ == max_lines_) file_.reset();
  }

 private:
  std::mutex mutex_;
  platform::File file_;
  const int64_t max_lines_;
  int64_t lines_ = 0;
};

class ConsoleLogWriter final : public log::Writer {
 public:
  ConsoleLogWriter(ProxyServiceSupportSet* output, std::shared_ptr<CoreLogFile> file)
      : output_(output), file_(std::move(file)) {}

  void Write(std::string_view line) override {
    if (output_) {
      output_->LogOutput(line);
    } else {
      LogLine(line);
    }
    file_->Write(line);
  }

 private:
  ProxyServiceSupportSet* output_;
  std::shared_ptr<CoreLogFile> file_;
};

Result<platform::File> OpenLogFile(const ProxyServiceStartOptions& options) {
  if (options.logFilePath.empty()) return nullptr;
  using enum platform::FileMode;
  auto file = platform::OpenFile(options.logFilePath, options.logFileAppendMode ? Append : Write);
  if (!file) return Fail("create log file error");
  const std::string config = MaskCredentials(options.coreConfig, JsonForm::kPretty);
  std::ignore = platform::WriteAll(file->get(), std::string(45, '-') + '\n' + config + '\n');
  return file;
}

}  // namespace

Result<log::WriterCreator> CreateConsoleLogWriter(const ProxyServiceStartOptions& options,
                                                  ProxyServiceSupportSet& support_set) {
  auto file = std::make_shared<CoreLogFile>(TRY(OpenLogFile(options)), options.logFileMaxLines);
  ProxyServiceSupportSet* output = options.logOutput ? &support_set : nullptr;
  return [output, file] { return std::make_unique<ConsoleLogWriter>(output, file); };
}

}  // namespace ostrel
