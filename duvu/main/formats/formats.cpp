#include "duvu/main/formats/formats.h"

#include "duvu/common/async/off_loop.h"
#include "duvu/common/serial/parse.h"
#include "duvu/core/format/format.h"
#include "duvu/infra/conf/serial/loader.h"
#include "duvu/infra/conf/serial/merge.h"
#include "duvu/main/confloader/confloader.h"
#include "duvu/main/confloader/external/external.h"

namespace duvu::main::formats {
namespace {

namespace serial = infra::conf::serial;
using TextLoader = Result<core::Config> (*)(std::string_view);

// Such records cannot be merged, so only the first source counts.
Task<Result<core::Config>> LoadProtobuf(core::ConfigInput input) {
  if (const auto* sources = std::get_if<core::ConfigSources>(&input)) {
    if (sources->empty()) co_return Fail("no config to read");
    input = CO_TRY(co_await confloader::LoadConfig(sources->front()));
  }
  core::Config config;
  if (!duvu::serial::ParseQuietly(config, std::get<std::string>(input)))
    co_return Fail("invalid protobuf config");
  co_return config;
}

Task<Result<core::Config>> LoadDocument(std::string format, TextLoader load, core::ConfigInput input) {
  if (const auto* sources = std::get_if<core::ConfigSources>(&input)) {
    return serial::BuildConfig(*sources, std::vector(sources->size(), format));
  }
  return OffLoop([load, text = std::get<std::string>(std::move(input))] { return load(text); });
}

void RegisterDocument(std::string name, std::vector<std::string> extensions, TextLoader load) {
  Must(core::RegisterConfigLoader(
      {name, extensions, std::bind_front(LoadDocument, extensions.front(), load)}));
}

}  // namespace

void Register() {
  confloader::external::Register();
  Must(core::RegisterConfigLoader({"Protobuf", {"pb"}, LoadProtobuf}));
  RegisterDocument("JSON", {"json"}, serial::LoadJSONConfig);
  RegisterDocument("TOML", {"toml"}, serial::LoadTOMLConfig);
  RegisterDocument("YAML", {"yaml", "yml"}, serial::LoadYAMLConfig);
}

}  // namespace duvu::main::formats
