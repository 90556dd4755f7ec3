/*
 * Silences Protobuf's log while it parses, and refuses more than INT_MAX bytes before the cast
 * could change the length.
 */
#include "duvu/common/serial/parse.h"

#include <climits>

#include <google/protobuf/stubs/logging.h>

namespace duvu::serial {

bool ParseQuietly(google::protobuf::Message& record, std::string_view bytes) {
  const google::protobuf::LogSilencer quiet;
  return bytes.size() <= INT_MAX && record.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace duvu::serial
