/*
 * Stores a message as its type name and serialized bytes, and rebuilds it by looking that name up
 * among the message types compiled into the program. Wrapping parses its own output once, so a bad
 * record fails there and not at a later reader.
 */
#include "duvu/common/serial/typed_message.h"

#include <google/protobuf/stubs/logging.h>

namespace duvu::serial {

Result<TypedMessage> ToTypedMessage(const Message& message) {
  const google::protobuf::LogSilencer quiet;
  TypedMessage typed;
  typed.set_type(GetMessageType(message));
  // Malformed text is serialised without complaint and refused only when it is read back.
  if (!message.SerializeToString(typed.mutable_value()) ||
      !std::unique_ptr<Message>(message.New())->ParseFromString(typed.value())) {
    return Fail("failed to serialize ", typed.type());
  }
  return typed;
}

// The prototype belongs to the factory; New makes a separate empty message that the caller owns.
Result<std::unique_ptr<Message>> GetInstance(const std::string& type) {
  const auto* descriptor = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(type);
  if (!descriptor) return Fail("message type not found: ", type);
  return std::unique_ptr<Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
}

Result<std::unique_ptr<Message>> GetInstance(const TypedMessage& typed) {
  const google::protobuf::LogSilencer quiet;
  // An unknown type fails here, before the bytes are looked at.
  auto message = TRY(GetInstance(typed.type()));
  if (!message->ParseFromString(typed.value()))
    return Fail("cannot parse invalid wire-format data of ", typed.type());
  return message;
}

}  // namespace duvu::serial
