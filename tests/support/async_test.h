// Tests whose bodies are coroutines, and assertions on Results.
#pragma once

#include <ostream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/task_group.h"

// As TEST and TEST_F, with co_await allowed in the body.
#define CO_TEST(Suite, Name) CO_TEST_WITH(::testing::Test, ::testing::internal::GetTestTypeId(), Suite, Name)
#define CO_TEST_F(Fixture, Name) \
  CO_TEST_WITH(Fixture, ::testing::internal::GetTypeId<Fixture>(), Fixture, Name)
#define CO_TEST_WITH(Base, id, Suite, Name)                                        \
  struct Suite##_##Name##_Body : Base {                                            \
    ::duvu::Task<> Body();                                                         \
  };                                                                               \
  GTEST_TEST_(Suite, Name, Suite##_##Name##_Body, id) { ::duvu::BlockOn(Body()); } \
  ::duvu::Task<> Suite##_##Name##_Body::Body()

// ASSERT_TRUE for coroutines.
#define CO_ASSERT(...)                               \
  if (!(__VA_ARGS__)) {                              \
    ADD_FAILURE() << "does not hold: " #__VA_ARGS__; \
    co_return;                                       \
  }

// The value of a Result; a failure fails the test and leaves the function or the Task<>.
#define VALUE_OF(...) DUVU_VALUE_OF(return, __VA_ARGS__)
#define CO_VALUE_OF(...) DUVU_VALUE_OF(co_return, __VA_ARGS__)
#define DUVU_VALUE_OF(leave, ...)                                            \
  ({                                                                         \
    auto checked = (__VA_ARGS__);                                            \
    if (!checked) {                                                          \
      ADD_FAILURE() << #__VA_ARGS__ " failed: " << checked.error().String(); \
      leave;                                                                 \
    }                                                                        \
    *std::move(checked);                                                     \
  })

namespace duvu {

inline void PrintTo(const Error& error, std::ostream* out) { *out << error.String(); }

namespace test {

// The text of a Result's error, or "ok": EXPECT_THAT(ErrorText(result), HasSubstr("...")).
template <class T>
std::string ErrorText(const Result<T>& result) {
  return result ? "ok" : result.error().String();
}

// Lets the tasks that are ready run until they wait again. It does not wait for sockets.
Task<> Settle();

// Moves the clock forward, firing the timers on the way in order and letting their tasks run.
Task<> AdvanceClock(Duration by);

// Waits, for up to half a minute, until the condition holds, and tells whether it does.
Task<bool> Eventually(std::function<bool()> condition);

}  // namespace test
}  // namespace duvu
