#include "duvu/infra/conf/reality.h"

#include <algorithm>

#include "duvu/common/encoding/base64.h"
#include "duvu/common/encoding/hex.h"
#include "duvu/common/text/strings.h"
#include "duvu/infra/conf/dest.h"
#include "duvu/infra/conf/records.h"
#include "duvu/infra/conf/url_reference.h"
#include "duvu/transport/internet/reality/config.pb.h"
#include "duvu/transport/internet/tls/fingerprint/fingerprint.h"

namespace duvu::infra::conf {
namespace {

using Record = transport::internet::reality::Config;

std::optional<std::string> DecodeKey(std::string_view text) {
  const Result<Bytes> key = encoding::DecodeBase64(text, encoding::Base64::kRawUrl);
  if (!key || key->size() != 32) return std::nullopt;
  return std::string(AsText(*key));
}

// Filled up to its 8 bytes with zeros.
Result<std::string> DecodeShortId(std::string_view text, std::string_view key) {
  constexpr size_t kSize = 8;
  Result<Bytes> id = encoding::DecodeHex(text);
  if (!id || id->size() > kSize) return Fail("invalid \"", key, "\": ", text);
  id->resize(kSize);
  return std::string(AsText(*id));
}

// "1.8" gives the bytes 1, 8, 0.
Result<std::string> DecodeVersion(std::string_view text, std::string_view key) {
  if (text.empty()) return "";
  std::string version(3, '\0');
  const std::vector<std::string_view> parts = Split(text, '.');
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i == version.size()) return Fail("invalid \"", key, "\": ", text);
    const std::optional<uint8_t> number = ParseInteger<uint8_t>(parts[i]);
    if (!number) return Fail("\"", key, '[', i, "]\" should be lesser than 256");
    version[i] = static_cast<char>(*number);
  }
  return version;
}

// What is no number counts as 0, and what is too large as the largest.
int64_t ParseBound(std::string_view text) {
  if (const auto number = ParseInteger<int64_t>(text)) return *number;
  if (text.starts_with('+')) text.remove_prefix(1);
  return !text.empty() && std::ranges::all_of(text, IsDigit) ? INT64_MAX : 0;
}

// Moves the bounds of the crawl out of the path's query.
Result<> BuildSpider(const std::string& path, Record& config) {
  std::optional<UrlReference> reference = UrlReference::Parse(path.empty() ? "/" : path);
  if (!reference || (!path.empty() && !path.starts_with('/'))) return Fail("invalid \"spiderX\": ", path);
  for (const char* name : {"p", "c", "t", "i", "r"}) {
    const std::string value = reference->Take(name);
    const std::vector<std::string_view> bounds = Split(value, '-');
    config.add_spider_y(ParseBound(bounds[0]));
    config.add_spider_y(ParseBound(bounds[bounds.size() > 1 ? 1 : 0]));
  }
  config.set_spider_x(reference->String());
  return {};
}

Result<> BuildServer(const REALITYConfig& in, Record& config) {
  std::string dest = DestText(in.dest);
  config.set_type(in.type);
  if (in.type.empty()) {
    const bool local = dest.starts_with('/') || dest.starts_with('@');
    if (!local && !CompleteHostPort(dest)) return Fail("please fill in a valid value for \"dest\"");
    config.set_type(local ? "unix" : "tcp");
  }
  config.set_dest(dest);

  if (in.xver > 2) return Fail("invalid PROXY protocol version, \"xver\" only accepts 0, 1, 2");
  config.set_xver(in.xver);
  if (in.server_names.empty()) return Fail("empty \"serverNames\"");
  AddAll(config.mutable_server_names(), in.server_names);

  if (in.private_key.empty()) return Fail("empty \"privateKey\"");
  const std::optional<std::string> key = DecodeKey(in.private_key);
  if (!key) return Fail("invalid \"privateKey\"");
  config.set_private_key(*key);

  config.set_min_client_ver(TRY(DecodeVersion(in.min_client_ver, "minClientVer")));
  config.set_max_client_ver(TRY(DecodeVersion(in.max_client_ver, "maxClientVer")));
  if (in.short_ids.empty()) return Fail("empty \"shortIds\"");
  for (size_t i = 0; i < in.short_ids.size(); ++i) {
    config.add_short_ids(TRY(DecodeShortId(in.short_ids[i], Concat("shortIds[", i, ']'))));
  }
  config.set_max_time_diff(in.max_time_diff);
  return {};
}

Result<> BuildClient(const REALITYConfig& in, Record& config) {
  const std::string fingerprint = ToLower(in.fingerprint);
  if (fingerprint.empty()) return Fail("empty \"fingerprint\"");
  if (!transport::internet::tls::GetFingerprint(fingerprint))
    return Fail("unknown \"fingerprint\": ", fingerprint);
  if (fingerprint == "hellogolang") return Fail("invalid \"fingerprint\": ", fingerprint);
  config.set_fingerprint(fingerprint);

  if (!in.server_names.empty()) return Fail("non-empty \"serverNames\", please use \"serverName\" instead");
  config.set_server_name(in.server_name);

  if (in.public_key.empty()) return Fail("empty \"publicKey\"");
  const std::optional<std::string> key = DecodeKey(in.public_key);
  if (!key) return Fail("invalid \"publicKey\": ", in.public_key);
  config.set_public_key(*key);

  if (!in.short_ids.empty()) return Fail("non-empty \"shortIds\", please use \"shortId\" instead");
  config.set_short_id(TRY(DecodeShortId(in.short_id, "shortId")));
  return BuildSpider(in.spider_x, config);
}

}  // namespace

json::Fields REALITYConfig::Fields() {
  return {{"show", show},
          {"masterKeyLog", master_key_log},
          {"dest", dest},
          {"type", type},
          {"xver", xver},
          {"serverNames", server_names},
          {"privateKey", private_key},
          {"minClientVer", min_client_ver},
          {"maxClientVer", max_client_ver},
          {"maxTimeDiff", max_time_diff},
          {"shortIds", short_ids},
          {"fingerprint", fingerprint},
          {"serverName", server_name},
          {"publicKey", public_key},
          {"shortId", short_id},
          {"spiderX", spider_x}};
}

Result<TypedMessage> REALITYConfig::Build() const {
  Record config;
  config.set_show(show);
  config.set_master_key_log(master_key_log);
  TRY(dest.IsGiven() ? BuildServer(*this, config) : BuildClient(*this, config));
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
