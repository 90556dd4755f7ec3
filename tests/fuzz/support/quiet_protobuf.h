// Silences protobuf's own log for the fuzzers that decode records: it complains of every string field that is
// not UTF-8, and writing that would take most of the time.
#pragma once

#include <google/protobuf/stubs/logging.h>

namespace duvu::fuzz {

inline const bool kProtobufSilenced = (google::protobuf::SetLogHandler(nullptr), true);

}  // namespace duvu::fuzz
