// The values of a running script, and the objects that they refer to.
#pragma once

#include <bit>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::scripts {

struct Goroutine;
struct Object;

// One slot. All zero bits are the zero value of every type.
//
//   number, bool   n                          map, channel   object
//   pointer        object, offset n           interface      box, type id n
//   slice, string  object, offset n, length   function       bound slots, index n
struct Value {
  Object* object = nullptr;
  int64_t n = 0;
  uint32_t length = 0;
  uint32_t capacity = 0;

  static Value Int(int64_t number) { return {.n = number}; }
  static Value Float(double number) { return Int(std::bit_cast<int64_t>(number)); }
  double AsFloat() const { return std::bit_cast<double>(n); }
  std::string_view AsText() const;
  bool IsNil() const { return !object && n == 0; }
};

using Slots = std::span<Value>;

struct Waiter {
  Goroutine* goroutine;
  int64_t index;  // Of its case.
};

// Values travel in boxes, so a channel needs to know nothing of their type.
struct Channel {
  size_t capacity = 0;
  bool closed = false;
  std::list<Object*> buffer;
  std::list<Waiter> senders;
  std::list<Waiter> receivers;
};

// An entry holds the key and the value in its slots, and the encoded key in its text.
using Map = std::map<std::string_view, Object*>;

struct Object {
  std::vector<Value> slots;
  std::string text;
  std::unique_ptr<Map> map;
  std::unique_ptr<Channel> channel;
  bool marked = false;
};

inline std::string_view Value::AsText() const {
  return object ? std::string_view(object->text).substr(n, length) : std::string_view();
}

// Thrown by an instruction; becomes a panic that the script may recover from.
struct RuntimeError {
  std::string message;
};

// Thrown to end the script, whatever it does. It never leaves the interpreter.
struct Abort {
  std::string message;
};

// The slots that a pointer or slice refers to.
inline Slots SlotsAt(const Value& pointer, int64_t count) {
  if (!pointer.object) throw RuntimeError{"invalid memory address or nil pointer dereference"};
  // The checker's rules make this impossible; a gap in them must not reach the engine's memory.
  if (pointer.n < 0 || pointer.n + count > std::ssize(pointer.object->slots))
    throw Abort{"invalid memory access"};
  return Slots(pointer.object->slots).subspan(pointer.n, count);
}

inline Slots ElementsOf(const Value& slice, int64_t element_size) {
  return slice.length ? SlotsAt(slice, slice.length * element_size) : Slots();
}

}  // namespace ostrel::scripts
