// Wraps a configuration record of any kind together with the name of its type, and opens it again.
#pragma once

#include <memory>
#include <string>

#include "duvu/common/errors/errors.h"
#include "duvu/common/serial/typed_message.pb.h"

namespace duvu::serial {

using Message = google::protobuf::Message;
using common::serial::TypedMessage;

inline std::string GetMessageType(const Message& message) { return message.GetTypeName(); }

// Fails for a record that could not be opened again, such as one with text that is not UTF-8.
Result<TypedMessage> ToTypedMessage(const Message& message);

// An empty record of the named type, and the wrapped record.
Result<std::unique_ptr<Message>> GetInstance(const std::string& type);
Result<std::unique_ptr<Message>> GetInstance(const TypedMessage& typed);

// The wrapped record, which must be of the given type.
template <class Record>
Result<Record> Open(const TypedMessage& typed) {
  const auto message = TRY(GetInstance(typed));
  auto* record = dynamic_cast<Record*>(message.get());
  if (!record) return Fail("not a ", Record::descriptor()->full_name(), ": ", typed.type());
  return std::move(*record);
}

}  // namespace duvu::serial
