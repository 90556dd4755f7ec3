#include "duvu/infra/conf/config.h"

#include <algorithm>

#include "duvu/app/dispatcher/config.pb.h"
#include "duvu/app/proxyman/config.pb.h"
#include "duvu/common/log/log.h"
#include "duvu/common/text/strings.h"
#include "duvu/core/config.pb.h"
#include "duvu/infra/conf/records.h"

namespace duvu::infra::conf {
namespace {

template <class Section>
Result<> AddApp(core::Config& config, const std::optional<Section>& section) {
  if (section) *config.add_app() = TRY(section->Build());
  return {};
}

Result<> AddApps(const Config& document, core::Config& config) {
  LogConfig default_log;
  default_log.access = "none";

  // The core creates its features in this order, so the log is there before those that write to it.
  TRY(AddApp(config, document.fake_dns));
  *config.add_app() = TRY(document.log.value_or(default_log).Build());
  *config.add_app() = TRY(ToTypedMessage(app::dispatcher::Config()));
  *config.add_app() = TRY(ToTypedMessage(app::proxyman::InboundConfig()));
  *config.add_app() = TRY(ToTypedMessage(app::proxyman::OutboundConfig()));
  TRY(AddApp(config, document.api));
  TRY(AddApp(config, document.metrics));
  TRY(AddApp(config, document.stats));
  TRY(AddApp(config, document.routing));
  TRY(Wrap(AddApp(config, document.dns), "failed to parse DNS config"));
  TRY(AddApp(config, document.policy));
  TRY(AddApp(config, document.reverse));
  TRY(AddApp(config, document.observatory));
  return AddApp(config, document.burst_observatory);
}

// One list from the three ways to write handlers, with the document's transport settings filled in.
template <class Handler>
std::vector<Handler> Gather(const std::optional<Handler>& single,
                            const std::optional<std::vector<Handler>>& detours,
                            const std::vector<Handler>& list,
                            const std::optional<TransportConfig>& transport) {
  std::vector<Handler> all;
  if (single) all.push_back(*single);
  if (detours) all.insert(all.end(), detours->begin(), detours->end());
  all.insert(all.end(), list.begin(), list.end());
  if (!transport) return all;
  for (Handler& handler : all) {
    if (!handler.stream_settings) handler.stream_settings.emplace();
    handler.stream_settings->transports.FillFrom(*transport);
  }
  return all;
}

template <class Section>
void Replace(std::optional<Section>& earlier, std::optional<Section>& later) {
  if (later) earlier = std::move(later);
}

enum class NewOnes { kAppend, kPrepend };

template <class Handler>
void Merge(std::vector<Handler>& earlier, std::vector<Handler> later, NewOnes new_ones, std::string_view name,
           std::string_view kind) {
  std::vector<Handler> front;
  for (Handler& handler : later) {
    const auto report = [&](std::string_view action) {
      LogInfo("[", name, "] ", action, ' ', kind, " with tag: ", handler.tag);
    };
    if (const auto same = std::ranges::find(earlier, handler.tag, &Handler::tag); same != earlier.end()) {
      report("updated");
      *same = std::move(handler);
    } else if (new_ones == NewOnes::kAppend) {
      report("appended");
      earlier.push_back(std::move(handler));
    } else {
      report("prepend");
      front.push_back(std::move(handler));
    }
  }
  earlier.insert(earlier.begin(), front.begin(), front.end());
}

}  // namespace

json::Fields Config::Fields() {
  return {{"port", port},
          {"inbound", inbound},
          {"outbound", outbound},
          {"inboundDetour", inbound_detour},
          {"outboundDetour", outbound_detour},
          {"log", log},
          {"routing", routing},
          {"dns", dns},
          {"inbounds", inbounds},
          {"outbounds", outbounds},
          {"transport", transport},
          {"policy", policy},
          {"api", api},
          {"metrics", metrics},
          {"stats", stats},
          {"reverse", reverse},
          {"fakeDns", fake_dns},
          {"observatory", observatory},
          {"burstObservatory", burst_observatory}};
}

Result<core::Config> Config::Build() {
  PostProcessFakeDNS(*this);
  core::Config config;
  TRY(AddApps(*this, config));

  std::vector<InboundDetourConfig> all_inbounds = Gather(inbound, inbound_detour, inbounds, transport);
  if (!all_inbounds.empty() && !all_inbounds[0].port && port != 0)
    all_inbounds[0].port = PortList{{{port, port}}};
  for (const InboundDetourConfig& each : all_inbounds) *config.add_inbound() = TRY(each.Build());
  for (const OutboundDetourConfig& each : Gather(outbound, outbound_detour, outbounds, transport)) {
    *config.add_outbound() = TRY(each.Build());
  }
  return config;
}

void Config::Override(Config later, std::string_view name) {
  Replace(log, later.log);
  Replace(routing, later.routing);
  Replace(dns, later.dns);
  Replace(transport, later.transport);
  Replace(policy, later.policy);
  Replace(api, later.api);
  Replace(metrics, later.metrics);
  Replace(stats, later.stats);
  Replace(reverse, later.reverse);
  Replace(fake_dns, later.fake_dns);
  Replace(observatory, later.observatory);
  Replace(inbound, later.inbound);
  Replace(outbound, later.outbound);
  Replace(inbound_detour, later.inbound_detour);
  Replace(outbound_detour, later.outbound_detour);

  const bool tail = ToLower(name).contains("tail");
  Merge(inbounds, std::move(later.inbounds), NewOnes::kAppend, name, "inbound");
  Merge(outbounds, std::move(later.outbounds), tail ? NewOnes::kAppend : NewOnes::kPrepend, name, "outbound");
}

}  // namespace duvu::infra::conf
