#include <cmath>
#include <sstream>

#include <toml++/toml.h>

#include "duvu/infra/conf/serial/decoders.h"
#include "duvu/infra/conf/serial/loader.h"

namespace duvu::infra::conf::serial {
namespace {

Result<toml::table> Parse(std::string_view text) try {
  return toml::parse(text);
} catch (const toml::parse_error& error) {
  // Its description would quote the text, which may be a secret.
  return Fail("syntax error in line ", error.source().begin.line);
}

Result<json::Value> Convert(const toml::node& node, int depth) {
  if (depth > json::kMaxDepth) return Fail("nested too deeply");
  if (const toml::table* table = node.as_table()) {
    json::Value object{json::Kind::kObject};
    for (const auto& [key, item] : *table) object.Add(std::string(key.str()), TRY(Convert(item, depth + 1)));
    return object;
  }
  if (const toml::array* array = node.as_array()) {
    json::Value list{json::Kind::kList};
    for (const toml::node& item : *array) list.items.push_back(TRY(Convert(item, depth + 1)));
    return list;
  }
  if (auto text = node.value_exact<std::string>()) return json::Encode(*text);
  if (auto flag = node.value_exact<bool>()) return json::Encode(*flag);
  if (auto integer = node.value_exact<int64_t>()) return json::Encode(*integer);
  if (auto real = node.value_exact<double>()) {
    if (!std::isfinite(*real)) return Fail("JSON has no infinity and no NaN");
    return json::Encode(*real);
  }
  std::ostringstream date_or_time;
  date_or_time << toml::node_view(node);
  return json::Value::Text(date_or_time.str());
}

}  // namespace

Result<Config> DecodeTOMLConfig(std::string_view text) {
  const toml::table table = TRY(Wrap(Parse(text), "failed to convert toml to map"));
  return DecodeJSONConfig(json::Write(TRY(Wrap(Convert(table, 0), "failed to convert map to json"))));
}

Result<core::Config> LoadTOMLConfig(std::string_view text) {
  return Wrap(TRY(DecodeTOMLConfig(text)).Build(), "failed to parse toml config");
}

}  // namespace duvu::infra::conf::serial
