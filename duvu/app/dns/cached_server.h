// What the kinds that speak DNS messages share: requests with the client-subnet option, the answers parsed
// into records, and a cache of them per name that queries wait on. A kind implements SendQuery; for one
// exchange per request (TCP, QUIC, HTTPS) it hands SendExchanges the exchange and gets the rest.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "duvu/app/dns/server.h"
#include "duvu/common/async/clock.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/net/conn/connection.h"
#include "duvu/common/protocol/dns/message.h"
#include "duvu/common/signal/pubsub.h"
#include "duvu/common/task/periodic.h"
#include "duvu/features/routing/dispatcher.h"

namespace duvu::app::dns {

// The answer to one question.
struct IPRecord {
  uint16_t ReqID = 0;
  IPs IP;
  TimePoint Expire;
  uint16_t RCode = 0;
};

// One question to send.
struct Request {
  uint16_t Type = 0;
  // Fully qualified: with the final dot.
  std::string Domain;
  TimePoint Start;
  // How long the UDP kind waits for the answer.
  TimePoint Expire;
  protocol::dns::Message Msg;
};

// The client-subnet option for the address, or none for an empty one.
std::optional<protocol::dns::Resource> GenEDNS0Options(ByteView client_ip);

// The A request first, then AAAA, as the option asks; none for a name that cannot be written.
std::vector<Request> BuildRequests(std::string_view fqdn, IPOption option,
                                   const std::function<uint16_t()>& new_id,
                                   const std::optional<protocol::dns::Resource>& opt);

// The answer to the request. A broken message fails, and so does one that answers another question: another
// id, name or type (an error answer may leave the question out).
Result<IPRecord> ParseResponse(ByteView wire, const Request& request);

// The context of a query's own connection: the instance, the inbound record and a copy of the content record
// of `ctx`, none of its cancellation, and an access record to `target`.
Context ToDnsContext(const Context& ctx, std::string target);

// A stream to the destination through the core's routing, from a query's context; `target` names it in the
// access log.
Result<net::ConnectionPtr> DispatchConnection(features::routing::Dispatcher& dispatcher, const Context& ctx,
                                              const net::Destination& destination, std::string target);

// Reads one length-prefixed reply. A reply cut short fails with `parse_failure`.
Task<Result<Bytes>> ReadFramedReply(buf::BufferedReader& in, std::string_view parse_failure);

// Sends the packed request, length-prefixed, on its own stream, and reads the answer from it.
Task<Result<IPRecord>> ExchangeOverStream(net::Connection& stream, const Request& request,
                                          buf::Buffer packed);

class CachedServer : public Server {
 public:
  Task<Result<IPs>> QueryIP(Context ctx, std::string domain, Bytes client_ip, IPOption option,
                            bool disable_cache) final;
  std::string Name() const final { return name_; }
  void Close() override;

 protected:
  using Exchange =
      std::function<Task<Result<IPRecord>>(Context ctx, const Request& request, buf::Buffer packed)>;

  CachedServer(std::string name, ServerStrategy strategy) : name_(std::move(name)), strategy_(strategy) {}

  // Sends the requests for the name; the answers reach UpdateIP.
  virtual Task<> SendQuery(Context ctx, std::string fqdn, Bytes client_ip, IPOption option) = 0;

  // One task for each request, bounded by 5 s: the exchange gives the answer to store. `protocol` names
  // the content of the connections, which skip name resolution.
  void SendExchanges(const Context& ctx, const std::string& fqdn, ByteView client_ip, IPOption option,
                     std::string protocol, Exchange exchange);

  uint16_t NewReqID() { return static_cast<uint16_t>(++req_id_); }
  void UpdateIP(const Request& request, IPRecord record);
  // Also for kinds whose own state keeps the cleanup running.
  void StartCleanup();
  virtual bool HasPending() const { return false; }
  virtual void ExpirePending(TimePoint) {}

  TaskGroup& Tasks() { return tasks_; }

 private:
  struct Entry {
    std::optional<IPRecord> A, AAAA;
  };
  struct Answer {
    uint16_t Type = 0;
    IPRecord Record;
  };

  Result<IPs> FindIPsForDomain(const std::string& fqdn, IPOption option) const;
  Result<> Cleanup();

  std::string name_;
  ServerStrategy strategy_;
  uint32_t req_id_ = 0;
  bool closed_ = false;
  std::map<std::string, Entry, std::less<>> ips_;
  signal::pubsub::Service<Answer> pub_;
  task::Periodic cleanup_{std::chrono::seconds(60), [this] { return Cleanup(); }};
  TaskGroup tasks_;
};

}  // namespace duvu::app::dns
