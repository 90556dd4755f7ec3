// The base of every state holder: one value that is replaced as a whole and announced when it differs.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <utility>

namespace tarvikvpn {

// The part of a holder that needs no knowledge of its state, as signals cannot live in a template.
class StateNotifier : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  // One per announced state. Enough for bindings; to see every single state, use `listen`.
  void stateChanged();
};

template <class State>
class StateHolder : public StateNotifier {
 public:
  const State& state() const { return state_; }

  // Calls `listener(previous, current)` for each later state, in order, as long as `context` lives.
  // A listener may call the holder: the states that this causes are announced after the present one.
  void listen(const QObject* context, std::function<void(const State&, const State&)> listener) const {
    QObject::connect(this, &StateNotifier::stateChanged, context,
                     [this, listener = std::move(listener)] { listener(announcing_[0], announcing_[1]); });
  }

 protected:
  explicit StateHolder(State initial = {}) : state_(std::move(initial)) {}

  void setState(State next) {
    if (next != state_) announce(std::move(next));
  }

  // Replaces the state by an edited copy.
  void update(const std::function<void(State&)>& edit) {
    State next = state_;
    edit(next);
    setState(std::move(next));
  }

  template <class Field, class Owner>
  void set(Field Owner::* field, std::type_identity_t<Field> value) {
    update([&](State& next) { next.*field = std::move(value); });
  }

  // Announces `next` even when it equals the present state.
  void announce(State next) {
    const bool nested = !announcing_.empty();
    if (!nested) announcing_.push_back(state_);
    announcing_.push_back(next);
    state_ = std::move(next);
    if (nested) return;
    for (; announcing_.size() > 1; announcing_.pop_front()) Q_EMIT stateChanged();
    announcing_.clear();
  }

 private:
  State state_;
  std::deque<State> announcing_;  // The last state announced, then those still to come.
};

}  // namespace tarvikvpn
