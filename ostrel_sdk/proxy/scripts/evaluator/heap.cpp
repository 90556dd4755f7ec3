/*
 * Allocates a script's objects and counts their bytes against a limit. New charges before it
 * allocates, so an oversized request throws before it takes memory, and the other kinds of object
 * are built on it. A collection marks the roots and then calls Sweep, which follows what they
 * hold, frees the rest and counts the live bytes afresh.
 */
#include "ostrel_sdk/proxy/scripts/evaluator/heap.h"

#include <algorithm>

namespace ostrel::scripts {
namespace {

// Beyond the object itself: the allocator's headers, and its node in a map or a channel.
constexpr size_t kObjectBytes = sizeof(Object) + 96;

const Abort kOutOfMemory{"out of memory"};

}  // namespace

void Heap::Admit(size_t count) const {
  if (count > limit_) throw kOutOfMemory;
}

// Garbage counts until the next collection, hence the slack.
void Heap::Charge(size_t bytes) {
  Admit(bytes);
  used_ += bytes;
  if (used_ > 2 * limit_) throw kOutOfMemory;
}

Object* Heap::New(size_t slots) {
  Admit(slots);
  Charge(kObjectBytes + slots * sizeof(Value));
  Object* object = objects_.emplace_back(std::make_unique<Object>()).get();
  object->slots.resize(slots);
  return object;
}

Value Heap::Box(std::span<const Value> slots) {
  Object* box = New(slots.size());
  std::ranges::copy(slots, box->slots.begin());
  return {box};
}

Value Heap::Text(std::string text) {
  // Empty text is the zero Value, so it takes no object.
  if (text.empty()) return {};
  Charge(text.capacity());
  Object* object = New(0);
  object->text = std::move(text);
  return {object, 0, static_cast<uint32_t>(object->text.size())};
}

Value Heap::Slice(size_t length, size_t capacity, size_t element_size) {
  Admit(capacity);
  return {New(capacity * element_size), 0, static_cast<uint32_t>(length), static_cast<uint32_t>(capacity)};
}

Value Heap::NewMap() {
  Object* object = New(0);
  object->map = std::make_unique<Map>();
  return {object};
}

Value Heap::NewChannel(size_t capacity) {
  Object* object = New(0);
  object->channel = std::make_unique<Channel>(Channel{.capacity = capacity});
  return {object};
}

void Heap::Mark(Object* object) {
  if (!object || object->marked) return;
  // Marked when queued, so a cycle ends. The queue replaces recursion, so a long chain of objects
  // does not use up the thread's stack.
  object->marked = true;
  unscanned_.push_back(object);
}

void Heap::Mark(std::span<const Value> roots) {
  for (const Value& root : roots) Mark(root.object);
}

void Heap::Sweep(size_t outside) {
  used_ = outside;
  while (!unscanned_.empty()) {
    const Object& object = *unscanned_.back();
    unscanned_.pop_back();
    used_ += kObjectBytes + object.slots.size() * sizeof(Value) + object.text.capacity();
    Mark(object.slots);
    if (object.map) {
      for (const auto& entry : *object.map) Mark(entry.second);
    }
    // Boxes of waiting senders are not here but on their goroutines' stacks.
    if (object.channel) {
      for (Object* box : object.channel->buffer) Mark(box);
    }
  }
  std::erase_if(objects_, [](const auto& object) { return !object->marked; });
  for (const auto& object : objects_) object->marked = false;
  // Up to twice the limit may be in use between collections, but what survives one has to fit the
  // limit itself.
  Admit(used_);
  // With a limit of 64 MiB, 10 MiB in use puts the next collection at 20, and 30 MiB puts it at
  // 46, as growth is capped at a quarter of the limit.
  next_collection_ = used_ + std::clamp(used_, kMinGrowth, std::max(kMinGrowth, limit_ / 4));
}

}  // namespace ostrel::scripts
