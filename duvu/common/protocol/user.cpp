#include "duvu/common/protocol/user.h"

#include "duvu/common/crypto/hash.h"
#include "duvu/common/protocol/user.pb.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/common/session/session.h"

namespace duvu::protocol {
namespace {

// Public, and fixed by the VMess wire format.
constexpr std::string_view kCommandKeySalt = "c48619fe-8f02-49e0-b9e9-edf763e17e21";

}  // namespace

Result<std::shared_ptr<const Account>> GetTypedAccount(const common::protocol::User& record) {
  if (!record.has_account()) return Fail("Account missing").AtWarning();
  const auto settings = TRY(serial::GetInstance(record.account()));
  // The name keeps a request from having, say, a whole handler created here.
  if (settings->GetDescriptor()->name() == "Account" && HasCreator(*settings)) {
    const auto object = TRY(CreateObject(Context(), *settings));
    if (auto account = std::dynamic_pointer_cast<const Account>(object)) return account;
  }
  return Fail("Unknown account type: ", record.account().type());
}

Result<UserPtr> ToMemoryUser(const common::protocol::User& record) {
  auto account = TRY(GetTypedAccount(record));
  return std::make_shared<const MemoryUser>(MemoryUser{std::move(account), record.email(), record.level()});
}

ID::ID(const uuid::UUID& id)
    : UUID(id), CmdKey(crypto::Md5().Write(id.Bytes).Write(AsBytes(kCommandKeySalt)).Sum()) {}

}  // namespace duvu::protocol
