/*
 * Routes log records to an access log and an error log that can be replaced while in use. New
 * creates the sorter, fills it through Restart and only then registers it, so no record reaches it
 * before its handlers are set. Restart makes both handlers from the stored configuration and swaps
 * them in together.
 */
#include "duvu/app/log/service.h"

#include <mutex>

#include "duvu/app/log/handler_creator.h"

namespace duvu::app::log {

using duvu::log::MessageOf;

// Sends each record to the log of its kind. Records come from any thread.
class Service::Sorter final : public duvu::log::Handler {
 public:
  explicit Sorter(const Config& config)
      : level_(static_cast<Severity>(config.error_log_level())), dns_(config.enable_dns_log()) {}

  void Use(HandlerPtr access, HandlerPtr error) {
    const std::lock_guard lock(mutex_);
    // The old handlers leave in the parameters, so they are released after the lock, not under it.
    access_.swap(access);
    error_.swap(error);
  }

  bool Wants(Severity severity) const override { return severity <= level_ && Get(error_); }

  void Handle(const duvu::log::Message& message) override {
    // The copied pointer keeps the handler alive if Use replaces it meanwhile, and the writing
    // happens outside the lock.
    if (const HandlerPtr handler = HandlerFor(message)) handler->Handle(message);
  }

 private:
  // Taken by reference so that the copy is made under the lock; a parameter by value would be
  // copied before it.
  HandlerPtr Get(const HandlerPtr& handler) const {
    const std::lock_guard lock(mutex_);
    return handler;
  }

  HandlerPtr HandlerFor(const duvu::log::Message& message) const {
    if (const auto* general = dynamic_cast<const duvu::log::GeneralMessage*>(&message)) {
      return general->Severity <= level_ ? Get(error_) : nullptr;
    }
    if (dynamic_cast<const MessageOf<duvu::log::AccessMessage>*>(&message)) return Get(access_);
    // DNS records share the access log, and are dropped unless enabled.
    if (dns_ && dynamic_cast<const MessageOf<duvu::log::DNSLog>*>(&message)) return Get(access_);
    return nullptr;
  }

  const Severity level_;
  const bool dns_;
  mutable std::mutex mutex_;
  HandlerPtr access_, error_;
};

Result<std::shared_ptr<Service>> Service::New(const Config& config) {
  auto service = std::make_shared<Service>();
  service->config_ = std::make_shared<Config>(config);
  service->sorter_ = std::make_shared<Sorter>(config);
  TRY(service->Restart());
  service->registration_.emplace(service->sorter_);
  LogDebug("Logger started");
  return service;
}

Result<> Service::Restart() {
  HandlerPtr access = TRY(CreateHandler(config_->access_log_type(), {config_->access_log_path()}));
  HandlerPtr error = TRY(CreateHandler(config_->error_log_type(), {config_->error_log_path()}));
  // Reached only when both handlers were made; if either fails, the earlier pair stays in use.
  sorter_->Use(std::move(access), std::move(error));
  return {};
}

void Register() {
  RegisterConfig<Config>([](const Context&, const Config& config) { return Service::New(config); });
}

}  // namespace duvu::app::log
