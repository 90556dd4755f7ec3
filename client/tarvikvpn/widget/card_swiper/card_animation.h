// How the cards of a swiper stack move: the dragged front card, and the cards behind it, which come closer
// and grow as the front one leaves. It holds values only; the swiper's controller drives its animations by a
// progress from 0 to 1.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

namespace tarvikvpn {

// The directions in which a released card may fly out.
struct AllowedSwipeDirection {
  bool up = false;
  bool down = false;
  bool allowLeft = false;
  bool allowRight = false;
};

enum class CardSwiperDirection { none, left, right, top, bottom };

class CardAnimation {
 public:
  struct Settings {
    double maxTiltAngle = 30;  // Degrees.
    double backCardScale = 0.9;
    QPointF stackOffset{0, 30};
    AllowedSwipeDirection allowedDirections;
  };

  // A value on its way from where it was to where it goes, by the controller's progress.
  template <class T>
  struct Tween {
    T from;
    T to;
    T at(double progress) const { return from + (to - from) * progress; }
  };

  explicit CardAnimation(const Settings& settings);

  // Follows the pointer by (dx, dy). A card held by its upper half tilts the other way.
  void update(double dx, double dy, bool inverse);
  void updateAngle(bool inverse);
  void updateScale();
  void updateDifference();

  // Sends the front card out of the window of this size, and brings the first card behind into its place.
  void startAnimate(CardSwiperDirection direction, QSizeF window);
  void animateBack();
  // An automatic turn: the front card hides where it is while the cards behind move up.
  void beginAutoTurn();
  void endAutoTurn();
  // Takes the animations' values at this progress.
  void sync(double progress);
  void reset();

  double dragX = 0;
  double dragY = 0;
  double total = 0;
  double angle = 0;  // Radians, clockwise.
  double scale;
  QPointF difference;
  double opacity = 1;
  bool autoTurning = false;

  std::optional<Tween<double>> dragXAnimation;
  std::optional<Tween<double>> dragYAnimation;
  std::optional<Tween<double>> scaleAnimation;
  std::optional<Tween<QPointF>> differenceAnimation;

  Settings settings;
};

}  // namespace tarvikvpn
