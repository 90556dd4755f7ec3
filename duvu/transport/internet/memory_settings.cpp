#include "duvu/transport/internet/memory_settings.h"

#include "duvu/common/serial/typed_message.h"
#include "duvu/core/instance.h"
#include "duvu/transport/global/config.pb.h"

namespace duvu::transport::internet {
namespace {

template <class Record>
std::string ProtocolNameOf(const Record& record) {
  if (!record.protocol_name().empty()) return record.protocol_name();
  constexpr const char* kNames[] = {"tcp", "udp", "mkcp", "websocket", "http", "domainsocket"};
  return TransportProtocol_IsValid(record.protocol()) ? kNames[record.protocol()] : "unknown";
}

const serial::TypedMessage* FindSettings(const google::protobuf::RepeatedPtrField<TransportConfig>& list,
                                         const std::string& name) {
  for (const TransportConfig& entry : list) {
    if (entry.has_settings() && ProtocolNameOf(entry) == name) return &entry.settings();
  }
  return nullptr;
}

}  // namespace

Result<MemoryStreamConfig> ToMemoryStreamConfig(const Context& ctx, const StreamConfig& config) {
  MemoryStreamConfig stream{.ProtocolName = ProtocolNameOf(config), .SecurityType = config.security_type()};

  const serial::TypedMessage* settings = FindSettings(config.transport_settings(), stream.ProtocolName);
  if (const Config* global = ctx.Instance ? ctx.Instance->GlobalTransport() : nullptr; global && !settings) {
    settings = FindSettings(global->transport_settings(), stream.ProtocolName);
  }
  if (settings) stream.ProtocolSettings = TRY(serial::GetInstance(*settings));

  if (!stream.SecurityType.empty()) {
    const auto& list = config.security_settings();
    const auto own = std::ranges::find(list, stream.SecurityType, &serial::TypedMessage::type);
    stream.SecuritySettings =
        TRY(own != list.end() ? serial::GetInstance(*own) : serial::GetInstance(stream.SecurityType));
  }
  if (config.has_socket_settings()) {
    stream.SocketSettings = std::make_shared<SocketConfig>(config.socket_settings());
  }
  return stream;
}

}  // namespace duvu::transport::internet
