// Lets a test run Qt's event loop until something has happened.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <source_location>

#include <gtest/gtest.h>

#include "client/common/task_scope.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tarvikvpn::testing {

// Makes an application object without a GUI, unless there is one already. A first member of fixtures.
struct EventLoop {
  EventLoop();
};

// Throws, which ends and fails the test, when the condition has not come true after a generous time.
void eventually(const std::function<bool()>& condition,
                std::source_location caller = std::source_location::current());

template <class T>
T finish(Task<T> task, std::source_location caller = std::source_location::current()) {
  eventually([&] { return task.isReady(); }, caller);
  return task.operator co_await().await_resume();
}

}  // namespace tarvikvpn::testing
