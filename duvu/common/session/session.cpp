/*
 * Helpers for the records that a session's context points to. Copies of a context share these
 * records, so a change made through one copy shows in the others until WithOwnRecords separates
 * them.
 */
#include "duvu/common/session/session.h"

#include "duvu/common/dice/dice.h"

namespace duvu::session {
namespace {

constexpr char kForcedOutboundTag[] = "forcedOutboundTag";

}  // namespace

uint32_t NewID() { return 1 + dice::Roll(UINT32_MAX); }

std::string Content::Attribute(std::string_view name) const {
  const auto found = Attributes.find(name);
  return found == Attributes.end() ? "" : found->second;
}

// Empty both when there is no content record and when the tag was never set.
std::string GetForcedOutboundTag(const Context& ctx) {
  return ctx.Content ? ctx.Content->Attribute(kForcedOutboundTag) : "";
}

void SetForcedOutboundTag(Context& ctx, std::string tag) {
  // A record created here belongs to this context alone; copies made earlier do not see the tag.
  if (!ctx.Content) ctx.Content = std::make_shared<Content>();
  ctx.Content->SetAttribute(kForcedOutboundTag, std::move(tag));
}

void SubmitOutboundErrorToOriginator(const Context& ctx, const Error& error) {
  if (ctx.ErrorTracker) (*ctx.ErrorTracker)(error);
}

Context WithOwnRecords(Context ctx) {
  // Outbound starts blank, while the other two keep their values in fresh copies.
  ctx.Outbound = std::make_shared<Outbound>();
  if (ctx.Inbound) ctx.Inbound = std::make_shared<Inbound>(*ctx.Inbound);
  if (ctx.Content) ctx.Content = std::make_shared<Content>(*ctx.Content);
  return ctx;
}

}  // namespace duvu::session
