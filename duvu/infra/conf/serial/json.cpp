#include "duvu/infra/conf/serial/decoders.h"
#include "duvu/infra/conf/serial/loader.h"

namespace duvu::infra::conf::serial {

Result<Config> DecodeJSONConfig(std::string_view text) {
  const json::Value value = TRY(Wrap(json::Parse(text), "failed to read config file"));
  return Wrap(json::As<Config>(value), "failed to read config file");
}

Result<core::Config> LoadJSONConfig(std::string_view text) {
  return Wrap(TRY(DecodeJSONConfig(text)).Build(), "failed to parse json config");
}

}  // namespace duvu::infra::conf::serial
