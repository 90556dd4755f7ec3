// The gRPC transport: each connection is one call of a method in tunnel.proto.
#pragma once

namespace duvu::transport::internet::grpc {

void Register();

}  // namespace duvu::transport::internet::grpc
