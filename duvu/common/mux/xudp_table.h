// The UDP links of a core that outlive their sessions, by global ID, so that a client that comes back on a
// new connection keeps its socket. docs/mux.md draws a record's states.
#pragma once

#include <map>

#include "duvu/common/mux/session.h"
#include "duvu/common/task/periodic.h"
#include "duvu/features/feature.h"

namespace duvu::mux {

struct XUDP {
  enum class State { Attaching, Attached, Detached };

  // Starts the time for which the link waits for its next session.
  void Detach();
  // Ends the link, if there is one.
  void Interrupt();

  xudp::GlobalID GlobalID{};
  State Status = State::Detached;
  TimePoint Expire;
  std::optional<transport::Link> Link;
  // The session that was bound last.
  std::weak_ptr<Session> Mux;
};

class XUDPTable final : public features::Feature {
 public:
  // The instance's table, which it gets at the first use.
  static XUDPTable& Of(core::Instance& instance);

  // A record that is new is detached, and has no link.
  std::shared_ptr<XUDP> Get(const xudp::GlobalID& id);

  Result<> Close() override;

 private:
  Result<> Sweep();

  std::map<xudp::GlobalID, std::shared_ptr<XUDP>> records_;
  task::Periodic sweep_{1min, [this] { return Sweep(); }};
};

}  // namespace duvu::mux
