#include "duvu/common/reflect/marshal.h"

#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "duvu/app/policy/config.pb.h"
#include "duvu/app/router/config.pb.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/core/config.pb.h"

namespace duvu::reflect {
namespace {

using google::protobuf::Message;

serial::TypedMessage Wrap(const Message& record) { return serial::ToTypedMessage(record).value(); }

app::policy::Config Policy() {
  app::policy::Config policy;
  auto& levels = *policy.mutable_level();
  levels[10].mutable_timeout()->mutable_handshake()->set_value(4);
  levels[9].mutable_buffer()->set_connection(-1);
  return policy;
}

TEST(MarshalToJson, WritesRecordsByTheirFieldNames) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<Message>()> record;
    const char* text;
  } cases[] = {
      {"empty lists stay, unset records go",
       [] {
         auto config = std::make_unique<core::Config>();
         config->add_inbound()->set_tag("in");
         return config;
       },
       R"({
  "app": [],
  "extension": [],
  "inbound": [
    {
      "tag": "in"
    }
  ],
  "outbound": []
})"},
      {"map with numeric keys in byte order, nested records",
       [] { return std::make_unique<app::policy::Config>(Policy()); },
       R"({
  "level": {
    "10": {
      "timeout": {
        "handshake": {
          "value": 4
        }
      }
    },
    "9": {
      "buffer": {
        "connection": -1
      }
    }
  }
})"},
      {"wrapped records are opened, and one that cannot be is null in a list",
       [] {
         auto config = std::make_unique<core::Config>();
         *config->add_app() = Wrap(Policy().level().at(9));
         config->add_app()->set_type("duvu.no.Such");
         *config->add_extension() = Wrap(app::policy::Config{});
         return config;
       },
       R"({
  "app": [
    {
      "_TypedMessage_": "duvu.app.policy.Policy",
      "buffer": {
        "connection": -1
      }
    },
    null
  ],
  "extension": [
    {
      "_TypedMessage_": "duvu.app.policy.Config",
      "level": {}
    }
  ],
  "inbound": [],
  "outbound": []
})"},
      {"keys sorted, escapes, text maps, one of a choice, enumerations and bytes",
       [] {
         auto config = std::make_unique<app::router::Config>();
         config->set_domain_strategy(app::router::Config::UseIp);
         auto& balancer = *config->add_balancing_rule();
         balancer.set_tag("<b&b>");
         balancer.set_fallback_tag("q\"\\\n\x01");
         app::router::StrategyLeastLoadConfig least_load;
         least_load.add_costs()->set_value(0.1f);
         least_load.add_baselines(std::numeric_limits<int64_t>::min());
         least_load.set_maxrtt(std::numeric_limits<int64_t>::max());
         *balancer.mutable_strategy_settings() = Wrap(least_load);
         auto& rule = *config->add_rule();
         rule.set_balancing_tag("b");
         (*rule.mutable_attributes())["b"] = "2";
         (*rule.mutable_attributes())["B"] = "1";
         auto& cidr = *rule.add_cidr();
         cidr.set_ip(std::string("\x7f\0\0\xff", 4));
         cidr.set_prefix(8);
         rule.add_source_cidr();
         return config;
       },
       R"({
  "balancing_rule": [
    {
      "fallback_tag": "q\"\\\u000a\u0001",
      "outbound_selector": [],
      "strategy": "",
      "strategy_settings": {
        "_TypedMessage_": "duvu.app.router.StrategyLeastLoadConfig",
        "baselines": [
          -9223372036854775808
        ],
        "costs": [
          {
            "match": "",
            "regexp": false,
            "value": 0.1
          }
        ],
        "expected": 0,
        "maxRTT": 9223372036854775807,
        "tolerance": 0
      },
      "tag": "\u003cb\u0026b\u003e"
    }
  ],
  "domain_strategy": 1,
  "rule": [
    {
      "attributes": {
        "B": "1",
        "b": "2"
      },
      "balancing_tag": "b",
      "cidr": [
        {
          "ip": [
            127,
            0,
            0,
            255
          ],
          "prefix": 8
        }
      ],
      "domain": [],
      "domain_matcher": "",
      "geoip": [],
      "inbound_tag": [],
      "networks": [],
      "protocol": [],
      "source_cidr": [
        {
          "ip": [],
          "prefix": 0
        }
      ],
      "source_geoip": [],
      "user_email": []
    }
  ]
})"},
      {"a wrapped record at the top",
       [] { return std::make_unique<serial::TypedMessage>(Wrap(app::policy::Config{})); },
       R"({
  "_TypedMessage_": "duvu.app.policy.Config",
  "level": {}
})"},
  };
  for (const auto& [name, record, text] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MarshalToJson(*record()), text);
  }
}

TEST(MarshalToJson, GivesNothingForWhatItCannotWrite) {
  serial::TypedMessage unknown;
  unknown.set_type("duvu.no.Such");
  EXPECT_EQ(MarshalToJson(unknown), std::nullopt);

  serial::TypedMessage garbled = Wrap(Policy());
  garbled.set_value("\xff");
  EXPECT_EQ(MarshalToJson(garbled), std::nullopt);

  app::router::StrategyLeastLoadConfig infinite;
  infinite.set_tolerance(std::numeric_limits<float>::infinity());
  EXPECT_EQ(MarshalToJson(infinite), std::nullopt);
}

}  // namespace
}  // namespace duvu::reflect
