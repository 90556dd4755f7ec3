// Time as the app's logic sees it. Tests bring their own Clock, so rules of minutes run without waiting.
#pragma once

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

namespace tarvikvpn {

using Duration = std::chrono::milliseconds;

class Clock {
 public:
  virtual ~Clock() = default;

  // Local time.
  virtual QDateTime now() const = 0;
  // Runs `action` once on the event loop, unless the clock is destroyed first.
  virtual void schedule(Duration delay, std::function<void()> action) = 0;

  qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
};

class SystemClock final : public Clock {
 public:
  QDateTime now() const override;
  void schedule(Duration delay, std::function<void()> action) override;

 private:
  QObject timers_;
};

// A restartable timer that stops with its owner. Its action may stop or restart it.
class Timer {
 public:
  explicit Timer(Clock& clock) : clock_(clock) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void startOnce(Duration delay, std::function<void()> action);
  void startPeriodic(Duration period, std::function<void()> action);
  void stop() { run_.reset(); }
  bool active() const { return run_ != nullptr; }

 private:
  struct Run;
  void arm();

  Clock& clock_;
  std::shared_ptr<Run> run_;
};

}  // namespace tarvikvpn
