// Channels. Every send and receive is a select; one with a single case is no different.
#include <algorithm>
#include <numeric>

#include "ostrel_sdk/proxy/scripts/evaluator/machine.h"

namespace ostrel::scripts {
namespace {

// A null to_send marks a receive, which relies on every sent value being in a box.
struct Case {
  Channel* channel;  // Null for the nil channel, which is never ready.
  Object* to_send;
};

// Each case is two slots on the stack, the channel and the box to send. Of three cases, index 1
// reads slots 2 and 3 of the top 6.
Case CaseOf(Goroutine& task, int64_t index) {
  const Slots slots = task.Top(2 * task.cases).subspan(2 * index);
  return {slots[0].object ? slots[0].object->channel.get() : nullptr, slots[1].object};
}

void Finish(Goroutine& task, int64_t index, Object* received) {
  task.Drop(2 * task.cases);
  task.Push(std::array{Value{received}, Value::Int(index)});
}

}  // namespace

void Machine::Select(Goroutine& task, int64_t cases, bool has_default) {
  // Kept in the task, as a waiting select is finished later through Complete, while another
  // goroutine runs.
  task.cases = cases;
  std::vector<int64_t> order(cases);
  std::iota(order.begin(), order.end(), 0);
  std::ranges::shuffle(order, random_);
  for (const int64_t index : order) {
    const auto [channel, to_send] = CaseOf(task, index);
    if (!channel) continue;
    if (to_send) {
      if (TrySend(*channel, to_send)) return Finish(task, index, nullptr);
    } else if (const std::optional<Object*> received = TryReceive(*channel)) {
      return Finish(task, index, *received);
    }
  }
  if (has_default) return Finish(task, -1, nullptr);
  // The cases stay on the stack, and a waiter joins the queue of each channel that is not nil.
  // With nil channels alone, or no case at all, nothing ever wakes the task.
  task.blocked = true;
  for (const int64_t index : order) {
    const auto [channel, to_send] = CaseOf(task, index);
    if (!channel) continue;
    std::list<Waiter>& queue = to_send ? channel->senders : channel->receivers;
    task.waits.push_back({&queue, queue.insert(queue.end(), {&task, index})});
  }
}

bool Machine::TrySend(Channel& channel, Object* box) {
  if (channel.closed) throw RuntimeError{"send on closed channel"};
  if (!channel.receivers.empty()) {
    Complete(channel.receivers.front(), box);
    return true;
  }
  if (channel.buffer.size() >= channel.capacity) return false;
  channel.buffer.push_back(box);
  return true;
}

// A null box says that the channel is closed.
std::optional<Object*> Machine::TryReceive(Channel& channel) {
  if (!channel.senders.empty()) {
    const Waiter sender = channel.senders.front();
    // With 1 and 2 in a full buffer, a waiting 3 goes to the back and 1 is returned, so the order
    // holds. This comes before Complete, which drops the sender's cases.
    channel.buffer.push_back(CaseOf(*sender.goroutine, sender.index).to_send);
    Complete(sender, nullptr);
  }
  if (channel.buffer.empty()) return channel.closed ? std::optional<Object*>(nullptr) : std::nullopt;
  Object* box = channel.buffer.front();
  channel.buffer.pop_front();
  return box;
}

void Machine::Close(Value value) {
  if (!value.object) throw RuntimeError{"close of nil channel"};
  Channel& channel = *value.object->channel;
  if (channel.closed) throw RuntimeError{"close of closed channel"};
  channel.closed = true;
  while (!channel.receivers.empty()) Complete(channel.receivers.front(), nullptr);
  while (!channel.senders.empty()) {
    Goroutine& sender = *channel.senders.front().goroutine;
    --sender.frames.back().next;  // It selects again, and panics then.
    // Without Finish, as the select that runs again needs its cases on the stack.
    Wake(sender);
  }
}

// Takes the waiter by value, because Wake erases the list node that the callers pass in.
void Machine::Complete(Waiter waiter, Object* received) {
  Finish(*waiter.goroutine, waiter.index, received);
  Wake(*waiter.goroutine);
}

void Machine::Wake(Goroutine& task) {
  // Leaves every queue that the task has joined, so a select completes with one case only.
  for (const Goroutine::Wait& wait : task.waits) wait.queue->erase(wait.place);
  task.waits.clear();
  task.blocked = false;
  ready_.push_back(&task);
}

}  // namespace ostrel::scripts
