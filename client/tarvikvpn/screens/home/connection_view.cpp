/*
 * Translates the VPN state into ready texts and flags for drawing, without keeping anything. The
 * headline and the line beneath it are chosen separately, each by the first case that fits, so a
 * connected tunnel without traffic gets its own look as well as an explanation.
 */
#include "client/tarvikvpn/screens/home/connection_view.h"

#include "client/tarvikvpn/blocs/vpn_state.h"
#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/utils/formater.h"

namespace tarvikvpn {
namespace {

struct Headline {
  const char* look;
  QString status;
};

Headline headlineOf(const VpnState& state, const QString& locationName, bool splitRouting) {
  switch (state.status) {
    case OstrelXStatus::connecting:
      return {"connecting", S::text("connecting") + "  " + locationName};
    case OstrelXStatus::connected:
      // Missing traffic outranks split routing, so a split tunnel that stalls has the look
      // "stalled", not "split".
      if (!state.online) return {"stalled", S::text("connect_exception")};
      return {splitRouting ? "split" : "on", S::text("connected")};
    case OstrelXStatus::disconnecting:
      return {"disconnecting", S::text("disconnecting")};
    case OstrelXStatus::disconnected:
    case OstrelXStatus::configError:
      return {"off", S::text("no_connected")};
  }
}

QString subStateOf(const VpnState& state) {
  // The order sets the priority: when localOnline and online are both false, the local network is
  // named and the general exception text is not. The same test sets networkError in of().
  if (state.connected() && !state.localOnline) return S::text("network_abnormal");
  if (!state.switchOpen() && state.connectError.isNotEmpty()) {
    // A text such as "Code @" with the code 7 becomes "Code 7".
    return S::text("error_code").replace('@', state.connectError.code);
  }
  if (state.connected() && !state.online) return S::text("connect_exception_description");
  return "";
}

QVariantMap rateOf(qint64 bytesPerSecond) {
  return {{"number", Formater::formatWindowsNetworkSpeedByteText(bytesPerSecond)},
          {"unit", Formater::networkSpeedUnit(bytesPerSecond)}};
}

}  // namespace

ConnectionView ConnectionView::of(const VpnState& state, const QString& locationName, bool splitRouting) {
  const Headline headline = headlineOf(state, locationName, splitRouting);
  return {.look = headline.look,
          .status = headline.status,
          .subState = subStateOf(state),
          .connected = state.connected(),
          .networkError = state.connected() && !state.localOnline,
          .switchOpen = state.switchOpen(),
          .showBorder = state.showBorder(),
          .upload = rateOf(state.windowsNetworkSpeed.uplink),
          .download = rateOf(state.windowsNetworkSpeed.downlink)};
}

}  // namespace tarvikvpn
