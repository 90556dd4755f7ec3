// The three Shadowsocks 2022 inbounds: one key for everyone; several users, each named by the identity header
// of its requests, who can change while it runs; and a relay, which passes each user on to a server of its
// own.
#pragma once

#include <unordered_map>

#include "duvu/features/policy/policy.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/shadowsocks_2022/config.pb.h"
#include "duvu/proxy/shadowsocks_2022/stream.h"

namespace duvu::proxy::shadowsocks_2022 {

struct KeyHashOf {
  size_t operator()(const KeyHash& hash) const { return LoadBigEndian<uint64_t>(std::span(hash).first(8)); }
};

// What the kinds share: the TCP requests, and the UDP sessions, which outlive a client's change of address.
class Server : public Inbound {
 public:
  ~Server() override;

  std::vector<net::Network> Network() const override { return networks_; }
  Task<Result<>> Process(Context ctx, net::Network network, net::Connection& conn,
                         Dispatcher& dispatcher) override;

 protected:
  struct UdpSession;

  Result<> Init(const Context& ctx, std::string_view method,
                const google::protobuf::RepeatedField<int>& networks);
  virtual ServerKeys Keys() const = 0;
  virtual std::string_view Name() const = 0;

  virtual Task<Result<>> ProcessTCP(Context ctx, net::Connection& conn, Dispatcher& dispatcher);
  virtual Task<Result<>> ProcessUDP(Context ctx, net::Connection& conn, Dispatcher& dispatcher);
  const features::policy::Manager& Policies() const { return *policies_; }
  void ForgetIdleSessions();

  const Method* method_ = nullptr;
  Bytes key_;

 private:
  std::vector<net::Network> networks_;
  const features::policy::Manager* policies_ = nullptr;
  bool cone_ = false;
  SaltPool salts_;
  // Shared with the flow that is dispatching for one, which may outlast its place here.
  std::unordered_map<uint64_t, std::shared_ptr<UdpSession>> udp_sessions_;
};

class SingleUserServer final : public Server {
 public:
  static Result<std::shared_ptr<SingleUserServer>> New(const Context& ctx, const ServerConfig& config);

 private:
  ServerKeys Keys() const override { return {method_, key_, user_, nullptr}; }
  std::string_view Name() const override { return "shadowsocks-2022"; }

  protocol::UserPtr user_;
};

class MultiUserServer final : public Server, public UserManager {
 public:
  static Result<std::shared_ptr<MultiUserServer>> New(const Context& ctx,
                                                      const MultiUserServerConfig& config);

  // A user's key must be one that the method takes; the e-mail, when given, must be new. Removing takes the
  // first user of that e-mail in any letter case.
  Result<> AddUser(protocol::UserPtr user) override;
  Result<> RemoveUser(const std::string& email) override;

 private:
  struct Entry {
    protocol::UserPtr User;
    Bytes Key;
    KeyHash Hash;
  };

  ServerKeys Keys() const override;
  std::string_view Name() const override { return "shadowsocks-2022-multi"; }
  Result<> Add(std::string key_text, std::string email, uint32_t level);
  void Reindex();

  // Users in the order they came. An identity header names a key, and a key shared by several users names the
  // first of them.
  std::vector<Entry> users_;
  std::unordered_map<KeyHash, size_t, KeyHashOf> positions_;
};

class RelayServer final : public Server {
 public:
  static Result<std::shared_ptr<RelayServer>> New(const Context& ctx, const RelayServerConfig& config);

 private:
  struct Upstream {
    protocol::UserPtr User;
    Bytes Key;
    net::Destination Server;
  };

  ServerKeys Keys() const override { return {method_, key_, nullptr, nullptr}; }
  std::string_view Name() const override { return "shadowsocks-2022-relay"; }
  Result<const Upstream*> Find(const KeyHash& hash) const;
  Task<Result<>> ProcessTCP(Context ctx, net::Connection& conn, Dispatcher& dispatcher) override;
  Task<Result<>> ProcessUDP(Context ctx, net::Connection& conn, Dispatcher& dispatcher) override;

  std::unordered_map<KeyHash, Upstream, KeyHashOf> upstreams_;
};

}  // namespace duvu::proxy::shadowsocks_2022
