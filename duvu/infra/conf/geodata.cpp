#include "duvu/infra/conf/geodata.h"

#include <algorithm>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/platform/system.h"
#include "duvu/common/serial/parse.h"
#include "duvu/common/text/strings.h"

namespace duvu::infra::conf {
namespace {

// The name comes with a delivered configuration, which has no business anywhere else on the disk.
Result<std::string> ReadInsideAssets(std::string_view name) {
  const std::filesystem::path path = platform::ToPath(name).lexically_normal();
  if (path.has_root_path() || (!path.empty() && *path.begin() == "..") || name.contains('\0')) {
    return Fail("the name leads outside the asset directory");
  }
  return platform::ReadAsset(name);
}

Result<std::string> LoadFile(std::string_view name) {
  std::string data = TRY(Wrap(ReadInsideAssets(name), "failed to open file: ", name));
  if (data.empty()) return Fail("empty file: ", name);
  return data;
}

std::optional<uint64_t> TakeVarint(ByteView& data) {
  uint64_t value = 0;
  for (int shift = 0; shift < 64 && !data.empty(); shift += 7) {
    const uint8_t byte = data.front();
    data = data.subspan(1);
    value |= uint64_t{byte & 0x7fu} << shift;
    if (byte < 0x80) return value;
  }
  return std::nullopt;
}

// A file is a run of entries: a tag byte, a length and a body. A body begins with a tag byte, one length byte
// and its code, so the entries can be told apart without decoding them.
std::optional<ByteView> Find(ByteView data, std::string_view code) {
  if (code.empty()) return std::nullopt;
  while (data.size() >= 2) {
    data = data.subspan(1);
    const std::optional<uint64_t> length = TakeVarint(data);
    if (!length || *length > data.size()) break;
    const ByteView body = data.first(*length);
    if (body.size() >= 2 && body[1] == code.size() && AsText(body.subspan(2)).starts_with(code)) return body;
    data = data.subspan(*length);
  }
  return std::nullopt;
}

// `key_name` and `record_name` are for the messages.
template <class Record>
Result<Record> LoadEntry(std::string_view file, std::string_view code, std::string_view key_name,
                         std::string_view record_name) {
  const std::string data = TRY(Wrap(LoadFile(file), "failed to load file: ", file));
  const std::optional<ByteView> body = Find(AsBytes(data), code);
  if (!body) return Fail(key_name, " not found in ", file, ": ", code);
  Record record;
  if (!duvu::serial::ParseQuietly(record, AsText(*body))) {
    return Fail("error unmarshal ", record_name, " in ", file, ": ", code).Base(Fail("invalid wire format"));
  }
  return record;
}

bool HasAttribute(const app::router::Domain& domain, std::string_view name) {
  return std::ranges::any_of(domain.attribute(),
                             [&](const auto& attribute) { return attribute.key() == name; });
}

}  // namespace

Result<CIDRList> LoadIP(std::string_view file, std::string_view code) {
  app::router::GeoIP list = TRY(LoadEntry<app::router::GeoIP>(file, code, "code", "IP"));
  return std::move(*list.mutable_cidr());
}

Result<DomainList> LoadGeositeWithAttr(std::string_view file, std::string_view code_and_attributes) {
  const std::string text = ToLower(code_and_attributes);
  const std::vector<std::string_view> parts = Split(text, '@');
  const std::span attributes = std::span(parts).subspan(1);
  app::router::GeoSite site = TRY(LoadEntry<app::router::GeoSite>(file, ToUpper(parts[0]), "list", "Site"));
  if (attributes.empty()) return std::move(*site.mutable_domain());

  DomainList matching;
  for (app::router::Domain& domain : *site.mutable_domain()) {
    if (std::ranges::all_of(attributes, [&](std::string_view name) { return HasAttribute(domain, name); }))
      matching.Add(std::move(domain));
  }
  return matching;
}

}  // namespace duvu::infra::conf
