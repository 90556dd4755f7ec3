#include "duvu/app/dns/cached_server.h"

#include <algorithm>

#include "duvu/common/async/cancel.h"
#include "duvu/common/net/cnc/connection.h"
#include "duvu/common/protocol/dns/framing.h"
#include "duvu/common/text/strings.h"
#include "duvu/core/instance.h"

namespace duvu::app::dns {
namespace {

namespace wire = protocol::dns;
using features::dns::ErrDNSEmptyResponse;

constexpr auto kLongestTTL = std::chrono::seconds(600);
constexpr auto kExchangeTime = std::chrono::seconds(5);

Result<IPs> GetIPs(const std::optional<IPRecord>& record, TimePoint now) {
  if (!record || record->Expire < now) return ErrRecordNotFound;
  if (record->RCode != 0) return features::dns::RCodeError(record->RCode);
  return record->IP;
}

Result<IPs> Combine(const std::optional<IPRecord>& a, const std::optional<IPRecord>& aaaa, IPOption option) {
  const TimePoint now = Now();
  IPs ips;
  std::optional<Error> errors[2];
  if (option.IPv4Enable) {
    if (auto got = GetIPs(a, now))
      ips = std::move(*got);
    else
      errors[0] = got.error();
  }
  if (option.IPv6Enable) {
    if (auto got = GetIPs(aaaa, now))
      std::ranges::move(*got, std::back_inserter(ips));
    else
      errors[1] = got.error();
  }
  if (!ips.empty()) return ips;
  for (const auto& error : errors) {
    if (error) return *error;
  }
  return ErrDNSEmptyResponse;
}

bool IsNewer(const std::optional<IPRecord>& cached, const IPRecord& fresh) {
  return !cached || cached->Expire < fresh.Expire;
}

}  // namespace

std::vector<std::string> AddressTexts(const IPs& ips) {
  std::vector<std::string> texts;
  for (const net::Address& ip : ips) texts.push_back(ip.String());
  return texts;
}

IPOption Narrow(IPOption option, ServerStrategy strategy) {
  if (strategy == ServerStrategy::UseIP4) option.IPv6Enable = option.FakeEnable = false;
  if (strategy == ServerStrategy::UseIP6) option.IPv4Enable = option.FakeEnable = false;
  return option;
}

std::optional<wire::Resource> GenEDNS0Options(ByteView client_ip) {
  if (client_ip.empty()) return std::nullopt;
  const bool v4 = client_ip.size() == 4;
  const uint8_t prefix = v4 ? 24 : 96;
  const size_t address_bytes = (prefix + 7) / 8;
  Bytes data;
  Append(data, BigEndian<uint16_t>(8));
  Append(data, BigEndian<uint16_t>(static_cast<uint16_t>(4 + address_bytes)));
  Append(data, BigEndian<uint16_t>(v4 ? 1 : 2));
  data.push_back(prefix);
  data.push_back(0);
  Append(data, client_ip.first(std::min(address_bytes, client_ip.size())));
  // The class is the payload size that we take; the TTL holds the extended code, the version and DO.
  return wire::Resource{.Name = ".", .Type = wire::TypeOPT, .Class = 1350, .TTL = 0xE0008000, .Data = data};
}

std::vector<Request> BuildRequests(std::string_view fqdn, IPOption option,
                                   const std::function<uint16_t()>& new_id,
                                   const std::optional<wire::Resource>& opt) {
  std::vector<Request> requests;
  if (!wire::CheckName(fqdn)) return requests;
  const TimePoint now = Now();
  for (const auto [wanted, type] :
       {std::pair{option.IPv4Enable, wire::TypeA}, {option.IPv6Enable, wire::TypeAAAA}}) {
    if (!wanted) continue;
    Request request{.Type = type, .Domain = std::string(fqdn), .Start = now};
    request.Msg.Header = {.ID = new_id(), .RecursionDesired = true};
    request.Msg.Questions = {{.Name = request.Domain, .Type = type}};
    if (opt) request.Msg.Additionals = {*opt};
    requests.push_back(std::move(request));
  }
  return requests;
}

Result<IPRecord> ParseResponse(ByteView bytes, const Request& request) {
  Result<wire::Message> parsed = wire::ParseAnswers(bytes);
  if (!parsed) return Fail("failed to parse DNS response").Base(parsed.error()).AtWarning();
  const wire::Message& message = *parsed;
  const wire::Header& header = message.Header;
  if (!header.Response) return Fail("DNS message is no response");
  if (header.ID != request.Msg.Header.ID) return Fail("DNS response for another id: ", header.ID);
  if (header.Truncated) return Fail("truncated DNS response");
  if (message.Questions.empty()) {
    if (header.RCode == 0) return Fail("DNS response without a question");
  } else if (const wire::Question& question = message.Questions.front();
             !EqualFold(question.Name, request.Domain) || question.Type != request.Type) {
    return Fail("DNS response to another question: ", question.Name, " ", wire::TypeName(question.Type));
  }

  const TimePoint now = Now();
  IPRecord record{.ReqID = header.ID, .Expire = now + kLongestTTL, .RCode = header.RCode};
  for (const wire::Resource& answer : message.Answers) {
    const auto ttl = answer.TTL == 0 ? kLongestTTL : std::chrono::seconds(answer.TTL);
    record.Expire = std::min(record.Expire, now + ttl);
    if (answer.Type == wire::TypeA || answer.Type == wire::TypeAAAA) {
      record.IP.push_back(*net::IPAddress(answer.Data));
    }
  }
  return record;
}

Context ToDnsContext(const Context& ctx, std::string target) {
  Context out = core::MustFromContext(ctx).BaseContext();
  out.ID = ctx.ID;
  out.Inbound = ctx.Inbound;
  out.Content =
      ctx.Content ? std::make_shared<session::Content>(*ctx.Content) : std::make_shared<session::Content>();
  // Routing a query must never start another.
  out.Content->SkipDNSResolve = true;
  out.Access =
      std::make_shared<log::AccessMessage>(log::AccessMessage{.From = "DNS", .To = std::move(target)});
  return out;
}

Result<net::ConnectionPtr> DispatchConnection(features::routing::Dispatcher& dispatcher, const Context& ctx,
                                              const net::Destination& destination, std::string target) {
  const transport::Link link = TRY(dispatcher.Dispatch(ToDnsContext(ctx, std::move(target)), destination));
  return cnc::NewConnection({.Output = link.Reader, .Input = link.Writer});
}

Task<Result<Bytes>> ReadFramedReply(buf::BufferedReader& in, std::string_view parse_failure) {
  const auto high = co_await in.ReadByte();
  if (!high) co_return Fail("failed to read response length").Base(high.error());
  const auto low = co_await in.ReadByte();
  if (!low) co_return Fail("failed to parse response length").Base(low.error());
  const size_t length = size_t{*high} << 8 | *low;
  if (length > buf::kSize)
    co_return Fail("failed to read response length").Base(Fail("out of bound: ", length));
  Bytes reply(length);
  if (length == 0) co_return reply;
  const auto first = co_await in.Read(reply);
  if (!first) co_return Fail("failed to read response length").Base(first.error());
  // A cut reply is no answer: parsing what came would store a part of one.
  CO_TRY(Wrap(NoEOF(co_await in.ReadFull(ByteSpan(reply).subspan(*first))), parse_failure));
  co_return reply;
}

Task<Result<IPs>> CachedServer::QueryIP(Context ctx, std::string domain, Bytes client_ip, IPOption option,
                                        bool disable_cache) {
  const std::string fqdn = domain.ends_with('.') ? domain : domain + ".";
  option = Narrow(option, strategy_);
  if (!option.IPv4Enable && !option.IPv6Enable) co_return ErrDNSEmptyResponse;
  if (closed_) co_return Fail(name_, " is closed");

  const auto record = [&](const Result<IPs>& outcome, log::DNSStatus status, Duration elapsed) {
    log::Record(log::DNSLog{.Server = name_,
                            .Domain = domain,
                            .Result = outcome ? AddressTexts(*outcome) : std::vector<std::string>{},
                            .Status = status,
                            .Elapsed = elapsed,
                            .Error = outcome ? std::nullopt : std::optional(outcome.error())});
  };
  if (disable_cache) {
    LogDebug(ctx, "DNS cache is disabled. Querying IP for ", domain, " at ", name_);
  } else if (Result<IPs> cached = FindIPsForDomain(fqdn, option);
             cached || !cached.error().Is(ErrRecordNotFound)) {
    LogDebug(ctx, name_, " cache HIT ", domain, " -> ",
             cached ? AddressTexts(*cached) : std::vector<std::string>{});
    record(cached, log::DNSStatus::CacheHit, {});
    co_return cached;
  }

  // Subscribed before sending, so that no answer is missed.
  const auto answers = pub_.Subscribe(fqdn);
  co_await SendQuery(ctx, fqdn, client_ip, option);
  const TimePoint start = Now();
  // Without the cache, only the answers to this query count, not what the cache held before.
  std::optional<IPRecord> fresh_a, fresh_aaaa;
  Result<IPs> outcome = ErrRecordNotFound;
  for (;;) {
    outcome = disable_cache ? Combine(fresh_a, fresh_aaaa, option) : FindIPsForDomain(fqdn, option);
    if (outcome || !outcome.error().Is(ErrRecordNotFound)) break;
    Result<Answer> answer = co_await answers->Wait();
    if (!answer) {
      outcome = answer.error();
      break;
    }
    (answer->Type == wire::TypeA ? fresh_a : fresh_aaaa) = std::move(answer->Record);
  }
  record(outcome, log::DNSStatus::Queried, Now() - start);
  co_return outcome;
}

Task<Result<IPRecord>> ExchangeOverStream(net::Connection& stream, const Request& request,
                                          buf::Buffer packed) {
  buf::MultiBuffer frame = buf::MultiBuffer::FromBytes(BigEndian(static_cast<uint16_t>(packed.Len())));
  frame.Append(std::move(packed));
  CO_TRY(Wrap(co_await stream.WriteMultiBuffer(std::move(frame)), "failed to send query"));
  buf::BufferedReader in(stream);
  constexpr std::string_view kParseFailure = "failed to parse DNS over TCP response";
  const Bytes reply = CO_TRY(co_await ReadFramedReply(in, kParseFailure));
  co_return Wrap(ParseResponse(reply, request), kParseFailure);
}

void CachedServer::SendExchanges(const Context& ctx, const std::string& fqdn, ByteView client_ip,
                                 IPOption option, std::string protocol, Exchange exchange) {
  const auto opt = GenEDNS0Options(client_ip);
  for (Request& request : BuildRequests(fqdn, option, [this] { return NewReqID(); }, opt)) {
    tasks_.Spawn([this, ctx, request = std::move(request), protocol, exchange]() -> Task<> {
      Context own = ctx;
      own.Content =
          std::make_shared<session::Content>(session::Content{.Protocol = protocol, .SkipDNSResolve = true});
      Result<buf::Buffer> packed = wire::PackMessage(request.Msg);
      if (!packed) {
        WriteToLog(Fail("failed to pack dns query for ", request.Domain).Base(packed.error()).AtError(), ctx);
        co_return;
      }
      Result<IPRecord> answer =
          co_await WithTimeout(kExchangeTime, exchange(own, request, std::move(*packed)));
      if (!answer) {
        WriteToLog(answer.error().AtError(), ctx);
        co_return;
      }
      UpdateIP(request, std::move(*answer));
    });
  }
}

void CachedServer::UpdateIP(const Request& request, IPRecord record) {
  const Duration elapsed = Now() - request.Start;
  // An AAAA answer may not hand out an IPv4 address.
  if (request.Type == wire::TypeAAAA)
    std::erase_if(record.IP, [](const net::Address& ip) { return !ip.IsIPv6(); });
  Entry& entry = ips_[request.Domain];
  std::optional<IPRecord>& slot = request.Type == wire::TypeA ? entry.A : entry.AAAA;
  LogInfo(name_, " got answer: ", request.Domain, " ", wire::TypeName(request.Type), " -> ",
          AddressTexts(record.IP), " ", elapsed);
  if (IsNewer(slot, record)) {
    slot = record;
    LogDebug(name_, " updating IP records for domain:", request.Domain);
  }
  pub_.Publish(request.Domain, Answer{request.Type, std::move(record)});
  StartCleanup();
}

void CachedServer::StartCleanup() {
  if (!closed_) (void)cleanup_.Start();
}

void CachedServer::Close() {
  closed_ = true;
  cleanup_.Close();
  tasks_.Abort();
}

Result<IPs> CachedServer::FindIPsForDomain(const std::string& fqdn, IPOption option) const {
  const auto found = ips_.find(fqdn);
  if (found == ips_.end()) return ErrRecordNotFound;
  return Combine(found->second.A, found->second.AAAA, option);
}

Result<> CachedServer::Cleanup() {
  if (ips_.empty() && !HasPending()) return Fail(name_, " nothing to do. stopping...");
  const TimePoint now = Now();
  for (auto it = ips_.begin(); it != ips_.end();) {
    Entry& entry = it->second;
    if (entry.A && entry.A->Expire < now) entry.A.reset();
    if (entry.AAAA && entry.AAAA->Expire < now) entry.AAAA.reset();
    if (entry.A || entry.AAAA) {
      ++it;
      continue;
    }
    LogDebug(name_, " cleanup ", it->first);
    it = ips_.erase(it);
  }
  ExpirePending(now);
  return {};
}

}  // namespace duvu::app::dns
