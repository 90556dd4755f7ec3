// Statements that jump: if, for, switch and select.
#include <algorithm>

#include "ostrel_sdk/proxy/scripts/checks/checker.h"

namespace ostrel::scripts {
namespace {

// Turns branching and looping statements into instructions of the current body. A forward jump is
// emitted first and its position kept until Land binds it to the place that the code has reached.
// Breakable pushes an entry on body_->exits around each statement that can be left early; the
// handlers and Branch collect break and continue jumps in it. Switch and TypeSwitch share
// SwitchClauses and differ in how they test a value and in what they do on entering a clause.
Operand Number(const Type* type, Integer value) {
  return {.mode = Mode::kConstant, .type = type, .constant = value};
}

}  // namespace

// Emits a jump that is taken when the condition is false.
size_t Checker::Unless(Operand condition) {
  if (condition.type->kind != Kind::kBool) Reject("expected a condition, found {}", condition.type->name);
  Emit(Load(std::move(condition)));
  return EmitJump(Op::kJumpUnless);
}

void Checker::If(const Node& node) {
  const InnerScope scope(*this);
  if (node.init) Statement(*node.init);
  const size_t otherwise = Unless(Value(*node.x));
  Statement(*node.body);
  if (!node.y) return Land(otherwise);
  const size_t done = EmitJump(Op::kJump);
  // Landing comes after the jump to the end, so a false condition arrives behind that jump, while
  // the true branch takes it to skip the else part.
  Land(otherwise);
  Statement(*node.y);
  Land(done);
}

void Checker::Breakable(const Node& node, const std::string& label) {
  const InnerScope scope(*this);
  if (node.init) Statement(*node.init);
  // A switch or select gets an entry too, but not as a loop, so a plain break ends it while
  // continue passes over it to the loop around it.
  body_->exits.push_back({label, node.form == Form::kFor || node.form == Form::kRange});
  if (node.form == Form::kFor) For(node);
  if (node.form == Form::kRange) Range(node);
  if (node.form == Form::kSwitch) Switch(node);
  if (node.form == Form::kTypeSwitch) TypeSwitch(node);
  if (node.form == Form::kSelect) SelectStatement(node);
  for (const size_t jump : body_->exits.back().breaks) Land(jump);
  body_->exits.pop_back();
}

void Checker::Branch(const Node& node) {
  const bool continues = node.text == "continue";
  // Searches from the innermost statement outwards. In a for that holds a switch, break inside the
  // switch finds the switch and continue finds the for; a label narrows either to the statement
  // that bears it.
  const auto exit = std::find_if(body_->exits.rbegin(), body_->exits.rend(), [&](const Exit& candidate) {
    return (!node.x || candidate.label == node.x->text) && (!continues || candidate.is_loop);
  });
  // SwitchClauses cuts off a well-placed fallthrough before it checks the body, so one that
  // arrives here is misplaced.
  if (exit == body_->exits.rend() || node.text == "fallthrough") Reject("{} is out of place", node.text);
  (continues ? exit->continues : exit->breaks).push_back(EmitJump(Op::kJump));
}

void Checker::LoopBody(const Node& body) {
  Statement(body);
  // Continue lands right behind the body, so the copies and the post statement that For emits next
  // still run in that round.
  for (const size_t jump : body_->exits.back().continues) Land(jump);
}

void Checker::JumpBack(size_t to) {
  // Offsets count from the instruction after the jump. With 25 instructions so far and a target of
  // 10, the offset is 10 - 25 - 1 = -16.
  Emit(Do(Op::kJump, static_cast<int64_t>(to) - std::ssize(body_->code) - 1));
}

void Checker::For(const Node& node) {
  const size_t top = body_->code.size();
  if (node.x) {
    const size_t done = Unless(Value(*node.x));
    body_->exits.back().breaks.push_back(done);
  }
  LoopBody(*node.body);
  // Each round has its own copy of the loop's variables.
  for (const auto& [name, variable] : scope_->names) {
    // Has to stand between the body and the post statement: a closure made while i is 0 keeps the
    // old box with 0, and i++ then raises the new one to 1.
    Emit(Load(Use(*variable)) + Do(Op::kBox, SizeOf(variable->type)) + Do(Op::kSetLocal, variable->index, 1));
  }
  if (node.y && node.y->form == Form::kAssign && node.y->text == ":=")
    Reject("cannot declare in a post statement");
  if (node.y) Statement(*node.y);
  JumpBack(top);
}

void Checker::Range(const Node& node) {
  Operand range = Value(*node.x);
  const Type* type = DefaultType(range);
  Code setup = LoadAs(std::move(range), type);
  if (type->kind == Kind::kArray) {
    // The loop runs over a boxed copy, so stores to the original array in the body do not show in
    // later rounds.
    setup += Do(Op::kBox, SizeOf(type));
    type = types_.PointerTo(type);
  }
  if (type->kind == Kind::kPointer && type->element->kind == Kind::kArray) {
    setup += Do(Op::kAsSlice, type->element->length);
    type = types_.SliceOf(type->element->element);
  }
  const Operand subject = Keep(setup, type);
  setup += Do(Op::kZero, 1);
  const Operand cursor = Keep(setup, type->IsInteger() ? type : int_);
  Emit(setup);

  const size_t top = body_->code.size();
  Operands values = NextInRange(subject, cursor);
  if (node.list.size() > values.size()) Reject("too many variables for a range over {}", type->name);
  values.resize(node.list.size());
  Bind(node.list, node.text == ":=", std::move(values));
  LoopBody(*node.body);
  JumpBack(top);
}

// Emits the step that moves the cursor on or ends the loop, and gives the values of this round.
Operands Checker::NextInRange(const Operand& subject, const Operand& cursor) {
  const Type* type = subject.type;
  const Code set_cursor = Do(Op::kSetLocal, cursor.code[0].a, 1);
  const auto end_unless = [&](Operand more) {
    body_->exits.back().breaks.push_back(Unless(std::move(more)));
  };

  if (type->kind == Kind::kMap || type->receives) {
    Emit(subject.code);
    // A channel is read by a select with a single receive case, where zero fills the place of a
    // send's box. The drop removes the chosen index and leaves the box for the cursor. For a map,
    // the step goes from the current entry to the next.
    Emit(type->receives ? Do(Op::kZero, 1) + Do(Op::kSelect, 1) + Do(Op::kDrop, 1)
                        : cursor.code + Do(Op::kMapNext));
    Emit(set_cursor);
    end_unless({Mode::kValue, bool_, cursor.code + Do(Op::kIsNil) + Do(Op::kNot)});
    if (type->receives) return {{Mode::kVariable, type->element, cursor.code}};
    return {{Mode::kVariable, type->key, cursor.code},
            {Mode::kVariable, type->element, cursor.code + Do(Op::kOffset, SizeOf(type->key))}};
  }
  if (!type->IsInteger() && type->kind != Kind::kSlice && type->kind != Kind::kString) {
    Reject("cannot range over {}", type->name);
  }
  // The length is that of the kept subject, so a slice that the body appends to is still walked to
  // its old length.
  end_unless(Binary("<", cursor, type->IsInteger() ? subject : Length(subject, false)));
  Code step = cursor.code;
  // Saves this round's position before the cursor moves on. The body gets the saved value, so
  // assigning to its variable does not change the number of rounds.
  Operands values{Keep(step, cursor.type)};
  if (type->kind == Kind::kString) {
    // The next position lies on top of the rune, so set_cursor takes the position first and Keep
    // then takes the rune.
    step += subject.code + cursor.code + Do(Op::kNextRune) + set_cursor;
    values.push_back(Keep(step, rune_));
  } else {
    step += Binary("+", cursor, Number(untyped_int_, 1)).code + set_cursor;
  }
  if (type->kind == Kind::kSlice) {
    values.push_back(
        {Mode::kVariable, type->element, subject.code + values[0].code + Do(Op::kElement, type)});
  }
  Emit(step);
  return values;
}

void Checker::Switch(const Node& node) {
  Operand tag{.mode = Mode::kConstant, .type = untyped_bool_, .constant = true};
  if (node.x) {
    tag = Value(*node.x);
    Code code = LoadAs(tag, DefaultType(tag));
    tag = Keep(code, DefaultType(tag));
    Emit(code);
  }
  SwitchClauses(node, [&](const Node& value) { return Equality(tag, Value(value)); }, [](const Node&) {});
}

// All tests come first, then the bodies in their order, so that one can fall through into the next.
void Checker::SwitchClauses(const Node& node, const std::function<Operand(const Node&)>& matches,
                            const std::function<void(const Node&)>& enter) {
  std::map<const Node*, std::vector<size_t>> jumps;
  const Node* fallback = nullptr;
  for (const Node* clause : node.list) {
    if (clause->flag) fallback = clause;
    for (const Node* value : clause->values) {
      const Visit visit(*this, *value);
      // Unless jumps on false, so the test is negated: a match jumps to the body, and anything
      // else runs on to the next test.
      jumps[clause].push_back(Unless(Arithmetic("!", matches(*value))));
    }
  }
  (fallback ? jumps[fallback] : body_->exits.back().breaks).push_back(EmitJump(Op::kJump));
  for (const Node* clause : node.list) {
    for (const size_t jump : jumps[clause]) Land(jump);
    const Nodes& body = clause->list;
    // When this holds, no jump follows the body and control runs on into the next one. The
    // fallthrough statement itself is left out of the block.
    const bool falls = node.form == Form::kSwitch && clause != node.list.back() && !body.empty() &&
                       body.back()->form == Form::kBranch && body.back()->text == "fallthrough";
    const InnerScope scope(*this);
    enter(*clause);
    Block(std::span(body).first(body.size() - falls));
    if (!falls) body_->exits.back().breaks.push_back(EmitJump(Op::kJump));
  }
}

void Checker::TypeSwitch(const Node& node) {
  Operand subject = Value(*node.x);
  Code code = Load(subject);
  subject = Keep(code, subject.type);
  Emit(code);
  std::map<const Node*, Operand> narrowed;
  const auto matches = [&](const Node& value) {
    if (value.form == Form::kName && value.text == "nil") return Equality(subject, Value(value));
    const Operand& asserted =
        narrowed[&value] = {Mode::kAsserted, AssertedType(subject.type, value), subject.code};
    const Operands outcome = Unpack(asserted, 2);
    // The first result carries the code of the assertion, so it has to be loaded and dropped
    // although only the flag is wanted.
    return Operand{Mode::kValue, bool_,
                   outcome[0].code + Do(Op::kDrop, SizeOf(asserted.type)) + outcome[1].code};
  };
  SwitchClauses(node, matches, [&](const Node& clause) {
    // With several types, nil or the default, no single type is known, and the variable takes the
    // subject's own type.
    const bool has_one_type = clause.values.size() == 1 && narrowed.contains(clause.values[0]);
    const Operand& value = has_one_type ? narrowed[clause.values[0]] : subject;
    if (!node.text.empty()) Assign({Use(DeclareVariable(node.text, value.type))}, {value});
  });
}

Code Checker::SendCase(const Node& send) {
  const Operand channel = Channel(*send.x, true);
  const Type* element = channel.type->element;
  // Channel and box match the channel and zero of a receive, so kSelect finds two entries per
  // case. The value is computed even if another case is chosen.
  return Load(channel) + LoadAs(Value(*send.y), element) + Do(Op::kBox, SizeOf(element));
}

void Checker::SelectStatement(const Node& node) {
  Code code;
  std::vector<const Type*> received;  // For each case but the default; null for a send.
  for (const Node* clause : node.list) {
    if (clause->flag) continue;
    const Node& action = *clause->x;
    const Visit visit(*this, action);
    if (action.form == Form::kSend) {
      code += SendCase(action);
      received.push_back(nullptr);
      continue;
    }
    const bool assigns = action.form == Form::kAssign && (action.text == "=" || action.text == ":=");
    const Node& receive = assigns && action.values.size() == 1 ? *action.values[0] : action;
    if (!receive.IsUnary("<-")) Reject("a select case must send or receive");
    const Operand channel = Channel(*receive.x, false);
    code += Load(channel) + Do(Op::kZero, 1);
    received.push_back(channel.type->element);
  }
  const size_t top = body_->code.size();
  code += Do(Op::kSelect, std::ssize(received), received.size() < node.list.size());
  // The index lies on top of the box, so it is stored first.
  const Operand chosen = Keep(code, int_);
  const Operand box = Keep(code, int_);
  Emit(code);

  int index = 0;
  for (const Node* clause : node.list) {
    const Visit visit(*this, *clause);
    const InnerScope scope(*this);
    // The default answers to -1 and takes no number: a send, a default and a receive get 0, -1 and
    // 1, which fits the places in received.
    const size_t next = Unless(Equality(chosen, Number(int_, clause->flag ? -1 : index)));
    if (!clause->flag && clause->x->form == Form::kAssign) {
      const Nodes& names = clause->x->list;
      Bind(names,
           clause->x->text == ":=", Unpack({Mode::kReceived, received[index], box.code}, names.size()));
    }
    if (!clause->flag) ++index;
    Block(clause->list);
    body_->exits.back().breaks.push_back(EmitJump(Op::kJump));
    Land(next);
  }
  // ReachesEnd depends on this jump. Without it the last failed test would seem to run on past the
  // select, and a function whose cases all return would be rejected for a missing return.
  JumpBack(top);  // Never taken; it shows that a select is left only through its cases.
}

}  // namespace ostrel::scripts
