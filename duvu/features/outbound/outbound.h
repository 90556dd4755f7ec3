// The dialling side of the core: one handler for each configured outbound, and their registry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "duvu/common/session/session.h"
#include "duvu/features/feature.h"
#include "duvu/transport/link.h"

namespace duvu::features::outbound {

class Handler : public Runnable {
 public:
  virtual const std::string& Tag() const = 0;
  // Carries the link to the target of the context's Outbound record. The caller keeps the handler alive.
  virtual Task<> Dispatch(Context ctx, transport::Link link) = 0;
};

// The getters give none when there is no such handler.
class Manager : public Feature {
 public:
  virtual Result<> AddHandler(std::shared_ptr<Handler> handler) = 0;
  virtual std::shared_ptr<Handler> GetHandler(const std::string& tag) const = 0;
  virtual std::shared_ptr<Handler> GetDefaultHandler() const = 0;
  virtual Result<> RemoveHandler(const std::string& tag) = 0;
  // The tags that begin with any of the prefixes, sorted.
  virtual std::vector<std::string> Select(const std::vector<std::string>& prefixes) const = 0;
};

}  // namespace duvu::features::outbound
