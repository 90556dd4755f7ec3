// The state of a stack of swipeable cards: which card is in front, how the front card is dragged, and the
// controller and timer that move the cards by themselves. The stack's QML places the cards by its values and
// hands it the gestures; the cards themselves are the stack user's.
#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <QVariantAnimation>

#include "client/tarvikvpn/widget/card_swiper/card_animation.h"

namespace tarvikvpn {

class CardSwiperState : public QObject {
  Q_OBJECT
  Q_PROPERTY(int cardCount READ cardCount WRITE setCardCount NOTIFY moved)
  Q_PROPERTY(int startIndex WRITE setStartIndex READ currentIndex)
  Q_PROPERTY(int visibleCardCount MEMBER visibleCardCount_ NOTIFY moved)
  Q_PROPERTY(int animationDuration READ animationDuration WRITE setAnimationDuration)  // Milliseconds.
  Q_PROPERTY(double maxTiltAngle READ maxTiltAngle WRITE setMaxTiltAngle)              // Degrees.
  Q_PROPERTY(int swipeThreshold MEMBER swipeThreshold_)
  Q_PROPERTY(double backCardScale READ backCardScale WRITE setBackCardScale NOTIFY moved)
  Q_PROPERTY(QPointF stackOffset READ stackOffset WRITE setStackOffset NOTIFY moved)
  Q_PROPERTY(bool disabled MEMBER disabled_)
  // Both horizontal directions are always allowed; these allow the vertical ones.
  Q_PROPERTY(bool allowUp READ allowUp WRITE setAllowUp)
  Q_PROPERTY(bool allowDown READ allowDown WRITE setAllowDown)
  Q_PROPERTY(bool autoTurn READ autoTurn WRITE setAutoTurn)
  Q_PROPERTY(int autoTurnInterval READ autoTurnInterval WRITE setAutoTurnInterval)  // Milliseconds.

  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY moved)
  // The card index at each position of the stack, the front first.
  Q_PROPERTY(QList<int> shownIndices READ shownIndices NOTIFY moved)
  Q_PROPERTY(double dragX READ dragX NOTIFY moved)
  Q_PROPERTY(double dragY READ dragY NOTIFY moved)
  Q_PROPERTY(double angle READ angle NOTIFY moved)  // Degrees, clockwise.
  Q_PROPERTY(double scale READ scale NOTIFY moved)
  Q_PROPERTY(QPointF difference READ difference NOTIFY moved)
  Q_PROPERTY(double opacity READ opacity NOTIFY moved)
  // The front card's displacement, in hundredths of the threshold.
  Q_PROPERTY(int horizontalPercentage READ horizontalPercentage NOTIFY moved)
  Q_PROPERTY(int verticalPercentage READ verticalPercentage NOTIFY moved)

 public:
  enum class SwipeType { none, swipe, back };

  explicit CardSwiperState(QObject* parent = nullptr);

  int cardCount() const { return cardCount_; }
  void setCardCount(int count);
  void setStartIndex(int index);
  int animationDuration() const { return controller_.duration(); }
  void setAnimationDuration(int milliseconds) { controller_.setDuration(milliseconds); }
  double maxTiltAngle() const { return animation_.settings.maxTiltAngle; }
  void setMaxTiltAngle(double degrees) { animation_.settings.maxTiltAngle = degrees; }
  double backCardScale() const { return animation_.settings.backCardScale; }
  void setBackCardScale(double scale);
  QPointF stackOffset() const { return animation_.settings.stackOffset; }
  void setStackOffset(QPointF offset);
  bool allowUp() const { return animation_.settings.allowedDirections.up; }
  void setAllowUp(bool allow) { animation_.settings.allowedDirections.up = allow; }
  bool allowDown() const { return animation_.settings.allowedDirections.down; }
  void setAllowDown(bool allow) { animation_.settings.allowedDirections.down = allow; }
  bool autoTurn() const { return autoTurn_; }
  void setAutoTurn(bool on);
  int autoTurnInterval() const { return turnTimer_.interval(); }
  void setAutoTurnInterval(int milliseconds);

  int currentIndex() const { return currentIndex_; }
  QList<int> shownIndices() const;
  double dragX() const { return animation_.dragX; }
  double dragY() const { return animation_.dragY; }
  double angle() const;
  double scale() const { return animation_.scale; }
  QPointF difference() const { return animation_.difference; }
  double opacity() const { return animation_.opacity; }
  int horizontalPercentage() const;
  int verticalPercentage() const;
  SwipeType swipeType() const { return swipeType_; }
  bool turning() const { return turnTimer_.isActive(); }

  // (current + offset) modulo the number of cards.
  Q_INVOKABLE int validIndexOffset(int offset) const;

  Q_INVOKABLE void longPressStarted();
  // Ends a long press, when one had started.
  Q_INVOKABLE void pressEnded();
  // `y` is where the drag began, in the stack's coordinates.
  Q_INVOKABLE void dragStarted(double y, double height);
  Q_INVOKABLE void dragUpdated(double dx, double dy);
  // `window` is the size of the window that a released card flies out of.
  Q_INVOKABLE void dragEnded(QSizeF window);

 signals:
  void moved();

 private:
  bool canSwipe() const { return !disabled_; }
  void onEndAnimation(QSizeF window);
  void swipe(CardSwiperDirection direction, QSizeF window);
  void goBack();
  void animationFrame();
  void animationCompleted();
  void reset();
  void autoStart();
  void autoStop();
  void autoTick();
  // A new configuration from the stack's user: the interval starts again.
  void restartTurning();

  QVariantAnimation controller_;
  QTimer turnTimer_{this};
  CardAnimation animation_{{}};
  int cardCount_ = 0;
  int currentIndex_ = 0;
  int visibleCardCount_ = 0;
  int swipeThreshold_ = 50;
  bool disabled_ = false;
  bool autoTurn_ = false;
  bool grabbedTop_ = false;
  bool longPressing_ = false;
  SwipeType swipeType_ = SwipeType::none;
};

}  // namespace tarvikvpn
