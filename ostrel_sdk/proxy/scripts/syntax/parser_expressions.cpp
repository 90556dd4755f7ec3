#include <algorithm>
#include <map>
#include <utility>

#include "ostrel_sdk/proxy/scripts/syntax/parser.h"

namespace ostrel::scripts {
namespace {

// 0 for what is no binary operator.
int Precedence(const Token& token) {
  static const std::map<std::string_view, int> kLevels = {
      {"||", 1}, {"&&", 2}, {"==", 3}, {"!=", 3}, {"<", 3}, {"<=", 3}, {">", 3},
      {">=", 3}, {"+", 4},  {"-", 4},  {"|", 4},  {"^", 4}, {"*", 5},  {"/", 5},
      {"%", 5},  {"<<", 5}, {">>", 5}, {"&", 5},  {"&^", 5}};
  const auto found = kLevels.find(token.text);
  return token.kind == Token::Kind::kSymbol && found != kLevels.end() ? found->second : 0;
}

bool MayOpenLiteral(const Node& type, bool in_header) {
  if (type.form == Form::kName || type.form == Form::kSelector) return !in_header;
  return type.form == Form::kArrayType || type.form == Form::kSliceType || type.form == Form::kMapType ||
         type.form == Form::kStructType;
}

}  // namespace

bool Parser::SeesType() const {
  constexpr std::string_view kOpeners[] = {"*", "[", "(", "<-", "map", "chan", "func", "struct", "interface"};
  return SeesName() || std::ranges::any_of(kOpeners, [&](auto symbol) { return Sees(symbol); });
}

const Node* Parser::TypeName() {
  const Node* name = Name();
  if (!Accept(".")) return name;
  Node* selector = Name();
  selector->form = Form::kSelector;
  selector->x = name;
  return selector;
}

const Node* Parser::Type() {
  const NestingGuard guard(depth_, Peek().at);
  if (!SeesType()) Unexpected("a type");
  if (SeesName()) return TypeName();
  if (Accept("func")) return Signature();
  if (Accept("(")) {
    const Node* inner = Type();
    Expect(")");
    return inner;
  }
  Node* type = Make(Form::kUnary);
  if (Accept("*")) {
    type->text = "*";
    type->x = Type();
  } else if (Accept("[")) {
    type->form = Sees("]") ? Form::kSliceType : Form::kArrayType;
    if (!Sees("]") && !Accept("...")) type->x = Enclosed();
    Expect("]");
    type->y = Type();
  } else if (Accept("map")) {
    type->form = Form::kMapType;
    Expect("[");
    type->x = Type();
    Expect("]");
    type->y = Type();
  } else if (Accept("struct")) {
    type->form = Form::kStructType;
    Expect("{");
    Items(";", "}", [&] { StructFields(type->list); });
  } else if (Accept("interface")) {
    type->form = Form::kInterfaceType;
    Expect("{");
    Items(";", "}", [&] { type->list.push_back(InterfaceMember()); });
  } else {
    type->form = Form::kChanType;
    const bool receives_only = Accept("<-");
    Expect("chan");
    type->text = receives_only ? "<-chan" : Accept("<-") ? "chan<-" : "chan";
    type->y = Type();
  }
  return type;
}

void Parser::StructFields(Nodes& out) {
  if (Sees("*") || Sees(".", 1) || Sees(";", 1) || Sees("}", 1) || Peek(1).kind == Token::Kind::kString) {
    Node* field = Make(Form::kField);
    field->flag = true;
    field->x = Type();
    field->text = (field->x->IsUnary("*") ? field->x->x : field->x)->text;
    field->y = Tag();
    out.push_back(field);
  } else {
    const Nodes names = Names();
    const Node* type = Type();
    const Node* tag = Tag();
    for (const Node* name : names) {
      out.push_back(&arena_.emplace_back(
          Node{.form = Form::kField, .at = name->at, .text = name->text, .x = type, .y = tag}));
    }
  }
}

// Encoders read a field's tag to learn the field's name and options.
const Node* Parser::Tag() {
  if (Peek().kind != Token::Kind::kString) return nullptr;
  Node* tag = Make(Form::kString);
  tag->text = Take().text;
  return tag;
}

Node* Parser::InterfaceMember() {
  Node* member = Make(Form::kField);
  member->flag = !Sees("(", 1);
  if (!member->flag) member->text = Name()->text;
  member->x = member->flag ? TypeName() : Signature();
  return member;
}

Node* Parser::Signature() {
  Node* signature = Make(Form::kFuncType);
  signature->list = Parameters(signature->flag);
  if (Sees("(")) {
    bool variadic = false;
    signature->values = Parameters(variadic);
    if (variadic) Unsupported("... in results");
  } else if (SeesType()) {
    Node* result = Make(Form::kField);
    result->x = Type();
    signature->values = {result};
  }
  return signature;
}

Nodes Parser::Parameters(bool& variadic) {
  std::vector<Node*> fields;
  bool named = false;
  Expect("(");
  Items(",", ")", [&] {
    if (variadic) Unexpected("')'");
    Node* field = fields.emplace_back(Make(Form::kField));
    if (SeesName() && !Sees(",", 1) && !Sees(")", 1) && !Sees(".", 1)) {
      field->text = Take().text;
      named = true;
    }
    variadic = Accept("...");
    field->x = Type();
  });
  // In (a, b int), what was read as the type `a` turns out to be a name.
  const Node* type = nullptr;
  for (auto field = fields.rbegin(); named && field != fields.rend(); ++field) {
    Node& current = **field;
    if (current.text.empty()) {
      if (!type || current.x->form != Form::kName) {
        throw SourceError{current.at, "mixed named and unnamed parameters"};
      }
      current.text = std::exchange(current.x, type)->text;
    }
    type = current.x;
  }
  return {fields.begin(), fields.end()};
}

Nodes Parser::Expressions() {
  Nodes list{Expression()};
  while (Accept(",")) list.push_back(Expression());
  return list;
}

const Node* Parser::Expression(int min_precedence) {
  const Node* left = Unary();
  while (Precedence(Peek()) >= min_precedence) {
    Node* binary = Make(Form::kBinary, Peek().text);
    binary->x = left;
    binary->y = Expression(Precedence(Take()) + 1);
    left = binary;
  }
  return left;
}

// An expression between brackets, where literals are allowed again.
const Node* Parser::Enclosed() {
  const bool outer = std::exchange(in_header_, false);
  const Node* inner = Expression();
  in_header_ = outer;
  return inner;
}

const Node* Parser::Unary() {
  const NestingGuard guard(depth_, Peek().at);
  for (const char* op : {"+", "-", "!", "^", "*", "&", "<-"}) {
    if (!Sees(op) || (Sees("<-") && Sees("chan", 1))) continue;
    Node* unary = Make(Form::kUnary, op);
    Take();
    unary->x = Unary();
    return unary;
  }
  const Node* operand = Operand();
  while (const Node* longer = Suffix(operand)) operand = longer;
  return operand;
}

const Node* Parser::Operand() {
  static const std::map<Token::Kind, Form> kLeaves = {{Token::Kind::kName, Form::kName},
                                                      {Token::Kind::kNumber, Form::kNumber},
                                                      {Token::Kind::kRune, Form::kRune},
                                                      {Token::Kind::kString, Form::kString}};
  if (const auto leaf = kLeaves.find(Peek().kind); leaf != kLeaves.end()) {
    Node* node = Make(leaf->second);
    node->text = Take().text;
    return node;
  }
  if (Accept("(")) {
    const Node* inner = Enclosed();
    Expect(")");
    return inner;
  }
  if (!SeesType()) Unexpected("an expression");
  const Node* type = Type();
  if (type->form != Form::kFuncType || !Sees("{")) return type;
  Node* closure = Make(Form::kClosure);
  closure->x = type;
  closure->body = Block();
  return closure;
}

// Null when nothing continues the operand.
const Node* Parser::Suffix(const Node* operand) {
  Node* node = nullptr;
  if (Sees("{") && MayOpenLiteral(*operand, in_header_)) return Composite(operand);
  if (Sees("[")) {
    node = IndexOrSlice();
  } else if (Sees("(")) {
    node = Make(Form::kCall);
    Take();
    Items(",", ")", [&] {
      if (node->flag) Unexpected("')'");
      node->list.push_back(Expression());
      node->flag = Accept("...");
    });
  } else if (!Accept(".")) {
    return nullptr;
  } else if (Accept("(")) {
    node = Make(Form::kAssertion);
    if (!Accept("type")) node->y = Type();
    Expect(")");
  } else {
    node = Name();
    node->form = Form::kSelector;
  }
  node->x = operand;
  return node;
}

Node* Parser::IndexOrSlice() {
  Node* node = Make(Form::kIndex);
  Expect("[");
  node->y = Sees(":") ? nullptr : Enclosed();
  if (Accept(":")) {
    node->form = Form::kSlice;
    node->list = {node->y, Sees("]") ? nullptr : Enclosed()};
    if (Accept(":")) node->list.push_back(Enclosed());
  }
  Expect("]");
  return node;
}

Node* Parser::Composite(const Node* type) {
  const NestingGuard guard(depth_, Peek().at);
  Node* literal = Make(Form::kComposite);
  literal->x = type;
  const auto element = [&] { return Sees("{") ? Composite(nullptr) : Expression(); };
  Expect("{");
  Items(",", "}", [&] {
    const Node* first = element();
    if (!Accept(":")) return literal->list.push_back(first);
    Node* pair = Make(Form::kKeyValue);
    pair->at = first->at;
    pair->x = first;
    pair->y = element();
    literal->list.push_back(pair);
  });
  return literal;
}

}  // namespace ostrel::scripts
