// What the inbound and the outbound manager have in common: handlers by tag, started and closed together.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "duvu/common/errors/errors.h"

namespace duvu::app::proxyman {

template <class Handler>
class HandlerSet {
 public:
  using Ptr = std::shared_ptr<Handler>;

  // The tag must be free or empty. A running set starts the handler, and does not keep one that fails to.
  Result<> Add(const Ptr& handler) {
    if (running_) TRY(handler->Start());
    handlers_.emplace(handler->Tag(), handler);
    return {};
  }

  // Both give none for an unknown tag and for the empty one.
  Ptr Find(const std::string& tag) const {
    const auto found = handlers_.find(tag);
    return tag.empty() || found == handlers_.end() ? nullptr : found->second;
  }
  Ptr Remove(const std::string& tag) {
    Ptr handler = Find(tag);
    if (handler) handlers_.erase(tag);
    return handler;
  }

  // In the order of their tags. A copy, because starting or closing a handler may change the set.
  std::vector<Ptr> All() const {
    std::vector<Ptr> all;
    for (const auto& [tag, handler] : handlers_) all.push_back(handler);
    return all;
  }

  Result<> Start() {
    running_ = true;
    for (const Ptr& handler : All()) TRY(handler->Start());
    return {};
  }

  Result<> Close() {
    running_ = false;
    std::vector<Result<>> results;
    for (const Ptr& handler : All()) results.push_back(handler->Close());
    return Combine(results);
  }

 private:
  std::multimap<std::string, Ptr> handlers_;
  bool running_ = false;
};

}  // namespace duvu::app::proxyman
