/*
 * Checks how errors build their text, chain their causes, rank their severity and combine into
 * one. Fail keeps its arguments and joins them when the error is printed, so much here turns on
 * what those arguments still hold by then.
 */
#include "duvu/common/errors/errors.h"

#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace duvu {
namespace {

using namespace std::chrono_literals;

TEST(Error, PrintsThePathOfItsFileAndItsCauses) {
  const Error error = Fail("port ", uint8_t{80}, ' ', std::vector{1, 2}).Base(Error("plain").Base(ErrEOF));
  EXPECT_EQ(error.String(), "common/errors: port 80 [1 2] > plain > EOF");
  EXPECT_EQ(error.Cause(), ErrEOF);
  // Errors match by identity, not by text: a new error that also reads "EOF" is another one.
  EXPECT_FALSE(error.Is(Error("EOF")));
}

TEST(Error, MakesItsTextWhenPrintedFromWhatItWasGiven) {
  struct Counted {
    std::string String() const {
      ++*made;
      return "v";
    }
    int* made;
  };
  int made = 0;
  std::string name = "before";
  // Several arguments are temporaries that end with this statement, and the view of the name
  // points into a string that changes next. The error must therefore own copies of the texts and
  // of the list.
  const Error error = Fail(std::string("made of "), Counted{&made}, ' ', name, ' ', std::string_view(name),
                           ' ', std::span<const int>(std::vector{1, 2}));
  name = "after, and long enough to leave the string's own room";
  EXPECT_EQ(made, 0);
  const Error wrapped = Fail("outer ", 7).AtWarning().Base(error);
  EXPECT_EQ(wrapped.String(), "common/errors: outer 7 > common/errors: made of v before before [1 2]");
  EXPECT_EQ(wrapped.String(), "common/errors: outer 7 > common/errors: made of v before before [1 2]");
  // One call for each print: the text is not kept, and wrapping the error makes none.
  EXPECT_EQ(made, 2);
  EXPECT_EQ(Error(std::make_error_code(std::errc::broken_pipe)).Base(ErrEOF).String(), "Broken pipe > EOF");

  // Views in a list point into texts that may change before the error is printed.
  std::string label = "kept";
  const Error listed = Fail("of ", std::vector<std::string_view>{label});
  label[0] = 'w';
  EXPECT_EQ(listed.String(), "common/errors: of [kept]");
}

TEST(Error, IsAsSevereAsItsWorstLink) {
  const Error system(std::make_error_code(std::errc::broken_pipe));
  EXPECT_EQ(Fail("a").Base(Fail("b").AtWarning()).GetSeverity(), Severity::Warning);
  EXPECT_EQ(Fail("a").AtWarning().Base(Fail("b").AtDebug()).GetSeverity(), Severity::Warning);
  // The system error counts as Info only when nothing in the chain sets a severity, so it doesn't
  // raise the Debug set here.
  EXPECT_EQ(Fail("a").AtDebug().Base(system).GetSeverity(), Severity::Debug);
  EXPECT_EQ(system.GetSeverity(), Severity::Info);
}

TEST(Error, CombinesOnlyFailures) {
  const Error x("x"), y("y");
  EXPECT_TRUE(Combine(std::vector<Result<>>(2)));
  // The success in the middle is left out, so only x and y appear in the text.
  const Error both = Combine(std::vector<Result<>>{x, {}, y}).error();
  EXPECT_EQ(both.String(), "multierr: x | y | ");
  EXPECT_FALSE(AllEqual(x, both));
  EXPECT_TRUE(AllEqual(x, Combine(std::vector<Result<>>{x, x}).error()));
}

TEST(Concat, WritesDurationsWithTheirUnit) {
  // The largest unit that fits leads, and smaller ones follow even when zero, as in "-1h0m0s";
  // below a second a single unit is used, with a fraction if needed.
  EXPECT_EQ(Concat(0s, ' ', 999ns, ' ', 1500ns, ' ', 20ms, ' ', 62500ms, ' ', -1h),
            "0s 999ns 1.5µs 20ms 1m2.5s -1h0m0s");
}

}  // namespace
}  // namespace duvu
