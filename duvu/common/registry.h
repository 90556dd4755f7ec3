// Turns configuration records into running objects. Each folder that owns a record has a Register() function
// that enters its creators here; the program calls them all once, at its start.
//
//   void Register() { RegisterConfig<Config>(Handler::New); }
#pragma once

#include <functional>
#include <memory>

#include "duvu/common/errors/errors.h"

namespace google::protobuf {
class Descriptor;
class Message;
}  // namespace google::protobuf

namespace duvu {

struct Context;

// The base of everything that a creator makes. Interfaces derive from it virtually, and a caller finds out
// with a cast which of them an object has.
class Object {
 public:
  virtual ~Object() = default;
};

using ConfigCreator =
    std::function<Result<std::shared_ptr<Object>>(const Context&, const google::protobuf::Message&)>;

// A second creator for one type ends the process.
void RegisterCreator(const google::protobuf::Descriptor* type, ConfigCreator creator);
bool HasCreator(const google::protobuf::Message& record);

// The creator takes (const Context&, const Record&) and gives a smart pointer to an Object, or a Result of
// one. The record lives only as long as the call.
template <class Record, class Creator>
void RegisterConfig(Creator creator) {
  RegisterCreator(Record::descriptor(),
                  [creator](const Context& ctx, const google::protobuf::Message& record) {
                    return Result<std::shared_ptr<Object>>(creator(ctx, static_cast<const Record&>(record)));
                  });
}

Result<std::shared_ptr<Object>> CreateObject(const Context& ctx, const google::protobuf::Message& record);

}  // namespace duvu
