#include "duvu/common/mux/xudp_table.h"

#include "duvu/core/instance.h"

namespace duvu::mux {

void XUDP::Detach() {
  Status = State::Detached;
  Expire = After(1min);
  LogDebug("XUDP put ", GlobalID);
}

void XUDP::Interrupt() {
  if (const auto link = std::exchange(Link, std::nullopt)) {
    link->Reader->Interrupt();
    link->Writer->Close();
  }
}

XUDPTable& XUDPTable::Of(core::Instance& instance) {
  if (!instance.GetFeature<XUDPTable>()) Must(instance.AddFeature(std::make_shared<XUDPTable>()));
  return *instance.GetFeature<XUDPTable>();
}

std::shared_ptr<XUDP> XUDPTable::Get(const xudp::GlobalID& id) {
  Must(sweep_.Start());
  std::shared_ptr<XUDP>& record = records_[id];
  if (!record) record = std::make_shared<XUDP>(XUDP{.GlobalID = id});
  return record;
}

Result<> XUDPTable::Sweep() {
  std::erase_if(records_, [](const auto& entry) {
    XUDP& record = *entry.second;
    if (record.Status != XUDP::State::Detached || record.Expire >= Now()) return false;
    record.Interrupt();
    LogDebug("XUDP del ", record.GlobalID);
    return true;
  });
  return {};
}

Result<> XUDPTable::Close() {
  sweep_.Close();
  for (const auto& [id, record] : std::exchange(records_, {})) record->Interrupt();
  return {};
}

}  // namespace duvu::mux
