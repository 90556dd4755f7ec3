/*
 * Turns source text into tokens in one pass. Next looks at the first characters left and picks the
 * reader for that kind of token; the readers consume text through Take, which also keeps the line
 * and column. `start_` holds where the current token began, for the token itself and for errors.
 * Blanks and comments add no token of their own, so EndLine can judge a line by the last token in
 * the list.
 */
#include "ostrel_sdk/proxy/scripts/syntax/lexer.h"

#include <algorithm>
#include <charconv>

#include "ostrel_sdk/proxy/scripts/syntax/runes.h"

namespace ostrel::scripts {
namespace {

constexpr std::string_view kKeywords[] = {
    "break", "case",   "chan",   "const",  "continue", "default", "defer",     "else", "fallthrough",
    "for",   "func",   "go",     "goto",   "if",       "import",  "interface", "map",  "package",
    "range", "return", "select", "struct", "switch",   "type",    "var"};
// Longest first.
constexpr std::string_view kOperators[] = {
    "<<=", ">>=", "&^=", "...", "&&", "||", "<-", "++", "--", "==", "!=", "<=", ">=", ":=", "+=", "-=",
    "*=",  "/=",  "%=",  "&=",  "|=", "^=", "<<", ">>", "&^", "+",  "-",  "*",  "/",  "%",  "&",  "|",
    "^",   "<",   ">",   "=",   "!",  "(",  ")",  "[",  "]",  "{",  "}",  ",",  ";",  ".",  ":"};
// The symbols after which a line end stands for a semicolon. Names and literals have the same
// effect without being listed.
constexpr std::string_view kStatementEnds[] = {"break", "continue", "fallthrough", "return", "++",
                                               "--",    ")",        "]",           "}"};

bool IsAmong(const auto& list, std::string_view word) { return std::ranges::count(list, word) > 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Every byte of a multi-byte UTF-8 character has its high bit set and counts as a letter, so Word
// takes such characters whole without decoding them.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c & 0x80); }

class Lexer {
 public:
  explicit Lexer(std::string_view source) : rest_(source) {
    // A UTF-8 byte order mark is dropped without Take, so it does not shift the columns of the
    // first line.
    if (rest_.starts_with("\xEF\xBB\xBF")) rest_.remove_prefix(3);
  }

  std::vector<Token> Run() {
    while (!rest_.empty()) Next();
    start_ = at_;
    // The last line may lack a line break, and the parser still expects a semicolon after the last
    // declaration.
    EndLine();
    Add(Token::Kind::kEnd, "end of file");
    return std::move(tokens_);
  }

 private:
  [[noreturn]] void Reject(std::string message) const { throw SourceError{start_, std::move(message)}; }
  // Gives '\0' past the end, which is neither a letter nor a digit, so loops that look ahead stop
  // there.
  char Peek(size_t ahead = 0) const { return ahead < rest_.size() ? rest_[ahead] : '\0'; }
  void Add(Token::Kind kind, std::string_view text) { tokens_.push_back({kind, std::string(text), start_}); }

  // A count beyond the end, npos included, takes what is left. Columns count bytes: a two-byte
  // character moves the column by 2.
  std::string_view Take(size_t count) {
    const std::string_view taken = rest_.substr(0, count);
    for (const char c : taken)
      at_ = c == '\n' ? Position{at_.line + 1, 1} : Position{at_.line, at_.column + 1};
    rest_.remove_prefix(taken.size());
    return taken;
  }

  std::string_view TakeEnclosed(std::string_view closer, const char* what) {
    const size_t end = rest_.find(closer, closer.size());
    if (end == std::string_view::npos) Reject(std::string(what) + " not terminated");
    return Take(end + closer.size()).substr(closer.size(), end - closer.size());
  }

  // "x = 1" at a line end gets a semicolon, "x +" does not. Blank lines add no second one, since
  // ";" is itself a symbol outside the list.
  void EndLine() {
    if (tokens_.empty()) return;
    const Token& last = tokens_.back();
    if (last.kind != Token::Kind::kSymbol || IsAmong(kStatementEnds, last.text))
      Add(Token::Kind::kSymbol, ";");
  }

  void Next() {
    start_ = at_;
    const char c = Peek();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (Take(1) == "\n") EndLine();
    } else if (rest_.starts_with("//")) {
      // Leaves the line break in place, so the next round can end the line.
      Take(rest_.find('\n'));
    } else if (rest_.starts_with("/*")) {
      // A comment that spans lines acts as a line end, as Go has it.
      if (TakeEnclosed("*/", "comment").contains('\n')) EndLine();
    } else if (IsLetter(c)) {
      Word();
    } else if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
      Number();
    } else if (c == '`') {
      std::string text(TakeEnclosed("`", "raw string literal"));
      // Go drops carriage returns from raw strings.
      std::erase(text, '\r');
      Add(Token::Kind::kString, text);
    } else if (c == '"') {
      String();
    } else if (c == '\'') {
      RuneLiteral();
    } else {
      const auto found = std::ranges::find_if(kOperators, [&](auto op) { return rest_.starts_with(op); });
      if (found == std::end(kOperators)) Reject("invalid character");
      Add(Token::Kind::kSymbol, Take(found->size()));
    }
  }

