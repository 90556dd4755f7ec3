#include "ostrel_sdk/ostrel-win-sdk/tun/tun2socks.h"

#include <algorithm>

#include "duvu/common/async/cancel.h"
#include "duvu/common/text/strings.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

constexpr Duration kProbePause = 200ms;
constexpr Duration kAdapterLimit = 3s;
constexpr Duration kSettingsLimit = 8s;

bool IsDottedIPv4(std::string_view text) { return !text.contains(':') && net::ParseIP(text); }

// The values become arguments of programs that run with the engine's rights.
bool IsValid(const Tun2SocksStartOptions& options) {
  const auto fits_name = [](char c) { return IsLetterOrDigit(c) || std::string_view(" _-.").contains(c); };
  return !options.tunName.empty() && std::ranges::all_of(options.tunName, fits_name) &&
         IsDottedIPv4(options.tunIp) && IsDottedIPv4(options.tunGateway) && IsDottedIPv4(options.tunDns) &&
         options.socksPort >= 1 && options.socksPort <= 65535 && !options.logLevel.empty();
}

}  // namespace

Task<Result<>> Tun2Socks::Start(Tun2SocksStartOptions options) {
  const auto lock = CO_TRY(co_await mutex_.Lock());
  if (is_running_) co_return Fail("proxy service is running");
  if (!IsValid(options)) co_return Fail("invalid options");
  options_ = std::move(options);
  log_("Start()");

  // A tool that was abandoned half-way could still add its route after the clean-up.
  const Result<> outcome = co_await Uncancellable(BringUp());
  is_running_ = outcome.has_value();
  if (!outcome && device_) co_await Uncancellable(StopImpl());
  co_return outcome;
}

Task<Result<>> Tun2Socks::BringUp() {
  Stopwatch step;
  device_ = CO_TRY(Wrap(co_await open_device_(options_.tunName), "create tun device failed"));
  forwarder_ =
      CO_TRY(Forwarder::Start(*device_, static_cast<net::Port>(options_.socksPort), options_.logLevel));
  log_("Start() engine started, timeout:{}ms", step.Milliseconds());

  step = {};
  if (!CO_TRY(co_await Poll(&NetworkTools::HasAdapter, kAdapterLimit)))
    co_return Fail("tun device init failed");
  log_("Start() tun device inited, timeout:{}ms", step.Milliseconds());

  step = {};
  CO_TRY(co_await tools_.Configure(options_));
  // A system with IPv6 turned off refuses these settings and has no IPv6 to lose, so the connect goes on;
  // on any other the log says that IPv6 goes its ordinary way.
  if (const Result<> routed = co_await tools_.RouteIPv6(options_); !routed)
    log_("Start() ipv6 not routed into the tun device, error:\"{}\"", routed.error());
  if (!CO_TRY(co_await Poll(&NetworkTools::IsConfigured, kSettingsLimit)))
    co_return Fail("tun device config failed");
  log_("Start() tun device configed, timeout:{}ms", step.Milliseconds());
  co_return {};
}

// Only the pauses count towards the limit, so a slow system gets as many probes as a fast one.
Task<Result<bool>> Tun2Socks::Poll(Probe probe, Duration limit) {
  for (Duration waited{}; waited <= limit; waited += kProbePause) {
    CO_TRY(co_await Sleep(kProbePause));
    if (CO_TRY(co_await (tools_.*probe)(options_))) co_return true;
  }
  co_return false;
}

Task<> Tun2Socks::Stop() {
  const auto lock = co_await mutex_.Lock();
  if (!lock || !std::exchange(is_running_, false)) co_return;
  log_("Stop()");
  co_await Uncancellable(StopImpl());
}

Task<> Tun2Socks::StopImpl() {
  forwarder_.reset();
  if (const Result<> closed = co_await device_->Close(); !closed)
    log_("Stop() close tun device failed, error:\"{}\"", closed.error());
  device_.reset();
  co_await tools_.RemoveRoutes(options_);
}

}  // namespace ostrel
