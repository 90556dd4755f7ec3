// What the settings objects share when they fill protocol-buffer records.
#pragma once

#include "duvu/common/serial/typed_message.h"
#include "duvu/common/serial/typed_message.pb.h"
#include "duvu/infra/conf/buildable.h"

namespace duvu::infra::conf {

using duvu::serial::ToTypedMessage;

// Copies the values to the end of a repeated field.
template <class Repeated, class Range>
void AddAll(Repeated* field, const Range& values) {
  field->Add(std::begin(values), std::end(values));
}

// Settings without keys, which stand for a record without content.
template <class Record>
struct EmptySettings final : Buildable {
  Result<TypedMessage> Build() const override { return ToTypedMessage(Record()); }
};

}  // namespace duvu::infra::conf