  void Word() {
    size_t length = 1;
    while (IsLetter(Peek(length)) || IsDigit(Peek(length))) ++length;
    const std::string_view word = Take(length);
    Add(IsAmong(kKeywords, word) ? Token::Kind::kSymbol : Token::Kind::kName, word);
  }

  // Only finds the literal's end; whether it is a number shows when its value is read.
  void Number() {
    // In a hexadecimal number "e" is a digit, and the exponent is marked by "p". So "1e-5" is one
    // token, but "0xe-5" is three: "0xe", "-" and "5". The 0x20 bit makes a letter lower case.
    const char exponent = (Peek(1) | 0x20) == 'x' ? 'p' : 'e';
    size_t length = 1;
    for (;; ++length) {
      const char c = Peek(length);
      const bool is_sign = (c == '+' || c == '-') && (Peek(length - 1) | 0x20) == exponent;
      if (!IsDigit(c) && !IsLetter(c) && c != '.' && !is_sign) break;
    }
    Add(Token::Kind::kNumber, Take(length));
  }

  void String() {
    Take(1);
    std::string text;
    while (Peek() != '"') {
      // At the end of the text Peek gives '\0', not a quote, so without the test for empty the
      // loop would not end.
      if (rest_.empty() || Peek() == '\n') Reject("string literal not terminated");
      if (Peek() != '\\') {
        text += Take(1);
      } else if (Peek(1) == 'u' || Peek(1) == 'U') {
        text += EncodeRune(Escape());
      } else {
        text += static_cast<char>(Escape());
      }
    }
    Take(1);
    Add(Token::Kind::kString, text);
  }

  void RuneLiteral() {
    Take(1);
    if (rest_.empty() || Peek() == '\'') Reject("invalid rune literal");
    // The first DecodeRune measures the character, Take consumes that many bytes, and the second
    // gives its value. 'a' becomes the text "97".
    const uint32_t value = Peek() == '\\' ? Escape() : DecodeRune(Take(DecodeRune(rest_).width)).value;
    // Refuses a second character as well as the end of the text, where Take gives an empty view.
    if (Take(1) != "'") Reject("invalid rune literal");
    Add(Token::Kind::kRune, std::to_string(value));
  }

  uint32_t Escape() {
    Take(1);
    // Three octal digits: "\101" is 65. An 8 or 9 passes IsDigit but is refused in Digits.
    if (IsDigit(Peek())) return Digits(3, 8, 0xFF);
    const char letter = Peek();
    Take(1);
    if (letter == 'x') return Digits(2, 16, 0xFF);
    if (letter == 'u' || letter == 'U') return Digits(letter == 'u' ? 4 : 8, 16, 0x10FFFF);
    // The position of the letter picks the character from the second string: "n" is at 3, where
    // the line feed stands. At the end of the text `letter` is '\0', which is not found and so is
    // refused.
    const size_t index = std::string_view("abfnrtv\\'\"").find(letter);
    if (index == std::string_view::npos) Reject("unknown escape sequence");
    return "\a\b\f\n\r\t\v\\'\""[index];
  }

  uint32_t Digits(size_t count, int base, uint32_t max) {
    const std::string_view digits = Take(count);
    uint32_t value = 0;
    const char* end = std::from_chars(digits.data(), digits.data() + digits.size(), value, base).ptr;
    // The parse stops at the first character that is no digit of the base, and Take may give less
    // than `count` at the end of the text; both leave too few digits. The maximum refuses "\400",
    // which is 256.
    if (static_cast<size_t>(end - digits.data()) != count || value > max) Reject("invalid escape sequence");
    return value;
  }

  std::string_view rest_;
  Position at_;
  Position start_;
  std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view source) { return Lexer(source).Run(); }

}  // namespace ostrel::scripts
