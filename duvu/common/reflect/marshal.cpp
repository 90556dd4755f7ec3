/*
 * Turns a protobuf message into indented JSON text in two passes. Convert walks the message by
 * reflection and builds a tree, with Element, Map and Opened calling back into it for nested
 * messages; Writer then prints the tree with sorted keys. A TypedMessage is replaced by the
 * message it wraps, marked with its type name. MarshalToJson gives nothing when the outermost
 * message cannot be opened or when a number has no JSON form.
 */
#include "duvu/common/reflect/marshal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <boost/json/value.hpp>
#include <fmt/core.h>

#include "duvu/common/serial/typed_message.h"
#include "duvu/common/text/json_text.h"

namespace duvu::reflect {
namespace {

namespace json = boost::json;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Null throughout stands for "nothing": such a field or map entry is left out.
json::value Convert(const Message& record);

// A float widened as it is written, so that 0.1 stays 0.1 rather than its nearest double.
double Widen(float value) {
  // Infinity and NaN pass through, so that Writer meets them and refuses the whole text.
  if (!std::isfinite(value)) return value;
  // The format gives the shortest text that reads back as the same float. For 0.1 that is "0.1",
  // which parses to the double 0.1, while a plain cast would print as 0.10000000149011612.
  const std::string text = fmt::format("{}", value);
  double wide = 0;
  std::from_chars(text.data(), text.data() + text.size(), wide);
  return wide;
}

// Bytes are keys, addresses and the like rather than text, so they are shown as a list of numbers, one per
// byte, which any text they hold cannot garble.
json::value ByteList(const std::string& bytes) {
  json::array list;
  list.reserve(bytes.size());
  // The cast matters where char is signed: the byte 0xff has to become 255, not -1.
  for (const char byte : bytes) list.emplace_back(static_cast<unsigned char>(byte));
  return list;
}

// One value of a field: of a singular field when index is negative, else that element of a repeated one.
json::value Element(const Message& record, const FieldDescriptor* field, int index) {
  // Reflection has separate getters for singular and repeated fields and treats a mix-up as a
  // fatal error, so index must match the kind of field.
  const auto& reflection = *record.GetReflection();
  const bool single = index < 0;
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      return single ? reflection.GetInt32(record, field) : reflection.GetRepeatedInt32(record, field, index);
    case FieldDescriptor::CPPTYPE_INT64:
      return single ? reflection.GetInt64(record, field) : reflection.GetRepeatedInt64(record, field, index);
    case FieldDescriptor::CPPTYPE_UINT32:
      return single ? reflection.GetUInt32(record, field)
                    : reflection.GetRepeatedUInt32(record, field, index);
    case FieldDescriptor::CPPTYPE_UINT64:
      return single ? reflection.GetUInt64(record, field)
                    : reflection.GetRepeatedUInt64(record, field, index);
    case FieldDescriptor::CPPTYPE_DOUBLE:
      return single ? reflection.GetDouble(record, field)
                    : reflection.GetRepeatedDouble(record, field, index);
    case FieldDescriptor::CPPTYPE_FLOAT:
      return Widen(single ? reflection.GetFloat(record, field)
                          : reflection.GetRepeatedFloat(record, field, index));
    case FieldDescriptor::CPPTYPE_BOOL:
      return single ? reflection.GetBool(record, field) : reflection.GetRepeatedBool(record, field, index);
    case FieldDescriptor::CPPTYPE_ENUM:
      // The number, as the record holds it; a name would hide values that the enumeration lacks.
      return single ? reflection.GetEnumValue(record, field)
                    : reflection.GetRepeatedEnumValue(record, field, index);
    case FieldDescriptor::CPPTYPE_STRING: {
      // Reflection returns a reference to the stored string where it can, and otherwise fills
      // scratch and refers to that. Both returns below copy the text before scratch is gone.
      std::string scratch;
      const std::string& text = single
                                    ? reflection.GetStringReference(record, field, &scratch)
                                    : reflection.GetRepeatedStringReference(record, field, index, &scratch);
      // Text and bytes share one C++ type, so the declared type has to tell them apart.
      if (field->type() == FieldDescriptor::TYPE_BYTES) return ByteList(text);
      return json::string(text);
    }
    // Null when the nested message is a TypedMessage that cannot be opened.
    case FieldDescriptor::CPPTYPE_MESSAGE:
      return Convert(single ? reflection.GetMessage(record, field)
                            : reflection.GetRepeatedMessage(record, field, index));
  }
  return nullptr;
}

// JSON keys must be text, so numbers and booleans are spelled out: 7 becomes "7". Protobuf allows
// no floats, bytes or messages as map keys, which leaves uint64 for the default case.
std::string KeyText(const Message& entry, const FieldDescriptor* key) {
  const auto& reflection = *entry.GetReflection();
  switch (key->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
      return reflection.GetString(entry, key);
    case FieldDescriptor::CPPTYPE_BOOL:
      return reflection.GetBool(entry, key) ? "true" : "false";
    case FieldDescriptor::CPPTYPE_INT32:
      return std::to_string(reflection.GetInt32(entry, key));
    case FieldDescriptor::CPPTYPE_INT64:
      return std::to_string(reflection.GetInt64(entry, key));
    case FieldDescriptor::CPPTYPE_UINT32:
      return std::to_string(reflection.GetUInt32(entry, key));
    default:
      return std::to_string(reflection.GetUInt64(entry, key));
  }
}

// Reflection shows a map as a repeated field of small entry messages, each with a key and a value.
// Their order does not matter, as Writer sorts the keys. An empty map gives an empty object, not
// null.
json::value Map(const Message& record, const FieldDescriptor* field) {
  const auto& reflection = *record.GetReflection();
  json::object object;
  for (int i = 0; i < reflection.FieldSize(record, field); ++i) {
    const Message& entry = reflection.GetRepeatedMessage(record, field, i);
    const auto* descriptor = entry.GetDescriptor();
    json::value value = Element(entry, descriptor->map_value(), -1);
    if (!value.is_null()) object[KeyText(entry, descriptor->map_key())] = std::move(value);
  }
  return object;
}

json::value Opened(const Message& wrapped) {
  serial::TypedMessage typed;
  typed.CopyFrom(wrapped);  // Of the same type, which Convert checked.
  const auto opened = serial::GetInstance(typed);
  // A type that cannot be opened becomes null, so the field that holds it is left out instead of
  // failing the whole conversion.
  if (!opened) return nullptr;
  json::value result = Convert(**opened);
  // The result is null, not an object, when the wrapped message is itself a TypedMessage that does
  // not open. When it does open, the outer type name replaces the inner one.
  if (result.is_object()) result.as_object()["_TypedMessage_"] = typed.type();
  return result;
}

json::value Convert(const Message& record) {
  const auto* descriptor = record.GetDescriptor();
  if (descriptor == serial::TypedMessage::descriptor()) return Opened(record);
  const auto& reflection = *record.GetReflection();
  json::object object;
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* field = descriptor->field(i);
    json::value value;
    // Tested before is_repeated, which is true for maps as well.
    if (field->is_map()) {
      value = Map(record, field);
    } else if (field->is_repeated()) {
      json::array list;
      // A null element stays in the list, unlike a null field, so the others keep their positions.
      for (int j = 0; j < reflection.FieldSize(record, field); ++j) list.push_back(Element(record, field, j));
      value = std::move(list);
    } else if (!field->has_presence() || reflection.HasField(record, field)) {
      // Fields without presence are written even at their default, such as 0 or an empty string.
      // An unset message or optional field stays null and is left out below.
      value = Element(record, field, -1);
    }
    if (!value.is_null()) object[field->name()] = std::move(value);
  }
  return object;
}

