#include "duvu/proxy/shadowsocks_2022/inbound.h"

#include <fmt/format.h>

#include "duvu/common/async/defer.h"
#include "duvu/common/buf/copy.h"
#include "duvu/common/crypto/aes.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/text/strings.h"
#include "duvu/common/uuid/uuid.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/shadowsocks_2022/account.h"
#include "duvu/proxy/shadowsocks_2022/packet.h"
#include "duvu/proxy/steps.h"
#include "duvu/transport/internet/udp/dispatcher.h"

namespace duvu::proxy::shadowsocks_2022 {
namespace {

constexpr Duration kUdpSessionIdle = 500s;

// Nothing goes back before the target has answered, and the header then travels with its answer.
Task<Result<>> SendResponse(const Method& method, ByteView key, ByteView request_salt, buf::Reader& from,
                            net::Connection& conn, signal::ActivityTimer& timer) {
  buf::MultiBuffer first = CO_TRY(co_await from.ReadMultiBuffer());
  timer.Update();
  std::shared_ptr<crypto::AEADAuthenticator> auth;
  buf::MultiBuffer flight = EncodeResponse(method, key, request_salt, first, auth);
  CO_TRY(Wrap(co_await conn.WriteMultiBuffer(std::move(flight)), "failed to write response"));
  SealedWriter body(std::move(auth), conn);
  CO_TRY(co_await body.WriteMultiBuffer(std::move(first)));
  co_return co_await Pump(from, body, timer);
}

// A prober learns nothing from when the connection ends: it ends when the prober stops, or at the deadline.
Task<> Drain(net::Connection& conn, buf::BufferedReader& in, Duration limit) {
  (void)co_await conn.CloseWrite();
  (void)co_await WithTimeout(limit, buf::Copy(in, buf::DiscardingWriter()));
}

protocol::UserPtr NamedUser(std::string email, uint32_t level) {
  return std::make_shared<protocol::MemoryUser>(protocol::MemoryUser{nullptr, std::move(email), level});
}

std::string OrUnnamed(std::string email, std::string_view kind, size_t position) {
  if (!email.empty()) return email;
  return fmt::format("unnamed-{}-{}-{}", kind, position, uuid::New().String());
}

}  // namespace

struct Server::UdpSession {
  protocol::UserPtr User;
  Bytes Key;
  PacketWindow Window;
  PacketHead Reply{.Session = crypto::RandomBelow(UINT64_MAX)};
  uint64_t ClientSession = 0;
  // Where the last packet that opened came from, and when.
  net::Connection* ReplyTo = nullptr;
  TimePoint LastSeen;
  std::optional<net::Destination> FirstTarget;
  // Last, so that its answers end before the rest goes.
  std::unique_ptr<transport::internet::udp::Dispatcher> Links;
};

Server::~Server() = default;

Result<> Server::Init(const Context& ctx, std::string_view method,
                      const google::protobuf::RepeatedField<int>& networks) {
  method_ = FindMethod(method);
  if (!method_) return Fail("unsupported method ", method);
  for (const int network : networks) networks_.push_back(static_cast<net::Network>(network));
  if (networks_.empty()) networks_ = {net::Network::TCP, net::Network::UDP};
  policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  cone_ = ctx.Cone;
  return {};
}

Task<Result<>> Server::Process(Context ctx, net::Network network, net::Connection& conn,
                               Dispatcher& dispatcher) {
  ctx.Inbound->Name = Name();
  if (network == net::Network::UDP) co_return co_await ProcessUDP(ctx, conn, dispatcher);
  co_return IgnoreOrdinaryEnd(co_await ProcessTCP(ctx, conn, dispatcher));
}

Task<Result<>> Server::ProcessTCP(Context ctx, net::Connection& conn, Dispatcher& dispatcher) {
  const Duration handshake = policies_->ForLevel(0).Timeouts.Handshake;
  buf::BufferedReader in(conn);
  auto request = co_await WithTimeout(handshake, ReadRequest(Keys(), salts_, in));
  if (!request) {
    if (request.error().Is(ErrEOF)) co_return {};
    RecordRejected(conn.RemoteAddr(), request.error());
    co_await Drain(conn, in, handshake);
    co_return Fail("failed to read request from ", conn.RemoteAddr().NetAddr()).Base(request.error());
  }
  const auto [policy, link] =
      CO_TRY(OpenForUser(ctx, *policies_, conn.RemoteAddr(), request->Target, request->User, dispatcher));
  signal::ActivityTimer timer(policy.Timeouts.ConnectionIdle);
  const Result<> relayed =
      co_await Relay(timer, policy.Timeouts, PumpAndClose(*request->Body, *link.Writer, timer),
                     SendResponse(*method_, request->Key, request->Salt, *link.Reader, conn, timer));
  if (!relayed) link.Interrupt();
  co_return Wrap(relayed, "connection ends");
}

Task<Result<>> Server::ProcessUDP(Context ctx, net::Connection& conn, Dispatcher& dispatcher) {
  // Sessions answer where their last good packet came from; those that last came here end with this flow.
  Defer forget([&] {
    std::erase_if(udp_sessions_, [&](const auto& entry) {
      if (entry.second->ReplyTo != &conn) return false;
      entry.second->ReplyTo = nullptr;
      return true;
    });
  });
  const net::Destination source = ctx.Inbound->Source;
  const ServerKeys keys = Keys();
  for (;;) {
    auto packets = co_await conn.ReadMultiBuffer();
    if (!packets) co_return {};
    for (buf::Buffer& packet : *packets) {
      auto decoded = DecodeClientPacket(keys, packet);
      if (!decoded) {
        WriteToLog(Fail("dropping invalid UDP packet from: ", source).Base(decoded.error()), ctx);
        continue;
      }
      if (!udp_sessions_.contains(decoded->Head.Session)) ForgetIdleSessions();
      std::shared_ptr<UdpSession>& slot = udp_sessions_[decoded->Head.Session];
      if (!slot) {
        slot = std::make_shared<UdpSession>(
            UdpSession{.User = decoded->User, .Key = decoded->Key, .ClientSession = decoded->Head.Session});
        UdpSession& owner = *slot;
        slot->Links = std::make_unique<transport::internet::udp::Dispatcher>(
            dispatcher, [this, &owner](const Context& answer_ctx, protocol::Packet answer) -> Task<> {
              const net::Destination from = answer.Payload.UDP.value_or(answer.Source);
              auto sealed = EncodeServerPacket(*method_, owner.Key, owner.Reply, owner.ClientSession, from,
                                               answer.Payload.Bytes());
              if (!sealed) co_return WriteToLog(Fail("dropping an answer").Base(sealed.error()), answer_ctx);
              ++owner.Reply.Packet;
              if (owner.ReplyTo) (void)co_await owner.ReplyTo->WriteMultiBuffer(std::move(*sealed));
            });
      }
      const std::shared_ptr<UdpSession> session = slot;
      if (session->Key != decoded->Key || !session->Window.Accept(decoded->Head.Packet)) {
        WriteToLog(Fail("dropping a repeated or foreign UDP packet from: ", source), ctx);
        continue;
      }
      session->ReplyTo = &conn;
      session->LastSeen = Now();
      ctx.Inbound->User = session->User;
      const net::Destination target = decoded->Target;
      if (!session->FirstTarget) session->FirstTarget = target;
      if (source.IsValid() && !session->Links->IsOpen())
        ctx.Access = Accepted(source, target, session->User->Email);
      LogInfo(ctx, "tunnelling request to ", target);
      packet.UDP = target;
      co_await session->Links->Dispatch(ctx, cone_ ? *session->FirstTarget : target, std::move(packet));
    }
  }
}

// A client may open a session for every flow, from one address that never goes quiet.
void Server::ForgetIdleSessions() {
  const TimePoint oldest = Now() - kUdpSessionIdle;
  std::erase_if(udp_sessions_, [&](const auto& entry) { return entry.second->LastSeen < oldest; });
}

Result<std::shared_ptr<SingleUserServer>> SingleUserServer::New(const Context& ctx,
                                                                const ServerConfig& config) {
  auto server = std::make_shared<SingleUserServer>();
  TRY(server->Init(ctx, config.method(), config.network()));
  server->key_ = TRY(Wrap(ParseKey(*server->method_, config.key()), "create service"));
  server->user_ = NamedUser(config.email(), static_cast<uint32_t>(config.level()));
  return server;
}

Result<std::shared_ptr<MultiUserServer>> MultiUserServer::New(const Context& ctx,
                                                              const MultiUserServerConfig& config) {
  auto server = std::make_shared<MultiUserServer>();
  TRY(server->Init(ctx, config.method(), config.network()));
  if (!server->method_->IsAes) return Fail("unsupported method ", config.method());
  if (config.key().empty()) return Fail("missing key");
  server->key_ = TRY(Wrap(ParseKey(*server->method_, config.key()), "parse config"));
  for (int i = 0; i < config.users_size(); ++i) {
    const User& user = config.users(i);
    TRY(Wrap(server->Add(user.key(), OrUnnamed(user.email(), "user", i), static_cast<uint32_t>(user.level())),
             "create service"));
  }
  return server;
}

Result<> MultiUserServer::Add(std::string key_text, std::string email, uint32_t level) {
  const Bytes key = TRY(ParseKey(*method_, key_text));
  const KeyHash hash = HashOf(key);
  auto user = std::make_shared<protocol::MemoryUser>(protocol::MemoryUser{
      std::make_shared<MemoryAccount>(std::move(key_text), email, static_cast<int32_t>(level)), email,
      level});
  users_.push_back(Entry{std::move(user), key, hash});
  positions_.try_emplace(hash, users_.size() - 1);
  return {};
}

void MultiUserServer::Reindex() {
  positions_.clear();
  for (size_t i = 0; i < users_.size(); ++i) positions_.try_emplace(users_[i].Hash, i);
}

Result<> MultiUserServer::AddUser(protocol::UserPtr user) {
  const auto* account = user ? user->AccountAs<MemoryAccount>() : nullptr;
  if (!account) return Fail("the user's account belongs to another protocol");
  const std::string email = account->Email.empty() ? user->Email : account->Email;
  if (!email.empty() && std::ranges::any_of(users_, [&](const Entry& e) { return e.User->Email == email; }))
    return Fail("User ", email, " already exists.");
  return Add(account->Key, email,
             account->Email.empty() ? user->Level : static_cast<uint32_t>(account->Level));
}

Result<> MultiUserServer::RemoveUser(const std::string& email) {
  if (email.empty()) return Fail("Email must not be empty.");
  const std::string wanted = ToLower(email);
  const auto found =
      std::ranges::find_if(users_, [&](const Entry& entry) { return ToLower(entry.User->Email) == wanted; });
  if (found == users_.end()) return Fail("User ", email, " not found.");
  // The last user takes the place of the one that goes.
  *found = std::move(users_.back());
  users_.pop_back();
  Reindex();
  return {};
}

ServerKeys MultiUserServer::Keys() const {
  return {method_, key_, nullptr, [this](const KeyHash& hash) -> Result<std::pair<protocol::UserPtr, Bytes>> {
            const auto found = positions_.find(hash);
            if (found == positions_.end()) return Fail("unknown user");
            const Entry& entry = users_[found->second];
            return std::pair{entry.User, entry.Key};
          }};
}

Result<std::shared_ptr<RelayServer>> RelayServer::New(const Context& ctx, const RelayServerConfig& config) {
  auto server = std::make_shared<RelayServer>();
  TRY(server->Init(ctx, config.method(), config.network()));
  if (!server->method_->IsAes) return Fail("unsupported method ", config.method());
  server->key_ = TRY(Wrap(ParseKey(*server->method_, config.key()), "create service"));
  for (int i = 0; i < config.destinations_size(); ++i) {
    const RelayDestination& destination = config.destinations(i);
    const Bytes key = TRY(Wrap(ParseKey(*server->method_, destination.key()), "create service"));
    const net::Address address = TRY(Wrap(net::AsAddress(destination.address()), "create service"));
    Upstream upstream{NamedUser(OrUnnamed(destination.email(), "destination", i),
                                static_cast<uint32_t>(destination.level())),
                      key, net::TCPDestination(address, static_cast<net::Port>(destination.port()))};
    if (!server->upstreams_.try_emplace(HashOf(key), std::move(upstream)).second)
      return Fail("create service").Base(Fail("two destinations have one key"));
  }
  return server;
}

Result<const RelayServer::Upstream*> RelayServer::Find(const KeyHash& hash) const {
  const auto found = upstreams_.find(hash);
  if (found == upstreams_.end()) return Fail("unknown user");
  return &found->second;
}

// Reads only the salt and the first identity header: the rest is for the server upstream.
Task<Result<>> RelayServer::ProcessTCP(Context ctx, net::Connection& conn, Dispatcher& dispatcher) {
  const Duration handshake = Policies().ForLevel(0).Timeouts.Handshake;
  buf::BufferedReader in(conn);
  const auto upstream = co_await WithTimeout(handshake, [&]() -> Task<Result<const Upstream*>> {
    CO_TRY(co_await in.Fill(1));
    const size_t salt_size = method_->KeySize;
    if (in.BufferedBytes() < salt_size + 16 + 27) co_return Fail("header too short: ", in.BufferedBytes());
    std::array<uint8_t, 32 + 16> head;
    in.Held().Copy(std::span(head).first(salt_size + 16));
    const ByteView salt = std::span(head).first(salt_size);
    co_return Find(
        crypto::AesBlock(IdentitySubkey(key_, salt)).Decrypt(std::span(head).subspan(salt_size, 16)));
  }());
  if (!upstream) {
    if (upstream.error().Is(ErrEOF)) co_return {};
    RecordRejected(conn.RemoteAddr(), upstream.error());
    co_await Drain(conn, in, handshake);
    co_return Fail("failed to read request from ", conn.RemoteAddr().NetAddr()).Base(upstream.error());
  }
  const Upstream& to = **upstream;
  // Forwarded without its identity header: the salt, then what followed the header.
  buf::MultiBuffer held = std::move(in.Held());
  Bytes salt(method_->KeySize);
  held.SplitBytes(salt);
  held.Advance(16);
  buf::MultiBuffer forward = buf::MultiBuffer::FromBytes(salt);
  forward.MergeMulti(std::move(held));

  ctx.Inbound->User = to.User;
  ctx.Access = Accepted(conn.RemoteAddr(), to.Server, to.User->Email);
  LogInfo(ctx, "tunnelling request to ", to.Server);
  const features::policy::Session policy = Policies().ForLevel(to.User->Level);
  const transport::Link link = CO_TRY(dispatcher.Dispatch(ctx, to.Server));
  CO_TRY(co_await link.Writer->WriteMultiBuffer(std::move(forward)));
  signal::ActivityTimer timer(policy.Timeouts.ConnectionIdle);
  const Result<> relayed = co_await Relay(timer, policy.Timeouts, PumpAndClose(in, *link.Writer, timer),
                                          Pump(*link.Reader, conn, timer));
  if (!relayed) link.Interrupt();
  co_return Wrap(relayed, "connection ends");
}

// Answers come back as the server upstream sealed them.
Task<Result<>> RelayServer::ProcessUDP(Context ctx, net::Connection& conn, Dispatcher& dispatcher) {
  const net::Destination source = ctx.Inbound->Source;
  transport::internet::udp::Dispatcher links(
      dispatcher, [&conn](const Context&, protocol::Packet answer) -> Task<> {
        (void)co_await conn.WriteMultiBuffer(std::move(answer.Payload));
      });
  for (;;) {
    auto packets = co_await conn.ReadMultiBuffer();
    if (!packets) co_return {};
    for (buf::Buffer& packet : *packets) {
      const auto head = OpenRelayHead(key_, packet.Bytes());
      const auto upstream = head ? Find(head->Next) : Result<const Upstream*>(head.error());
      if (!upstream) {
        WriteToLog(Fail("dropping invalid UDP packet from: ", source).Base(upstream.error()), ctx);
        continue;
      }
      ForwardRelayPacket(packet, *head, (*upstream)->Key);
      const net::Destination to = net::UDPDestination((*upstream)->Server.Address, (*upstream)->Server.Port);
      ctx.Inbound->User = (*upstream)->User;
      packet.UDP = to;
      co_await links.Dispatch(ctx, to, std::move(packet));
    }
  }
}

}  // namespace duvu::proxy::shadowsocks_2022
