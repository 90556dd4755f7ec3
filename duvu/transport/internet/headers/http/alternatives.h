// Configured lists of which each message carries one entry, picked at random.
#pragma once

#include "duvu/common/http/header.h"
#include "duvu/transport/internet/headers/http/config.pb.h"

namespace duvu::transport::internet::headers::http {

// Empty for an empty list.
std::string PickOne(const google::protobuf::RepeatedPtrField<std::string>& alternatives);

// The names stay as they were written. One without values is left out.
duvu::http::Header PickFields(const google::protobuf::RepeatedPtrField<Header>& fields);

}  // namespace duvu::transport::internet::headers::http
