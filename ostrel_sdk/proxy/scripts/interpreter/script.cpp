/*
 * Compiles a script's text, runs its initialisers, and later runs its one entry function on a list
 * of nodes. Load fills a State in a fixed order: host, program, then the machine, which is built
 * from both. GetProxyServerNodes moves that State out, builds the arguments in the machine's heap,
 * runs the entry and copies the result back into plain nodes. Faults travel as SourceError or
 * Abort and become the text of a failed Result.
 */
#include "ostrel_sdk/proxy/scripts/interpreter/script.h"

#include <algorithm>

#include "ostrel_sdk/proxy/scripts/checks/compile.h"
#include "ostrel_sdk/proxy/scripts/evaluator/machine.h"
#include "ostrel_sdk/proxy/scripts/packages/packages.h"

namespace ostrel::scripts {
namespace {

using duvu::Fail;
using duvu::Result;

// The slots of a node, in the order of packages/ostrel_sdk/proxy/models.go.
enum NodeField { kId, kServerAddress, kPingUrl, kPingOffset, kMeasureUrl, kConfig, kPingTimeout, kNodeSize };

// The values must stand in the order of NodeField, because FromScript picks them out of the boxed
// object by those numbers.
Value ToScript(const ProxyServerNode& node, Heap& heap) {
  return heap.Box(std::array{heap.Text(node.id), heap.Text(node.serverAddress), heap.Text(node.pingUrl),
                             Value::Int(node.pingOffset), heap.Text(node.measureUrl), heap.Text(node.config),
                             Value::Int(node.pingTimeout.count())});
}

// The copies count as the script's memory: it could return one large node a million times.
ProxyServerNode FromScript(Value pointer, Heap& heap) {
  // The script fills the returned slice itself, so an item may be nil; it is refused before a
  // field is read through it.
  if (pointer.IsNil()) throw Abort{"it returned a nil node"};
  const Slots fields = SlotsAt(pointer, kNodeSize);
  heap.Charge(sizeof(ProxyServerNode));
  const auto text = [&](NodeField field) {
    // Counted before the string is built, so the bytes are on the script's account by the time
    // they are allocated.
    heap.Charge(fields[field].length);
    return std::string(fields[field].AsText());
  };
  return {.id = text(kId),
          .serverAddress = text(kServerAddress),
          .pingUrl = text(kPingUrl),
          .pingOffset = fields[kPingOffset].n,
          .measureUrl = text(kMeasureUrl),
          .config = text(kConfig),
          .pingTimeout = std::chrono::nanoseconds(fields[kPingTimeout].n)};
}

// Compares types by their spelling. The count of parameters is tested first, since `takes` indexes
// the members without a check. The result is a tuple, which Spell writes with parentheses even
// around a single item.
bool IsNodeOrdering(const Type& function) {
  const auto takes = [&](size_t index, std::initializer_list<std::string_view> spellings) {
    return std::ranges::count(spellings, function.parameters->members[index].type->name) > 0;
  };
  return function.parameters->members.size() == 3 && takes(0, {"[]*models.ProxyServerNode"}) &&
         takes(1, {"int64", "int"}) && takes(2, {"chan struct {}", "<-chan struct {}"}) &&
         function.results->name == "([]*models.ProxyServerNode)";
}

}  // namespace

// Members are destroyed in reverse order, so the machine goes before the program and the host that
// it was given. Moving a Script moves only the pointer, which leaves their addresses unchanged.
// The machine is optional because it can be made only once the program is filled.
struct Script::State {
  std::unique_ptr<Host> host;
  Program program;
  std::optional<Machine> machine;
  int64_t entry = 0;
};

Script::Script(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because destroying a State needs its full definition, which the header does not
// have.
Script::Script(Script&&) noexcept = default;
Script::~Script() = default;

Result<Script> Script::Load(std::string_view source, std::unique_ptr<Host> host, const std::stop_token& stop,
                            const Limits& limits) {
  auto state = std::make_unique<State>();
  state->host = std::move(host);
  try {
    const Entry entry = Compile(source, "scripts", "GetProxyServerNodes", FindPackage, state->program);
    // Tested before the machine exists, so a script with the wrong signature is refused without
    // running any of it.
    if (!IsNodeOrdering(*entry.type)) {
      throw SourceError{entry.at,
                        "GetProxyServerNodes must be a func([]*models.ProxyServerNode, int64, chan struct{}) "
                        "[]*models.ProxyServerNode"};
    }
    state->entry = entry.function;
    state->machine.emplace(state->program, *state->host, limits.memory_bytes);
    // The deadline is taken here, after Compile, so the time spent compiling does not count
    // towards `load_time`.
    state->machine->Run(state->program.initializer, {}, stop, Clock::now() + limits.load_time);
  } catch (const SourceError& error) {
    return Fail("", error.at.line, ":", error.at.column, ": ", error.message);
  } catch (const Abort& abort) {
    return Fail("the script failed to load: ", abort.message);
  }
  return Script(std::move(state));
}

Result<std::vector<ProxyServerNode>> Script::GetProxyServerNodes(const std::vector<ProxyServerNode>& nodes,
                                                                 int64_t count,
                                                                 const std::stop_token& stop) && {
  // The local owner destroys the script on every way out, and leaves `state_` null, which is how a
  // second call is noticed.
  const std::unique_ptr<State> state = std::move(state_);
  duvu::Require(state != nullptr, "a script runs only once");
  Heap& heap = state->machine->heap();
  try {
    // The length starts at 0, and `list.length++` both picks the slot and counts the node: two
    // nodes go to slots 0 and 1 and leave the length at 2.
    Value list = heap.Slice(0, nodes.size(), 1);
    for (const ProxyServerNode& node : nodes) list.object->slots[list.length++] = ToScript(node, heap);
    // The stop signal closes this channel; a script that has not returned shortly after is ended where it
    // stands.
    const Value stop_channel = heap.NewChannel(0);
    // Unlike loading, this run has no deadline of its own, so a long wait in the script ends
    // through `stop`.
    const Value result = state->machine
                             ->Run(state->entry, std::array{list, Value::Int(count), stop_channel}, stop,
                                   Clock::time_point::max(), stop_channel)
                             .at(0);
    // An empty list becomes a failure, so a success holds at least one node.
    if (result.length == 0) throw Abort{"it returned no node"};
    std::vector<ProxyServerNode> ordered;
    // The nodes are copied out because the heap goes with `state` at the return. A pointer that
    // the script lists twice gives two nodes, and is charged twice.
    for (const Value& node : ElementsOf(result, 1)) ordered.push_back(FromScript(node, heap));
    return ordered;
  } catch (const Abort& abort) {
    return Fail("the script failed: ", abort.message);
  }
}

}  // namespace ostrel::scripts
