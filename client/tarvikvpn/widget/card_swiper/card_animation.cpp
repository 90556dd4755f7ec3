#include "client/tarvikvpn/widget/card_swiper/card_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvikvpn {
namespace {

double signOf(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

}  // namespace

CardAnimation::CardAnimation(const Settings& given) : scale(given.backCardScale), settings(given) {}

void CardAnimation::update(double dx, double dy, bool inverse) {
  dragX += dx;
  const AllowedSwipeDirection& allowed = settings.allowedDirections;
  if (allowed.up && allowed.down) {
    dragY += dy;
  } else if (allowed.up) {
    if (dragY <= 0) dragY += dy;
  } else if (allowed.down) {
    if (dragY >= 0) dragY += dy;
  }
  total = dragX + dragY;
  updateAngle(inverse);
  updateScale();
  updateDifference();
}

void CardAnimation::updateAngle(bool inverse) {
  const double most = settings.maxTiltAngle * std::numbers::pi / 180;
  angle = std::clamp(most * dragX / 1000, -most, most);
  if (inverse) angle = -angle;
}

void CardAnimation::updateScale() {
  scale = std::clamp(settings.backCardScale + std::abs(total) / 5000, settings.backCardScale, 1.0);
}

void CardAnimation::updateDifference() {
  const double moved = std::abs(total / 10);
  difference = {moved * signOf(settings.stackOffset.x()), moved * signOf(settings.stackOffset.y())};
}

void CardAnimation::startAnimate(CardSwiperDirection direction, QSizeF window) {
  const bool sideways = direction == CardSwiperDirection::left || direction == CardSwiperDirection::right;
  const double toX = direction == CardSwiperDirection::left    ? -window.width()
                     : direction == CardSwiperDirection::right ? window.width()
                                                               : 2 * dragX;
  const double toY = sideways                                ? 2 * dragY
                     : direction == CardSwiperDirection::top ? -window.height()
                                                             : window.height();
  dragXAnimation = Tween<double>{dragX, toX};
  dragYAnimation = Tween<double>{dragY, toY};
  scaleAnimation = Tween<double>{scale, 1.0};
  differenceAnimation = Tween<QPointF>{difference, settings.stackOffset};
}

void CardAnimation::animateBack() {
  dragXAnimation = Tween<double>{dragX, 0};
  dragYAnimation = Tween<double>{dragY, 0};
  scaleAnimation = Tween<double>{scale, settings.backCardScale};
  differenceAnimation = Tween<QPointF>{difference, {}};
}

void CardAnimation::beginAutoTurn() {
  dragXAnimation.reset();
  dragYAnimation.reset();
  updateDifference();
  scaleAnimation = Tween<double>{settings.backCardScale, 1.0};
  differenceAnimation = Tween<QPointF>{difference, settings.stackOffset};
  autoTurning = true;
}

void CardAnimation::endAutoTurn() {
  scaleAnimation.reset();
  differenceAnimation.reset();
  autoTurning = false;
}

void CardAnimation::sync(double progress) {
  dragX = dragXAnimation ? dragXAnimation->at(progress) : 0;
  dragY = dragYAnimation ? dragYAnimation->at(progress) : 0;
  scale = scaleAnimation ? scaleAnimation->at(progress) : 0;
  difference = differenceAnimation ? differenceAnimation->at(progress) : QPointF{};
  opacity = autoTurning ? 0 : 1;
}

void CardAnimation::reset() {
  dragX = dragY = total = angle = 0;
  scale = settings.backCardScale;
  difference = {};
  opacity = 1;
}

}  // namespace tarvikvpn