// Prints a tree into one string, two spaces for each level of depth. When Write returns false the
// text is left half finished and must not be used.
class Writer {
 public:
  // False when the value holds a number that JSON has no way to write.
  bool Write(const json::value& value, size_t depth) {
    switch (value.kind()) {
      case json::kind::null:
        out_ += "null";
        return true;
      case json::kind::bool_:
        out_ += value.get_bool() ? "true" : "false";
        return true;
      case json::kind::int64:
        out_ += std::to_string(value.get_int64());
        return true;
      case json::kind::uint64:
        out_ += std::to_string(value.get_uint64());
        return true;
      case json::kind::double_:
        // A single infinity or NaN anywhere makes every enclosing Write return false.
        if (!std::isfinite(value.get_double())) return false;
        out_ += fmt::format("{}", value.get_double());
        return true;
      case json::kind::string:
        WriteText(value.get_string());
        return true;
      case json::kind::array:
        return WriteArray(value.get_array(), depth);
      case json::kind::object:
        return WriteObject(value.get_object(), depth);
    }
    return false;
  }

  // Moves the text out, so it can be called just on a Writer that is being given up.
  std::string Take() && { return std::move(out_); }

 private:
  // Each element has a line of its own, one level deeper: 1 and 2 at depth 0 give "[", "  1,", "
  // 2" and "]". An empty array stays "[]" on one line.
  bool WriteArray(const json::array& array, size_t depth) {
    out_ += '[';
    for (size_t i = 0; i < array.size(); ++i) {
      if (i > 0) out_ += ',';
      NewLine(depth + 1);
      if (!Write(array[i], depth + 1)) return false;
    }
    if (!array.empty()) NewLine(depth);
    out_ += ']';
    return true;
  }

  bool WriteObject(const json::object& object, size_t depth) {
    // Sorts pointers, which leaves the const object as it is and copies no values. Equal content
    // gives equal text whatever order the fields came in; "B" comes before "a".
    std::vector<const json::key_value_pair*> members;
    members.reserve(object.size());
    for (const auto& member : object) members.push_back(&member);
    // char_traits compares as unsigned bytes, which is the order wanted.
    std::ranges::sort(members, {}, [](const json::key_value_pair* member) { return member->key(); });
    out_ += '{';
    for (size_t i = 0; i < members.size(); ++i) {
      if (i > 0) out_ += ',';
      NewLine(depth + 1);
      WriteText(members[i]->key());
      out_ += ": ";
      if (!Write(members[i]->value(), depth + 1)) return false;
    }
    if (!members.empty()) NewLine(depth);
    out_ += '}';
    return true;
  }

  void WriteText(std::string_view text) { AppendJsonText(out_, text, /*escape_markup=*/true); }

  void NewLine(size_t depth) {
    out_ += '\n';
    out_.append(2 * depth, ' ');
  }

  std::string out_;
};

}  // namespace

std::optional<std::string> MarshalToJson(const Message& record) {
  const json::value tree = Convert(record);
  // Happens just for a TypedMessage that does not open; any other message gives at least an empty
  // object.
  if (tree.is_null()) return std::nullopt;
  Writer writer;
  if (!writer.Write(tree, 0)) return std::nullopt;
  return std::move(writer).Take();
}

}  // namespace duvu::reflect
