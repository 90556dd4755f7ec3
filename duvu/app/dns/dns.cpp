#include "duvu/app/dns/dns.h"

#include "duvu/app/dns/client.h"
#include "duvu/app/dns/config.pb.h"
#include "duvu/app/dns/hosts.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/strmatcher/matcher_group.h"
#include "duvu/common/text/strings.h"
#include "duvu/common/uuid/uuid.h"
#include "duvu/core/instance.h"

namespace duvu::app::dns {
namespace {

using features::dns::ErrDNSEmptyResponse;

struct DomainMatcherInfo {
  uint16_t ClientIdx = 0;
  uint16_t DomainRuleIdx = 0;
};

class DNS final : public features::dns::Client,
                  public features::dns::HostsLookup,
                  public features::dns::OwnLinkVerifier,
                  public features::dns::IPOptionSettings {
 public:
  static Result<std::shared_ptr<DNS>> New(const Context& ctx, const Config& config) {
    auto dns = std::make_shared<DNS>();
    dns->tag_ = config.tag().empty() ? "duvu.system." + uuid::New().String() : config.tag();
    dns->disable_cache_ = config.disablecache();
    dns->disable_fallback_ = config.disablefallback();
    dns->disable_fallback_if_match_ = config.disablefallbackifmatch();
    const std::string& client_ip = config.client_ip();
    if (!client_ip.empty() && client_ip.size() != 4 && client_ip.size() != 16) {
      return Fail("unexpected client IP length ", client_ip.size());
    }
    switch (config.query_strategy()) {
      case USE_IP:
        dns->ip_option_ = {.IPv4Enable = true, .IPv6Enable = true};
        break;
      case USE_IP4:
        dns->ip_option_ = {.IPv4Enable = true};
        break;
      case USE_IP6:
        dns->ip_option_ = {.IPv6Enable = true};
        break;
      default:
        return Fail("unknown query strategy ", static_cast<int>(config.query_strategy()));
    }
    dns->hosts_ = TRY(Wrap(StaticHosts::New(config), "failed to create hosts"));

    core::Instance& instance = core::MustFromContext(ctx);
    dns->ctx_ = instance.BaseContext();
    dns->ctx_.Inbound = std::make_shared<session::Inbound>(session::Inbound{.Tag = dns->tag_});
    TRY(instance.RequireFeatures<features::routing::Dispatcher>(
        [dns, config](features::routing::Dispatcher& dispatcher) {
          return dns->AddClients(config, dispatcher);
        }));
    return dns;
  }

  Result<> Close() override {
    for (const auto& client : clients_) client->Close();
    return {};
  }

  IPOption GetIPOption() const override { return ip_option_; }
  void SetQueryOption(bool ipv4, bool ipv6) override {
    ip_option_.IPv4Enable = ipv4;
    ip_option_.IPv6Enable = ipv6;
  }
  void SetFakeDNSOption(bool fake) override { ip_option_.FakeEnable = fake; }

  bool IsOwnLink(const Context& ctx) const override { return ctx.Inbound && ctx.Inbound->Tag == tag_; }

  std::optional<net::Address> LookupHosts(std::string_view domain) const override {
    if (domain.ends_with('.')) domain.remove_suffix(1);
    if (domain.empty()) return std::nullopt;
    const auto found = hosts_->Lookup(domain, ip_option_);
    if (!found || found->empty()) return std::nullopt;
    LogInfo("domain replaced: ", domain, " -> ", found->front());
    return found->front();
  }

  Task<Result<IPs>> LookupIP(std::string domain, IPOption option) override {
    if (domain.empty()) co_return Fail("empty domain name");
    option.IPv4Enable = option.IPv4Enable && ip_option_.IPv4Enable;
    option.IPv6Enable = option.IPv6Enable && ip_option_.IPv6Enable;
    if (!option.IPv4Enable && !option.IPv6Enable) co_return ErrDNSEmptyResponse;
    if (domain.ends_with('.')) domain.pop_back();

    if (const auto found = hosts_->Lookup(domain, option)) {
      if (found->empty()) co_return ErrDNSEmptyResponse;
      if (found->size() == 1 && found->front().IsDomain()) {
        LogInfo("domain replaced: ", domain, " -> ", found->front().Domain());
        domain = found->front().Domain();
      } else {
        LogInfo("returning ", found->size(), " IP(s) for domain ", domain, " -> ", *found);
        co_return *found;
      }
    }

    std::vector<Result<>> errors;
    for (dns::Client* client : SortClients(domain)) {
      if (!option.FakeEnable && EqualFold(client->Name(), "FakeDNS")) {
        LogDebug("skip DNS resolution for domain ", domain, " at server ", client->Name());
        continue;
      }
      Result<IPs> ips = co_await client->QueryIP(ctx_, domain, option, disable_cache_);
      if (ips && !ips->empty()) co_return ips;
      if (ips) co_return IPs{};
      const Error& error = ips.error();
      WriteToLog(Fail("failed to lookup ip for domain ", domain, " at server ", client->Name()).Base(error));
      errors.push_back(error);
      // These let the next server try; any other answer, a name error above all, is final.
      const bool passable = error.Is(ErrCanceled) || error.Is(ErrDeadlineExceeded) ||
                            error.Is(ErrExpectIPsNotMatch) || error.Is(ErrDNSEmptyResponse) ||
                            features::dns::RCodeFromError(error) == 5;
      if (!passable) co_return error;
    }
    Error failure = Fail("returning nil for domain ", domain);
    if (const Result<> combined = Combine(errors); !combined) failure = failure.Base(combined.error());
    co_return failure;
  }

 private:
  Result<> AddClients(const Config& config, features::routing::Dispatcher& dispatcher) {
    const Bytes client_ip(config.client_ip().begin(), config.client_ip().end());
    for (const common::net::Endpoint& endpoint : config.nameservers()) {
      features::PrintDeprecatedFeatureWarning("simple DNS server");
      const net::Destination address = TRY(Wrap(net::AsDestination(endpoint), "failed to create client"));
      clients_.push_back(
          TRY(Wrap(dns::Client::NewSimple(address, client_ip, dispatcher), "failed to create client")));
    }
    matcher_infos_.resize(1);
    for (const NameServer& server : config.name_server()) {
      const std::string& own = server.client_ip();
      const Bytes ip = own.size() == 4 || own.size() == 16 ? Bytes(own.begin(), own.end()) : client_ip;
      const uint16_t index = static_cast<uint16_t>(clients_.size());
      const auto add_rule = [&](strmatcher::Matcher matcher, uint16_t rule) {
        const uint32_t id = matchers_.Add(std::move(matcher));
        if (matcher_infos_.size() <= id) matcher_infos_.resize(id + 1);
        matcher_infos_[id] = {index, rule};
      };
      router::GeoIPMatcherContainer container;
      clients_.push_back(TRY(
          Wrap(dns::Client::New(server, ip, dispatcher, container, add_rule), "failed to create client")));
    }
    if (clients_.empty()) clients_.push_back(dns::Client::NewLocal());
    return {};
  }

  std::vector<dns::Client*> SortClients(const std::string& domain) const {
    std::vector<dns::Client*> chosen;
    std::vector<std::string> rules, names;
    const auto choose = [&](dns::Client* client) {
      if (std::ranges::find(chosen, client) != chosen.end()) return;
      chosen.push_back(client);
      names.push_back(client->Name());
    };
    for (const uint32_t id : matchers_.Match(domain)) {
      const DomainMatcherInfo& info = matcher_infos_[id];
      dns::Client* client = clients_[info.ClientIdx].get();
      rules.push_back(Concat(client->Domains()[info.DomainRuleIdx], "(DNS idx:", info.ClientIdx, ")"));
      choose(client);
    }
    if (!disable_fallback_ && !(disable_fallback_if_match_ && !chosen.empty())) {
      for (const auto& client : clients_) {
        if (!client->SkipFallback()) choose(client.get());
      }
    }
    if (!rules.empty()) LogDebug("domain ", domain, " matches following rules: ", rules);
    if (!names.empty()) LogDebug("domain ", domain, " will use DNS in order: ", names);
    if (chosen.empty()) {
      LogDebug("domain ", domain, " will use the first DNS: ", clients_.front()->Name());
      chosen.push_back(clients_.front().get());
    }
    return chosen;
  }

  std::string tag_;
  bool disable_cache_ = false, disable_fallback_ = false, disable_fallback_if_match_ = false;
  IPOption ip_option_;
  std::optional<StaticHosts> hosts_;
  std::vector<std::unique_ptr<dns::Client>> clients_;
  Context ctx_;
  strmatcher::MatcherGroup matchers_;
  std::vector<DomainMatcherInfo> matcher_infos_;
};

}  // namespace

void Register() { RegisterConfig<Config>(DNS::New); }

}  // namespace duvu::app::dns
