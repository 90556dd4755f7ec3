/*
 * Builds the syntax tree of a file by recursive descent: a method consumes the tokens of its
 * construct and returns the node for it. File leads through the package clause, the imports and
 * the declarations, and shares Group and Items with them for lists in parentheses. The nodes lie
 * in `arena_` and point to one another, so they must not outlive it. The first fault throws a
 * SourceError, which is why callers test no results.
 */
#include "ostrel_sdk/proxy/scripts/syntax/parser.h"

#include <algorithm>
#include <utility>

#include <fmt/core.h>

namespace ostrel::scripts {

// Past the end this gives the last token, kEnd, again, so looking ahead needs no check and Take
// may be called there. The list must not be empty; Tokenize ends it with kEnd.
const Token& Parser::Peek(size_t ahead) const { return tokens_[std::min(next_ + ahead, tokens_.size() - 1)]; }

const Token& Parser::Take() {
  const Token& token = Peek();
  ++next_;
  return token;
}

bool Parser::Sees(std::string_view symbol, size_t ahead) const {
  // The kind is compared too, since a string literal may have the text "(".
  return Peek(ahead).kind == Token::Kind::kSymbol && Peek(ahead).text == symbol;
}

bool Parser::Accept(std::string_view symbol) {
  if (!Sees(symbol)) return false;
  Take();
  return true;
}

void Parser::Expect(std::string_view symbol) {
  if (!Accept(symbol)) Unexpected(fmt::format("'{}'", symbol));
}

void Parser::Unexpected(std::string_view wanted) const {
  throw SourceError{Peek().at, fmt::format("expected {}, found '{:.40}'", wanted, Peek().text)};
}

void Parser::Unsupported(std::string_view what) const {
  throw SourceError{Peek().at, fmt::format("scripts cannot use {}", what)};
}

// The node gets the position of the next token, so it has to be made before the construct's first
// token is taken.
Node* Parser::Make(Form form, std::string text) {
  return &arena_.emplace_back(Node{.form = form, .at = Peek().at, .text = std::move(text)});
}

Node* Parser::Name() {
  if (!SeesName()) Unexpected("a name");
  Node* name = Make(Form::kName);
  name->text = Take().text;
  return name;
}

Nodes Parser::Names() {
  Nodes names{Name()};
  while (Accept(",")) names.push_back(Name());
  return names;
}

// Reads items up to and including the closer; the last separator is optional.
void Parser::Items(std::string_view separator, std::string_view closer, const std::function<void()>& item) {
  // Brackets suspend the header state for what stands inside them; the old value returns after the
  // closer, so nested lists each restore their own.
  const bool outer = std::exchange(in_header_, false);
  while (!Sees(closer)) {
    item();
    // Without a separator the list must end here, and Expect reports what stands in place of the
    // closer.
    if (!Accept(separator)) break;
  }
  Expect(closer);
  in_header_ = outer;
}

const Node& Parser::File() {
  Expect("package");
  // The node of the package name becomes the file's node and keeps the name as its text.
  Node* file = Name();
  file->form = Form::kFile;
  Expect(";");
  // Imports are read only here, so one after another declaration fails with "expected a
  // declaration".
  while (Accept("import")) {
    Group([&] { file->list.push_back(Import()); });
    Expect(";");
  }
  while (Peek().kind != Token::Kind::kEnd) {
    if (Accept("func")) {
      file->list.push_back(Function());
    } else if (!Declaration(file->list)) {
      Unexpected("a declaration");
    }
    Expect(";");
  }
  return *file;
}

void Parser::Group(const std::function<void()>& item) {
  if (Accept("(")) {
    Items(";", ")", item);
  } else {
    item();
  }
}

// Gives false without having taken a token, so the caller can still try something else or report
// it.
bool Parser::Declaration(Nodes& out) {
  if (Accept("var")) {
    Group([&] { out.push_back(ValueSpec(Form::kVar)); });
  } else if (Accept("type")) {
    Group([&] { out.push_back(TypeSpec()); });
  } else if (Accept("const")) {
    // Lives as long as one const group. In `const ( a = 1; b; c )`, b takes over a's `init` and c
    // takes it from b, so both lead to a, while `iota` grows by 1 with each line.
    const Node* previous = nullptr;
    Group([&] {
      Node* spec = ValueSpec(Form::kConst);
      if (previous) spec->iota = previous->iota + 1;
      // A line without values repeats the last one that had some, which `init` points to.
      spec->init = previous && spec->values.empty() && !spec->x ? previous->init : spec;
      out.push_back(previous = spec);
    });
  } else {
    return false;
  }
  return true;
}

Node* Parser::Import() {
  Node* import = Make(Form::kImport);
  if (Sees(".")) Unsupported("dot imports");
  if (SeesName()) import->x = Name();
  if (Peek().kind != Token::Kind::kString) Unexpected("an import path");
  import->text = Take().text;
  return import;
}

Node* Parser::ValueSpec(Form form) {
  Node* spec = Make(form);
  spec->list = Names();
  // A var without "=" needs a type, so Type is called even if none is in sight and reports the
  // fault. A const may lack both.
  if (SeesType() || (form == Form::kVar && !Sees("="))) spec->x = Type();
  if (Accept("=")) spec->values = Expressions();
  return spec;
}

Node* Parser::TypeSpec() {
  Node* spec = Name();
  spec->form = Form::kType;
  // Tells `type T[K any]` from the array `type T [N]int`, where "]" and not a second name follows
  // the first.
  if (Sees("[") && Peek(1).kind == Token::Kind::kName && Peek(2).kind == Token::Kind::kName) {
    Unsupported("type parameters");
  }
  // The flag marks an alias, as in `type A = B`.
  spec->flag = Accept("=");
  spec->x = Type();
  return spec;
}

Node* Parser::Function() {
  const Node* receiver = nullptr;
  // A parenthesis before the name can only open a receiver, which is read as a parameter list and
  // must hold exactly one entry that is not variadic.
  if (Sees("(")) {
    bool variadic = false;
    const Nodes receivers = Parameters(variadic);
    if (receivers.size() != 1 || variadic) Unexpected("one receiver");
    receiver = receivers[0];
  }
  Node* function = Name();
  function->form = Form::kFunc;
  function->y = receiver;
  if (Sees("[")) Unsupported("type parameters");
  function->x = Signature();
  // A function without a body is accepted here.
  if (Sees("{")) function->body = Block();
  return function;
}

}  // namespace ostrel::scripts
