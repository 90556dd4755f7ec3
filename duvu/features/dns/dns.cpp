#include "duvu/features/dns/dns.h"

namespace duvu::features::dns {
namespace {

const std::error_category& RCodes() {
  static const struct Category : std::error_category {
    const char* name() const noexcept override { return "dns"; }
    std::string message(int code) const override { return Concat("rcode: ", code); }
  } category{};
  return category;
}

}  // namespace

Error RCodeError(uint16_t code) { return Error(std::error_code(code, RCodes())); }

uint16_t RCodeFromError(const Error& error) {
  const std::error_code code = error.Cause().Code();
  return code.category() == RCodes() ? static_cast<uint16_t>(code.value()) : 0;
}

}  // namespace duvu::features::dns
