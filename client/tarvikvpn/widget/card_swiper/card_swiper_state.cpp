#include "client/tarvikvpn/widget/card_swiper/card_swiper_state.h"

#include <cmath>
#include <numbers>

namespace tarvikvpn {

CardSwiperState::CardSwiperState(QObject* parent) : QObject(parent) {
  controller_.setStartValue(0.0);
  controller_.setEndValue(1.0);
  controller_.setDuration(200);
  connect(&controller_, &QVariantAnimation::valueChanged, this, [this] { animationFrame(); });
  connect(&controller_, &QVariantAnimation::finished, this, [this] { animationCompleted(); });
  turnTimer_.setObjectName("turning");
  connect(&turnTimer_, &QTimer::timeout, this, [this] { autoTick(); });
}

void CardSwiperState::setCardCount(int count) {
  if (count == cardCount_) return;
  cardCount_ = count;
  // The front stays among the cards there are.
  currentIndex_ = count > 0 ? currentIndex_ % count : 0;
  restartTurning();
  emit moved();
}

void CardSwiperState::setStartIndex(int index) {
  currentIndex_ = index;
  emit moved();
}

void CardSwiperState::setBackCardScale(double scale) {
  animation_.settings.backCardScale = scale;
  if (swipeType_ == SwipeType::none && !controller_.currentTime()) reset();
}

void CardSwiperState::setStackOffset(QPointF offset) {
  animation_.settings.stackOffset = offset;
  emit moved();
}

void CardSwiperState::setAutoTurn(bool on) {
  if (on == autoTurn_) return;
  autoTurn_ = on;
  restartTurning();
}

void CardSwiperState::setAutoTurnInterval(int milliseconds) {
  if (milliseconds == turnTimer_.interval()) return;
  turnTimer_.setInterval(milliseconds);
  restartTurning();
}

QList<int> CardSwiperState::shownIndices() const {
  QList<int> indices;
  for (int position = 0; position < visibleCardCount_; ++position) indices.append(validIndexOffset(position));
  return indices;
}

double CardSwiperState::angle() const { return animation_.angle * 180 / std::numbers::pi; }

int CardSwiperState::horizontalPercentage() const {
  return int(std::ceil(100 * animation_.dragX / swipeThreshold_));
}

int CardSwiperState::verticalPercentage() const {
  return int(std::ceil(100 * animation_.dragY / swipeThreshold_));
}

int CardSwiperState::validIndexOffset(int offset) const {
  if (cardCount_ < 1) return 0;
  const int index = (currentIndex_ + offset) % cardCount_;
  return index < 0 ? index + cardCount_ : index;
}

void CardSwiperState::longPressStarted() {
  longPressing_ = true;
  autoStop();
}

void CardSwiperState::pressEnded() {
  if (!std::exchange(longPressing_, false)) return;
  if (autoTurn_) autoStart();
}

void CardSwiperState::dragStarted(double y, double height) {
  autoStop();
  if (!disabled_ && y < height / 2) grabbedTop_ = true;
}

void CardSwiperState::dragUpdated(double dx, double dy) {
  if (disabled_) return;
  animation_.update(dx, dy, grabbedTop_);
  emit moved();
}

void CardSwiperState::dragEnded(QSizeF window) {
  if (canSwipe()) {
    grabbedTop_ = false;
    onEndAnimation(window);
  }
  if (autoTurn_) autoStart();
}

void CardSwiperState::onEndAnimation(QSizeF window) {
  const double threshold = swipeThreshold_;
  const AllowedSwipeDirection& allowed = animation_.settings.allowedDirections;
  if (std::abs(animation_.dragX) > threshold) {
    swipe(animation_.dragX < 0 ? CardSwiperDirection::left : CardSwiperDirection::right, window);
  } else if (std::abs(animation_.dragY) > threshold) {
    const bool up = animation_.dragY < 0;
    if (up ? allowed.up : allowed.down)
      swipe(up ? CardSwiperDirection::top : CardSwiperDirection::bottom, window);
  } else {
    goBack();
  }
}

void CardSwiperState::swipe(CardSwiperDirection direction, QSizeF window) {
  swipeType_ = SwipeType::swipe;
  animation_.startAnimate(direction, window);
  controller_.start();
}

void CardSwiperState::goBack() {
  swipeType_ = SwipeType::back;
  animation_.animateBack();
  controller_.start();
}

void CardSwiperState::animationFrame() {
  if (controller_.state() != QAbstractAnimation::Running) return;
  animation_.sync(controller_.currentValue().toDouble());
  emit moved();
}

void CardSwiperState::animationCompleted() {
  if (swipeType_ == SwipeType::swipe) currentIndex_ = validIndexOffset(1);
  if (autoTurn_ && animation_.autoTurning) currentIndex_ = validIndexOffset(1);
  reset();
}

void CardSwiperState::reset() {
  controller_.stop();
  controller_.setCurrentTime(0);
  animation_.reset();
  swipeType_ = SwipeType::none;
  emit moved();
}

void CardSwiperState::autoStart() { turnTimer_.start(); }

void CardSwiperState::autoStop() {
  animation_.endAutoTurn();
  turnTimer_.stop();
}

void CardSwiperState::autoTick() {
  animation_.beginAutoTurn();
  controller_.start();
}

void CardSwiperState::restartTurning() {
  autoStop();
  if (autoTurn_) autoStart();
}

}  // namespace tarvikvpn
