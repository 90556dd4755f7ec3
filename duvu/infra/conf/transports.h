// The settings of each transport.
#pragma once

#include "duvu/infra/conf/buildable.h"
#include "duvu/infra/conf/headers.h"

namespace duvu::infra::conf {

struct TCPConfig final : Buildable {
  json::Value header;
  bool accept_proxy_protocol = false;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct KCPConfig final : Buildable {
  std::optional<uint32_t> mtu;
  std::optional<uint32_t> tti;
  std::optional<uint32_t> uplink_capacity;
  std::optional<uint32_t> downlink_capacity;
  bool congestion = false;
  std::optional<uint32_t> read_buffer_size;  // Megabytes, as is the next.
  std::optional<uint32_t> write_buffer_size;
  json::Value header;
  std::optional<std::string> seed;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct WebSocketConfig final : Buildable {
  std::string path;
  std::map<std::string, std::string> headers;
  bool accept_proxy_protocol = false;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct HttpUpgradeConfig final : Buildable {
  std::string path;
  std::string host;
  bool accept_proxy_protocol = false;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

// HTTP/2.
struct HTTPConfig final : Buildable {
  StringList host;
  std::string path;
  int32_t read_idle_timeout = 0;
  int32_t health_check_timeout = 0;
  std::string method;
  HeaderTable headers;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct QUICConfig final : Buildable {
  json::Value header;
  std::string security;
  std::string key;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct DomainSocketConfig final : Buildable {
  std::string path;
  bool abstract = false;
  bool padding = false;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct GRPCConfig final : Buildable {
  std::string authority;
  std::string service_name;
  bool multi_mode = false;
  int32_t idle_timeout = 0;
  int32_t health_check_timeout = 0;
  bool permit_without_stream = false;
  int32_t initial_windows_size = 0;
  std::string user_agent;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
