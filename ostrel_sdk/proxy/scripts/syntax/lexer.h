// Cuts Go source text into tokens, with the semicolons that line ends stand for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ostrel_sdk/proxy/scripts/syntax/source.h"

namespace ostrel::scripts {

struct Token {
  // A symbol is a keyword, an operator or punctuation.
  enum class Kind { kName, kSymbol, kNumber, kRune, kString, kEnd };

  Kind kind;
  // Strings come with their escapes resolved, runes as their number in decimal.
  std::string text;
  Position at;
};

// The last token is kEnd. Throws SourceError.
std::vector<Token> Tokenize(std::string_view source);

}  // namespace ostrel::scripts
