#include "ostrel_sdk/proxy/node_config.h"

#include <algorithm>
#include <map>

#include "ostrel_sdk/utils/json_record.h"

namespace ostrel {
namespace {

// What the placeholders stand for. They are filled in the parsed document, not in its text, so no value can
// break the JSON around it or be taken for a placeholder itself.
struct Placeholders {
  std::map<std::string_view, std::string> texts;  // anywhere inside a string
  std::map<std::string_view, int64_t> numbers;    // in place of a whole string
  std::map<std::string_view, json::array> rules;  // in place of a whole string in an array

  void Fill(json::value& value) const {
    if (json::object* object = value.if_object()) {
      for (auto& member : *object) Fill(member.value());
    } else if (json::array* array = value.if_array()) {
      *array = FillArray(std::move(*array));
    } else if (const json::string* text = value.if_string()) {
      const auto number = numbers.find(*text);
      value = number != numbers.end() ? json::value(number->second) : json::value(FillText(*text));
    }
  }

  json::array FillArray(json::array elements) const {
    json::array filled;
    for (json::value& element : elements) {
      const auto found = element.is_string() ? rules.find(element.get_string()) : rules.end();
      if (found != rules.end()) {
        filled.insert(filled.end(), found->second.begin(), found->second.end());
      } else {
        Fill(element);
        filled.push_back(std::move(element));
      }
    }
    return filled;
  }

  json::string FillText(std::string_view text) const {
    json::string filled;
    while (!text.empty()) {
      const auto found =
          std::ranges::find_if(texts, [&](const auto& one) { return text.starts_with(one.first); });
      filled += found != texts.end() ? found->second : text.substr(0, 1);
      text.remove_prefix(found != texts.end() ? found->first.size() : 1);
    }
    return filled;
  }
};

// The member of an object; null if there is none or the value is no object.
json::value* Member(json::value& value, std::string_view key) {
  return value.is_object() ? value.get_object().if_contains(key) : nullptr;
}

Result<json::array*> RequiredArray(json::value& value, std::string_view key) {
  json::value* member = Member(value, key);
  if (!member || !member->is_array()) return Fail("the node configuration has no array \"", key, "\"");
  return &member->get_array();
}

// Removes the elements for which `keep` gives false.
Result<> Filter(json::array& elements, auto keep) {
  json::array kept;
  for (json::value& element : elements) {
    if (TRY(keep(element))) kept.push_back(std::move(element));
  }
  elements = std::move(kept);
  return {};
}

bool HasProxyBalancer(json::value& routing) {
  json::value* balancers = Member(routing, "balancers");
  return balancers && balancers->is_array() &&
         std::ranges::any_of(balancers->get_array(), [](json::value& one) {
           const json::value* tag = Member(one, "tag");
           return tag && *tag == "proxy";
         });
}

json::array Rules(std::string_view target_kind, std::string_view target, const std::vector<std::string>& ips,
                  const std::vector<std::string>& domains) {
  json::array rules;
  for (const auto& [key, list] : {std::pair{"ip", &ips}, std::pair{"domain", &domains}}) {
    if (list->empty()) continue;
    rules.push_back(json::object{{"type", "field"}, {target_kind, target}, {key, ToJson(*list)}});
  }
  return rules;
}

Placeholders MakePlaceholders(const ProxyConnectorStartOptions& options, bool proxy_balancer) {
  json::array proxy_rules =
      Rules(proxy_balancer ? "balancerTag" : "outboundTag", "proxy", options.proxyIps, options.proxyDomains);
  if (proxy_rules.empty()) proxy_rules = Rules("outboundTag", "direct", {"127.0.0.1"}, {});

  Placeholders placeholders;
  placeholders.texts = {{"##ROUTING_DOMAIN_MATCHER##", "hybrid"},
                        {"##SOCKS_LISTEN##", options.listenAddress},
                        {"##OUTBOUND_DIRECT_SEND_THROUGH##", options.sendThrough},
                        {"##OUTBOUND_PROXY_SEND_THROUGH##", options.sendThrough}};
  placeholders.numbers["##SOCKS_PORT##"] = options.socksPort;
  if (options.httpPort > 0) {
    placeholders.texts["##HTTP_LISTEN##"] = options.listenAddress;
    placeholders.numbers["##HTTP_PORT##"] = options.httpPort;
  }
  if (options.apiPort > 0) {
    placeholders.texts["##API_LISTEN##"] = options.listenAddress;
    placeholders.numbers["##API_PORT##"] = options.apiPort;
  }
  placeholders.rules["##ROUTING_RULES_DIRECT##"] =
      Rules("outboundTag", "direct", options.directIps, options.directDomains);
  placeholders.rules["##ROUTING_RULES_PROXY##"] = std::move(proxy_rules);
  return placeholders;
}

Result<> RemoveUnwantedInbounds(json::value& config, const ProxyConnectorStartOptions& options) {
  bool api_removed = false;
  TRY(Filter(*TRY(RequiredArray(config, "inbounds")), [&](json::value& inbound) -> Result<bool> {
    const json::value* tag = Member(inbound, "tag");
    if (!tag || !tag->is_string()) return Fail("an inbound of the node configuration has no tag");
    if (*tag == "api" && options.apiPort == 0) {
      api_removed = true;
      return false;
    }
    return *tag != "dns-in" && !(*tag == "http" && options.httpPort == 0);
  }));
  if (api_removed) config.get_object().erase("api");
  return {};
}

Result<bool> IsNotApiRule(json::value& rule) {
  const json::value* tag = Member(rule, "outboundTag");
  if (tag && !tag->is_string()) return Fail("the outboundTag of a routing rule is not a text");
  return !tag || *tag != "api";
}

Result<bool> IsNotExtEntry(json::value& entry) {
  if (!entry.is_string()) return Fail("an entry of a routing rule is not a text");
  return !entry.get_string().starts_with("ext:");
}

// Says whether the rule stays: without the list that was emptied it would match more than it did, or be
// refused.
Result<bool> RemoveExtEntries(json::value& rule) {
  bool stays = true;
  for (const std::string_view key : {"domain", "ip"}) {
    json::value* list = Member(rule, key);
    if (!list || !list->is_array() || list->get_array().empty()) continue;
    TRY(Filter(list->get_array(), IsNotExtEntry));
    if (list->get_array().empty()) stays = false;
  }
  return stays;
}

}  // namespace

Result<std::string> DoServerNodeBuildConfig(std::string_view node_template,
                                            const ProxyConnectorStartOptions& options) {
  json::value config = TRY(ParseJson(node_template));
  if (!config.is_object()) return Fail("the node configuration is not an object");
  TRY(RemoveUnwantedInbounds(config, options));

  json::value& routing = config.get_object()["routing"];
  json::array& rules = *TRY(RequiredArray(routing, "rules"));
  TRY(Filter(rules, IsNotApiRule));
  MakePlaceholders(options, HasProxyBalancer(routing)).Fill(config);
  if (options.ignoreGeoExtFileRules) TRY(Filter(rules, RemoveExtEntries));

  if (!options.logLevel.empty()) {
    json::value* log = Member(config, "log");
    if (!log || !log->is_object()) return Fail("the node configuration has no object \"log\"");
    log->get_object()["loglevel"] = options.logLevel;
  }
  return WriteJson(FreeJson(config));
}

}  // namespace ostrel
