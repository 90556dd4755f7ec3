// Makes connections open like an HTTP exchange: one head each way, then raw bytes.
#pragma once

#include "duvu/transport/internet/headers/http/config.pb.h"
#include "duvu/transport/internet/transport.h"

namespace duvu::transport::internet::headers::http {

// A dial does not wait for the response.
std::unique_ptr<StreamDialer> Disguise(std::unique_ptr<StreamDialer> dialer, const Config& config);

// Admits the paths and hosts that the request's settings list.
ListenerPtr Disguise(ListenerPtr listener, const Config& config);

}  // namespace duvu::transport::internet::headers::http
