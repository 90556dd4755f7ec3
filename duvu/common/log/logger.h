// A handler that writes lines from a thread of its own, so that a slow file never stalls traffic.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "duvu/common/log/log.h"

namespace duvu::log {

// Used by the logger's thread only, and closed by being destroyed.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void Write(std::string_view text) = 0;
};

// Gives none when it cannot make a writer now.
using WriterCreator = std::function<std::unique_ptr<Writer>()>;

// The logger queues up to 16 lines and drops further ones. Its thread and its writer exist only while lines
// keep coming, and end after `idle` without one. Destroying it writes what is queued.
std::shared_ptr<Handler> NewLogger(WriterCreator creator,
                                   std::chrono::milliseconds idle = std::chrono::minutes(1));

// Both put the local time in front of each line. The file is created for its owner only.
WriterCreator CreateStdoutLogWriter();
Result<WriterCreator> CreateFileLogWriter(std::string path);

// The text behind "2024/01/31 23:59:59 ", ending in a line feed.
std::string StampLine(std::string_view text);

}  // namespace duvu::log
