#include "duvu/proxy/vless/encoding/header.h"

#include "duvu/common/mux/marker.h"
#include "duvu/common/protocol/address_codec.h"
#include "duvu/common/serial/parse.h"
#include "duvu/proxy/vless/encoding/addons.pb.h"

namespace duvu::proxy::vless::encoding {
namespace {

using protocol::RequestCommand;

void EncodeHeaderAddons(Bytes& header, const Request& request) {
  Addons addons;
  if (request.UsesVision()) addons.set_flow(request.Flow);
  const std::string encoded = addons.SerializeAsString();
  header.push_back(static_cast<uint8_t>(encoded.size()));
  Append(header, AsBytes(encoded));
}

// Gives the flow.
Task<Result<std::string>> DecodeHeaderAddons(buf::BufferedReader& in) {
  const uint8_t length = CO_TRY(Wrap(NoEOF(co_await in.ReadByte()), "failed to read addons protobuf length"));
  if (length == 0) co_return "";
  const std::string encoded =
      CO_TRY(Wrap(NoEOF(co_await in.ReadString(length)), "failed to read addons protobuf value"));
  Addons addons;
  if (!serial::ParseQuietly(addons, encoded)) co_return Fail("failed to unmarshal addons protobuf value");
  co_return addons.flow();
}

// Takes the version and the id only once both are accepted.
Task<Result<protocol::UserPtr>> Identify(buf::BufferedReader& in, const Validator& users) {
  std::array<uint8_t, 1 + sizeof(uuid::UUID::Bytes)> start;
  CO_TRY(Wrap(co_await in.Fill(1), "failed to read request version"));
  in.Held().Copy(start);
  if (start[0] != kVersion) co_return ErrInvalidVersion;

  CO_TRY(Wrap(co_await in.Fill(start.size()), "failed to read request user id"));
  in.Held().Copy(start);
  uuid::UUID id;
  std::copy(start.begin() + 1, start.end(), id.Bytes.begin());
  protocol::UserPtr user = users.Get(id);
  if (!user) co_return ErrInvalidUser;
  in.Held().Advance(start.size());
  co_return user;
}

}  // namespace

Result<Bytes> EncodeRequestHeader(const Request& request) {
  Bytes header{kVersion};
  Append(header, request.Account().Credential().Bytes);
  EncodeHeaderAddons(header, request);
  header.push_back(std::to_underlying(request.Command));
  if (request.Command != RequestCommand::Mux) {
    TRY(Wrap(protocol::kPortFirstCodec.Write(header, request.Destination()),
             "failed to write request address and port"));
  }
  return header;
}

Task<Result<Request>> DecodeRequestHeader(buf::BufferedReader& in, const Validator& users) {
  Request request;
  request.User = CO_TRY(co_await Identify(in, users));
  request.Flow = CO_TRY(Wrap(co_await DecodeHeaderAddons(in), "failed to decode request header addons"));
  request.Command =
      RequestCommand{CO_TRY(Wrap(NoEOF(co_await in.ReadByte()), "failed to read request command"))};

  if (request.Command == RequestCommand::Mux) {
    request.Address = mux::MarkerAddress();
    co_return request;
  }
  if (request.Command == RequestCommand::TCP || request.Command == RequestCommand::UDP) {
    if (const auto target = co_await protocol::kPortFirstCodec.Read(in)) {
      request.Address = target->Address;
      request.Port = target->Port;
      co_return request;
    }
  }
  co_return Fail("invalid request address");
}

Task<Result<>> DecodeResponseHeader(buf::BufferedReader& in) {
  // Hanging up is how a server refuses us, and must not pass for the clean end of an empty answer.
  const uint8_t version = CO_TRY(Wrap(NoEOF(co_await in.ReadByte()), "failed to read response version"));
  if (version != kVersion)
    co_return Fail("unexpected response version. Expecting ", kVersion, " but actually ", version);
  CO_TRY(Wrap(co_await DecodeHeaderAddons(in), "failed to decode response header addons"));
  co_return {};
}

}  // namespace duvu::proxy::vless::encoding
