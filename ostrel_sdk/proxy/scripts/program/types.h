// The types of a script. Identical types are one object, so types compare by address.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace ostrel::scripts {

// packages/internal/native.go numbers the kinds the same way.
enum class Kind {
  kBool,
  kInt,
  kUint,
  kFloat,
  kString,
  kPointer,
  kSlice,
  kArray,
  kMap,
  kChan,
  kFunc,
  kStruct,
  kInterface,
  kTuple,
  kNil,
  kIncomplete,  // A named type whose declaration is still being read.
};

struct Type;

// A field, a method of an interface or an item of a tuple. A name that is not exported ends in "@" and
// the path of its package, which keeps other packages from finding it.
struct Member {
  std::string name;
  const Type* type;
  bool embedded = false;
  mutable int64_t offset = 0;
  std::string tag;  // Of a struct field.
};

struct Method {
  const Type* signature;
  // The function that takes a value of the type and gives the method bound to it.
  int64_t binder = 0;
};

// What a named type takes over from the type that it is declared as.
struct Structure {
  Kind kind = Kind::kIncomplete;
  int bits = 0;
  const Type* element = nullptr;
  const Type* key = nullptr;
  int64_t length = 0;
  bool sends = false;
  bool receives = false;
  const Type* parameters = nullptr;  // A tuple, like the results.
  const Type* results = nullptr;
  bool variadic = false;
  std::vector<Member> members;
};

struct Type : Structure {
  int64_t id = 0;  // Never 0, which stands for the nil interface.
  std::string name;
  const Type* underlying = nullptr;
  bool named = false;
  bool untyped = false;

  // The checker works these out on first need. Structs and arrays lie flat, one slot for each part that
  // is neither; `size` counts the slots, and is at least 1 except for a tuple.
  mutable int64_t size = -1;
  mutable bool comparable = false;
  mutable std::map<std::string, Method> methods;

  bool IsInteger() const { return kind == Kind::kInt || kind == Kind::kUint; }
  bool IsNumeric() const { return IsInteger() || kind == Kind::kFloat; }
  bool IsOrdered() const { return IsNumeric() || kind == Kind::kString; }
  bool IsBasic() const { return IsOrdered() || kind == Kind::kBool; }
  bool HasNil() const;
  // The first method of `interface` that `methods` lacks, or null.
  const Member* Missing(const Type& interface) const;
};

std::string_view WithoutPackage(std::string_view member_name);

class TypeTable {
 public:
  // A new type that is identical to no other.
  Type* Named(std::string name, Structure structure = {});
  // The one unnamed type of this structure.
  const Type* Of(Structure structure);
  const Type* PointerTo(const Type* element) { return Of({.kind = Kind::kPointer, .element = element}); }
  const Type* SliceOf(const Type* element) { return Of({.kind = Kind::kSlice, .element = element}); }
  const Type* TupleOf(const std::vector<const Type*>& items);
  // The pointer type if the checker has made it, or null.
  const Type* FindPointerTo(const Type* element) const;

  const Type& operator[](int64_t id) const { return types_.at(id - 1); }
  int64_t size() const { return std::ssize(types_); }

 private:
  std::deque<Type> types_;
  std::map<std::string, const Type*> unnamed_;
};

}  // namespace ostrel::scripts
