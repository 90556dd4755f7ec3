#include "duvu/proxy/vless/account.h"

#include "duvu/proxy/vless/account.pb.h"

namespace duvu::proxy::vless {
namespace {

Result<std::shared_ptr<MemoryAccount>> AsAccount(const Context&, const Account& record) {
  const Result<uuid::UUID> id = uuid::ParseString(record.id());
  if (!id) return Fail("failed to parse ID").Base(id.error()).AtError();
  return std::make_shared<MemoryAccount>(*id, record.flow(), record.encryption());
}

}  // namespace

bool MemoryAccount::Equals(const protocol::Account& other) const {
  const auto* same_kind = dynamic_cast<const MemoryAccount*>(&other);
  return same_kind && same_kind->ID == ID;
}

void Register() { RegisterConfig<Account>(AsAccount); }

}  // namespace duvu::proxy::vless
