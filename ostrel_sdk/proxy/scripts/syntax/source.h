// Places in a script's text, and the error that stops a script from loading.
#pragma once

#include <string>

namespace ostrel::scripts {

struct Position {
  int line = 1;
  int column = 1;
};

// Thrown by the lexer, the parser and the checker; it never leaves the interpreter.
struct SourceError {
  Position at;
  std::string message;
};

// Counts one level of recursion over a script, so that no text can exhaust the thread's stack.
class NestingGuard {
 public:
  NestingGuard(int& depth, Position at) : depth_(depth) {
    if (depth_ >= kMaxDepth) throw SourceError{at, "nested too deeply"};
    ++depth_;
  }
  NestingGuard(const NestingGuard&) = delete;
  ~NestingGuard() { --depth_; }

 private:
  static constexpr int kMaxDepth = 200;
  int& depth_;
};

}  // namespace ostrel::scripts
