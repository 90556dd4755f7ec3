// A recursive-descent parser for one file of Go source text.
#pragma once

#include <functional>
#include <string_view>

#include "ostrel_sdk/proxy/scripts/syntax/lexer.h"
#include "ostrel_sdk/proxy/scripts/syntax/tree.h"

namespace ostrel::scripts {

// Everything here throws SourceError. The nodes belong to the arena.
class Parser {
 public:
  Parser(std::string_view source, NodeArena& arena) : tokens_(Tokenize(source)), arena_(arena) {}

  const Node& File();

 private:
  // parser.cpp: tokens and declarations
  const Token& Peek(size_t ahead = 0) const;
  const Token& Take();
  bool Sees(std::string_view symbol, size_t ahead = 0) const;
  bool SeesName() const { return Peek().kind == Token::Kind::kName; }
  bool Accept(std::string_view symbol);
  void Expect(std::string_view symbol);
  [[noreturn]] void Unexpected(std::string_view wanted) const;
  [[noreturn]] void Unsupported(std::string_view what) const;
  Node* Make(Form form, std::string text = {});
  Node* Name();
  Nodes Names();
  void Items(std::string_view separator, std::string_view closer, const std::function<void()>& item);
  bool Declaration(Nodes& out);
  void Group(const std::function<void()>& item);
  Node* Import();
  Node* ValueSpec(Form form);
  Node* TypeSpec();
  Node* Function();

  // parser_expressions.cpp
  const Node* Type();
  bool SeesType() const;
  const Node* TypeName();
  Node* Signature();
  Nodes Parameters(bool& variadic);
  void StructFields(Nodes& out);
  const Node* Tag();
  Node* InterfaceMember();
  Nodes Expressions();
  const Node* Expression(int min_precedence = 1);
  const Node* Enclosed();
  const Node* Unary();
  const Node* Operand();
  const Node* Suffix(const Node* operand);
  Node* IndexOrSlice();
  Node* Composite(const Node* type);

  // parser_statements.cpp
  Node* Block();
  Nodes Statements();
  const Node* Statement();
  const Node* Simple(Node* loop = nullptr);
  const Node* Header(Node& statement);
  const Node* Condition(const Node* statement) const;
  Node* If();
  Node* For();
  Node* Switch();
  void Clauses(Node& statement);

  std::vector<Token> tokens_;
  NodeArena& arena_;
  size_t next_ = 0;
  int depth_ = 0;
  // Between `if`, `for` or `switch` and its block, "name {" opens the block and not a literal.
  bool in_header_ = false;
};

}  // namespace ostrel::scripts
