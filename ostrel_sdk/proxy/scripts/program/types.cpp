/*
 * Makes the types of a script, spells them and keeps one object for each unnamed structure. The
 * table stores types in a deque, so pointers to them stay valid as it grows. Of turns a structure
 * into a key in which its parts appear as their ids, so the parts have to be in the table first.
 * The spelling may be cut short and plays no part in that key.
 */
#include "ostrel_sdk/proxy/scripts/program/types.h"

#include <fmt/core.h>

namespace ostrel::scripts {
namespace {

// Aliases can double a spelling with every line of a script.
constexpr size_t kMaxSpelling = 200;

std::string SpellMembers(const Structure& type, std::string_view separator) {
  std::string text;
  for (const Member& member : type.members) {
    if (!text.empty()) text += separator;
    if (!member.name.empty()) text += fmt::format("{} ", WithoutPackage(member.name));
    text += member.type->name;
  }
  return text;
}

// No result adds nothing, one gives " int", and two give the tuple's own spelling, as in " (int,
// string)".
std::string SpellResults(const Type& results) {
  if (results.members.empty()) return "";
  return " " + (results.members.size() == 1 ? results.members[0].type->name : results.name);
}

// Parts are spelled by their stored names, which Named has already cut, so the work does not grow
// with the depth of the type.
std::string Spell(const Structure& type) {
  switch (type.kind) {
    case Kind::kPointer:
      return "*" + type.element->name;
    case Kind::kSlice:
      return "[]" + type.element->name;
    case Kind::kArray:
      return fmt::format("[{}]{}", type.length, type.element->name);
    case Kind::kMap:
      return fmt::format("map[{}]{}", type.key->name, type.element->name);
    case Kind::kChan:
      return (!type.sends ? "<-chan " : !type.receives ? "chan<- " : "chan ") + type.element->name;
    case Kind::kFunc:
      return "func" + type.parameters->name + SpellResults(*type.results);
    case Kind::kTuple:
      return "(" + SpellMembers(type, ", ") + ")";
    default:
      const char* keyword = type.kind == Kind::kStruct ? "struct" : "interface";
      if (type.members.empty()) return fmt::format("{} {{}}", keyword);
      return fmt::format("{} {{ {} }}", keyword, SpellMembers(type, "; "));
  }
}

// A missing part is written as 0, which is no type's id. A pointer to the type with id 3 gives "5
// 3 0 0 false false 0 0 false".
std::string Identity(const Structure& type) {
  const auto id = [](const Type* part) { return part ? part->id : 0; };
  std::string text = fmt::format("{} {} {} {} {} {} {} {} {}", static_cast<int>(type.kind), id(type.element),
                                 id(type.key), type.length, type.sends, type.receives, id(type.parameters),
                                 id(type.results), type.variadic);
  for (const Member& member : type.members) {
    // The tag's length comes first, so that no tag can pass for further members.
    text += fmt::format(";{} {} {} {}:{}", member.name, member.type->id, member.embedded, member.tag.size(),
                        member.tag);
  }
  return text;
}

}  // namespace

bool Type::HasNil() const {
  return kind == Kind::kPointer || kind == Kind::kSlice || kind == Kind::kMap || kind == Kind::kChan ||
         kind == Kind::kFunc || kind == Kind::kInterface;
}

// Signatures are compared by address, which works because Of gives the same object for the same
// structure. `methods` must have been worked out before.
const Member* Type::Missing(const Type& interface) const {
  for (const Member& wanted : interface.members) {
    const auto found = methods.find(wanted.name);
    if (found == methods.end() || found->second.signature != wanted.type) return &wanted;
  }
  return nullptr;
}

// Without an "@", find gives npos and substr keeps the whole name; "size@lib/x" gives "size".
std::string_view WithoutPackage(std::string_view member_name) {
  return member_name.substr(0, member_name.find('@'));
}

Type* TypeTable::Named(std::string name, Structure structure) {
  Type& type = types_.emplace_back(Type{std::move(structure)});
  // Taken after the insertion, so the first type gets 1, and operator[] subtracts 1 to find it.
  type.id = size();
  type.name = name.substr(0, kMaxSpelling);
  type.underlying = &type;
  type.named = true;
  return &type;
}

const Type* TypeTable::Of(Structure structure) {
  // A new key gets a null entry here. `known` refers to that entry, so the assignment below stores
  // the new type in the map.
  const Type*& known = unnamed_[Identity(structure)];
  if (!known) {
    Type* type = Named(Spell(structure), structure);
    type->named = false;
    known = type;
  }
  return known;
}

const Type* TypeTable::FindPointerTo(const Type* element) const {
  // Uses find and not [], so that asking for a pointer type does not create one.
  const auto found = unnamed_.find(Identity({.kind = Kind::kPointer, .element = element}));
  return found == unnamed_.end() ? nullptr : found->second;
}

const Type* TypeTable::TupleOf(const std::vector<const Type*>& items) {
  Structure tuple{.kind = Kind::kTuple};
  // The items get no names, so two tuples of the same types are one type.
  for (const Type* item : items) tuple.members.push_back({.type = item});
  return Of(std::move(tuple));
}

}  // namespace ostrel::scripts
