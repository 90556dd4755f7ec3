#include <algorithm>
#include <utility>

#include "ostrel_sdk/proxy/scripts/syntax/parser.h"

namespace ostrel::scripts {

Node* Parser::Block() {
  Node* block = Make(Form::kBlock);
  const bool outer = std::exchange(in_header_, false);
  Expect("{");
  block->list = Statements();
  Expect("}");
  in_header_ = outer;
  return block;
}

Nodes Parser::Statements() {
  Nodes list;
  while (!Sees("}") && !Sees("case") && !Sees("default")) {
    if (!Sees(";") && !Declaration(list)) list.push_back(Statement());
    if (!Sees("}")) Expect(";");
  }
  return list;
}

const Node* Parser::Statement() {
  const NestingGuard guard(depth_, Peek().at);
  if (Sees("{")) return Block();
  if (Sees("if")) return If();
  if (Sees("for")) return For();
  if (Sees("switch")) return Switch();
  if (Sees("goto")) Unsupported("goto");
  Node* node = nullptr;
  if (Sees("select")) {
    node = Make(Form::kSelect);
    Take();
    Clauses(*node);
  } else if (Sees("go") || Sees("defer")) {
    node = Make(Form::kLaunch);
    node->text = Take().text;
    node->x = Expression();
  } else if (Sees("return")) {
    node = Make(Form::kReturn);
    Take();
    if (!Sees(";") && !Sees("}")) node->values = Expressions();
  } else if (Sees("break") || Sees("continue") || Sees("fallthrough")) {
    node = Make(Form::kBranch);
    node->text = Take().text;
    if (SeesName()) node->x = Name();
  } else if (SeesName() && Sees(":", 1)) {
    node = Name();
    node->form = Form::kLabeled;
    Take();
    if (!Sees("}") && !Sees(";")) node->x = Statement();
  }
  return node ? node : Simple();
}

// In the header of `loop`, a range clause is written into the loop, which is then the result.
const Node* Parser::Simple(Node* loop) {
  constexpr std::string_view kAssignments[] = {
      "=", ":=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", "&^="};
  Nodes left;
  if (!loop || !Sees("range")) left = Expressions();
  Node* node = Make(Form::kAssign);
  if (std::ranges::any_of(kAssignments, [&](auto op) { return Sees(op); })) node->text = Take().text;
  if (loop && (left.empty() || node->text == "=" || node->text == ":=") && Accept("range")) {
    loop->form = Form::kRange;
    loop->text = node->text;
    loop->list = left;
    loop->x = Expression();
    return loop;
  }
  node->list = left;
  if (!node->text.empty()) {
    node->values = Expressions();
  } else if (left.size() > 1) {
    Unexpected("':=' or '='");
  } else if (Sees("++") || Sees("--")) {
    node->values = {Make(Form::kNumber, "1")};
    node->text = Take().text == "++" ? "+=" : "-=";
  } else if (Accept("<-")) {
    node->form = Form::kSend;
    node->x = left[0];
    node->y = Expression();
  } else {
    return left[0];
  }
  return node;
}

// Reads "keyword [init;] [last]" and gives the last part.
const Node* Parser::Header(Node& statement) {
  Take();
  in_header_ = true;
  Node* loop = statement.form == Form::kFor ? &statement : nullptr;
  const Node* last = Sees(";") || Sees("{") ? nullptr : Simple(loop);
  if (statement.form != Form::kRange && Accept(";")) {
    statement.init = last;
    last = Sees(";") || Sees("{") ? nullptr : Simple();
    if (loop) Expect(";");
    if (loop && !Sees("{")) loop->y = Simple();
  }
  in_header_ = false;
  return last;
}

const Node* Parser::Condition(const Node* statement) const {
  if (statement && (statement->form == Form::kAssign || statement->form == Form::kSend)) {
    throw SourceError{statement->at, "expected an expression, found a statement"};
  }
  return statement;
}

Node* Parser::If() {
  Node* node = Make(Form::kIf);
  node->x = Condition(Header(*node));
  if (!node->x) Unexpected("a condition");
  node->body = Block();
  if (Accept("else")) node->y = Sees("if") ? Statement() : Block();
  return node;
}

Node* Parser::For() {
  Node* node = Make(Form::kFor);
  const Node* condition = Header(*node);
  if (node->form == Form::kFor) node->x = Condition(condition);
  node->body = Block();
  return node;
}

Node* Parser::Switch() {
  Node* node = Make(Form::kSwitch);
  const Node* tag = Header(*node);
  const bool binds = tag && tag->form == Form::kAssign && tag->text == ":=" && tag->list.size() == 1 &&
                     tag->list[0]->form == Form::kName && tag->values.size() == 1;
  const Node* subject = binds ? tag->values[0] : tag;
  if (subject && subject->form == Form::kAssertion && !subject->y) {
    node->form = Form::kTypeSwitch;
    node->x = subject->x;
    if (binds) node->text = tag->list[0]->text;
  } else {
    node->x = Condition(tag);
  }
  Clauses(*node);
  return node;
}

void Parser::Clauses(Node& statement) {
  Expect("{");
  bool has_default = false;
  while (!Accept("}")) {
    Node* clause = Make(Form::kClause);
    if (!has_default && Accept("default")) {
      clause->flag = has_default = true;
    } else {
      Expect("case");
      if (statement.form == Form::kSelect) {
        clause->x = Simple();
      } else {
        clause->values = Expressions();
      }
    }
    Expect(":");
    clause->list = Statements();
    statement.list.push_back(clause);
  }
}

}  // namespace ostrel::scripts
