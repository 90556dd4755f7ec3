#include "duvu/infra/conf/serial/merge.h"

#include "duvu/common/async/off_loop.h"
#include "duvu/common/log/log.h"
#include "duvu/infra/conf/serial/decoders.h"
#include "duvu/main/confloader/confloader.h"

namespace duvu::infra::conf::serial {
namespace {

Result<Config> Decode(std::string_view format, std::string_view text) {
  if (format == "json") return DecodeJSONConfig(text);
  if (format == "yaml") return DecodeYAMLConfig(text);
  if (format == "toml") return DecodeTOMLConfig(text);
  return Fail("unknown format: ", format);
}

Task<Result<Config>> MergeConfigs(const std::vector<std::string>& files,
                                  const std::vector<std::string>& formats) {
  if (formats.size() < files.size()) co_return Fail("no format for ", files[formats.size()]);
  Config merged;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    LogInfo("Reading config: ", file);
    const std::string text =
        CO_TRY(Wrap(co_await main::confloader::LoadConfig(file), "failed to read config: ", file));
    Config document = CO_TRY(Wrap(Decode(formats[i], text), "failed to decode config: ", file));
    if (i == 0) {
      merged = std::move(document);
    } else {
      merged.Override(std::move(document), file);
    }
  }
  co_return merged;
}

}  // namespace

Task<Result<core::Config>> BuildConfig(std::vector<std::string> files, std::vector<std::string> formats) {
  Config merged = CO_TRY(co_await MergeConfigs(files, formats));
  co_return co_await OffLoop([merged = std::move(merged)]() mutable { return merged.Build(); });
}

Task<Result<std::string>> MergeConfigFromFiles(std::vector<std::string> files,
                                               std::vector<std::string> formats) {
  Config merged = CO_TRY(co_await MergeConfigs(files, formats));
  co_return json::WriteIndented(json::Encode(merged));
}

}  // namespace duvu::infra::conf::serial
