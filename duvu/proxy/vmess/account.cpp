#include "duvu/proxy/vmess/account.h"

#include "duvu/proxy/vmess/account.pb.h"

namespace duvu::proxy::vmess {
namespace {

Result<std::shared_ptr<MemoryAccount>> AsAccount(const Context&, const Account& record) {
  const auto id = uuid::ParseString(record.id());
  if (!id) return Fail("failed to parse ID").Base(id.error()).AtError();
  auto account = std::make_shared<MemoryAccount>(*id);
  if (record.has_security_settings())
    account->Security = protocol::GetSecurityType(&record.security_settings());
  account->AuthenticatedLengthExperiment = record.tests_enabled().contains("AuthenticatedLength");
  account->NoTerminationSignal = record.tests_enabled().contains("NoTerminationSignal");
  return account;
}

}  // namespace

bool MemoryAccount::Equals(const protocol::Account& other) const {
  const auto* account = dynamic_cast<const MemoryAccount*>(&other);
  return account && account->ID == ID;
}

Result<const MemoryAccount*> AccountOf(const protocol::UserPtr& user) {
  if (const auto* account = user ? user->AccountAs<MemoryAccount>() : nullptr) return account;
  return Fail("the user has no VMess account");
}

void Register() { RegisterConfig<Account>(AsAccount); }

}  // namespace duvu::proxy::vmess
