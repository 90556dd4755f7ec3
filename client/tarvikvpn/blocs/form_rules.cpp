#include "client/tarvikvpn/blocs/form_rules.h"

#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/utils/email_validation.h"

namespace tarvikvpn {

Failure emailFailure(const QString& email) {
  if (email.isEmpty() || isEmailValid(email)) return {};
  return {.message = S::input_support_email()};
}

}  // namespace tarvikvpn
