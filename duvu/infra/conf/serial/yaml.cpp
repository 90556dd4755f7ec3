#include <cmath>

#include <yaml-cpp/yaml.h>

#include "duvu/common/text/strings.h"
#include "duvu/infra/conf/serial/decoders.h"
#include "duvu/infra/conf/serial/loader.h"

namespace duvu::infra::conf::serial {
namespace {

std::optional<int64_t> ParseYamlInteger(std::string_view text) {
  if (text.starts_with("0x")) return ParseInteger<int64_t>(text.substr(2), 16);
  if (text.starts_with("0o")) return ParseInteger<int64_t>(text.substr(2), 8);
  return ParseInteger<int64_t>(text);
}

// What is not in quotes has its kind by the core schema of YAML 1.2.
json::Value ConvertScalar(const YAML::Node& node) {
  const std::string& text = node.Scalar();
  if (node.Tag() == "!" || node.Tag() == "tag:yaml.org,2002:str") return json::Value::Text(text);
  if (EqualFold(text, "true") || EqualFold(text, "false")) return json::Value::Bool(EqualFold(text, "true"));
  if (auto integer = ParseYamlInteger(text)) return json::Encode(*integer);
  if (auto large = ParseInteger<uint64_t>(text)) return json::Encode(*large);
  if (auto real = json::As<double>(json::Value::Number(text)); real && std::isfinite(*real))
    return json::Encode(*real);
  return json::Value::Text(text);
}

// Aliases are expanded, and they can form a circle or multiply a small text without end; hence the limits.
class Converter {
 public:
  Result<json::Value> Convert(const YAML::Node& node, int depth) {
    if (depth > json::kMaxDepth) return Fail("nested too deeply");
    size_ += sizeof(json::Value) + node.Scalar().size();
    if (size_ > kMaxSize) return Fail("too large");
    if (node.IsMap()) return ConvertMap(node, depth);
    if (node.IsScalar()) return ConvertScalar(node);
    if (!node.IsSequence()) return json::Value{json::Kind::kNull};
    json::Value list{json::Kind::kList};
    for (const YAML::Node& item : node) list.items.push_back(TRY(Convert(item, depth + 1)));
    return list;
  }

 private:
  static constexpr size_t kMaxSize = 128 << 20;

  Result<json::Value> ConvertMap(const YAML::Node& node, int depth) {
    json::Value object{json::Kind::kObject};
    json::Value merged{json::Kind::kList};
    for (const auto& entry : node) {
      if (!entry.first.IsScalar()) return Fail("a key is not a scalar");
      const std::string& key = entry.first.Scalar();
      size_ += key.size();
      json::Value item = TRY(Convert(entry.second, depth + 1));
      if (key == "<<") {
        merged = json::AsList(item);
      } else {
        object.Add(key, std::move(item));
      }
    }
    // "<<" brings in the keys of other maps, where this one has none of its own.
    for (json::Value& other : merged.items) {
      for (size_t i = 0; i < other.keys.size(); ++i) {
        if (!object.Find(other.keys[i])) object.Add(other.keys[i], std::move(other.items[i]));
      }
    }
    return object;
  }

  size_t size_ = 0;
};

Result<json::Value> ToJson(std::string_view text) try {
  return Converter().Convert(YAML::Load(std::string(text)), 0);
} catch (const YAML::Exception& error) {
  return Fail(error.msg, " in line ", error.mark.line + 1);
}

}  // namespace

Result<Config> DecodeYAMLConfig(std::string_view text) {
  return DecodeJSONConfig(json::Write(TRY(Wrap(ToJson(text), "failed to convert yaml to json"))));
}

Result<core::Config> LoadYAMLConfig(std::string_view text) {
  return Wrap(TRY(DecodeYAMLConfig(text)).Build(), "failed to parse yaml config");
}

}  // namespace duvu::infra::conf::serial
