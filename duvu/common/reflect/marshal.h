// Any configuration record as indented JSON, for people to read: the keys are the records' own field names,
// which the configuration loader does not take, so the text is a view and cannot be loaded again.
#pragma once

#include <optional>
#include <string>

namespace google::protobuf {
class Message;
}  // namespace google::protobuf

namespace duvu::reflect {

// Two blanks per level, keys in byte order. A wrapped record is shown opened, with "_TypedMessage_" holding
// its type. Nothing when the record is a wrapped one that cannot be opened, or holds a number that JSON
// cannot write, such as an infinity.
std::optional<std::string> MarshalToJson(const google::protobuf::Message& record);

}  // namespace duvu::reflect
