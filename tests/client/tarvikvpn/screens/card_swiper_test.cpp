/*
 * Checks the motion of the card stack at two levels. CardAnimation is fed single drag steps and
 * compared with exact values. CardSwiperState is driven by whole gestures: a start, updates and an
 * end, after which an animation runs in the event loop until the swipe type is none again. Tests
 * wait for that before they read the index or begin the next gesture.
 */
#include <QSignalSpy>
#include <numbers>

#include <gtest/gtest.h>

#include "client/tarvikvpn/widget/card_swiper/card_swiper_state.h"
#include "tests/client/tarvikvpn/ui/driver.h"

namespace tarvikvpn::testing {
namespace {

using Type = CardSwiperState::SwipeType;

const QSizeF kWindow{400, 700};

TEST(CardAnimationTest, TheDraggedCardTiltsAndTheCardsBehindComeCloser) {
  struct Case {
    double dx, dy;
    bool inverse;
    double angle, scale, difference;
  };
  constexpr double kMost = std::numbers::pi / 6;
  // The tilt grows by a thousandth of the maximum per pixel: 100 gives kMost / 10, and 4000 is
  // capped at kMost. The scale grows by 1 / 5000 per pixel, from 0.9 to 0.92 at 100, and is capped
  // at 1. The cards behind move by a tenth of the distance, 400 for 4000, without a cap. The
  // inverse flag turns the sign of the tilt.
  for (const Case& drag :
       {Case{100, 40, false, kMost / 10, 0.92, 10}, Case{100, 40, true, -kMost / 10, 0.92, 10},
        Case{-300, 0, false, -kMost * 0.3, 0.96, 30}, Case{-4000, 0, true, kMost, 1.0, 400}}) {
    CardAnimation motion({.maxTiltAngle = 30, .backCardScale = 0.9, .stackOffset = {0, 30}});
    motion.update(drag.dx, drag.dy, drag.inverse);
    // Only left and right are allowed: the card follows just the horizontal part.
    EXPECT_EQ(motion.dragY, 0) << drag.dx;
    EXPECT_DOUBLE_EQ(motion.angle, drag.angle) << drag.dx;
    EXPECT_DOUBLE_EQ(motion.scale, drag.scale) << drag.dx;
    EXPECT_EQ(motion.difference, QPointF(0, drag.difference)) << drag.dx;
  }

  CardAnimation upward({.allowedDirections = {.up = true}});
  // The steps add up: -20, then 10. From there the last step of 30 is ignored.
  upward.update(0, -20, false);
  upward.update(0, 30, false);
  upward.update(0, 30, false);
  EXPECT_EQ(upward.dragY, 10) << "it stops following down once below its place";
}

class CardSwiperTest : public ::testing::Test {
 protected:
  CardSwiperTest() {
    swiper.setCardCount(3);
    swiper.setProperty("visibleCardCount", 3);
    // Short flights keep the waits for the event loop brief.
    swiper.setAnimationDuration(40);
  }
  void drag(double dx, double dy = 0, double y = 300) {
    // With a height of 366 the default position of 300 lies in the lower half of the card, which
    // decides the direction of the tilt.
    swiper.dragStarted(y, 366);
    swiper.dragUpdated(dx, dy);
  }
  Gui gui;
  CardSwiperState swiper;
};

TEST_F(CardSwiperTest, AReleaseBeyondTheThresholdFliesOutAndTheLastCardLeadsToTheFirst) {
  // 50 is the threshold itself, shown as 100 percent, and still brings the card back; the loop
  // below uses 51, which sends it out.
  drag(-50);
  EXPECT_EQ(swiper.horizontalPercentage(), -100);
  swiper.dragEnded(kWindow);
  EXPECT_EQ(swiper.swipeType(), Type::back);
  eventually([&] { return swiper.swipeType() == Type::none; });
  EXPECT_EQ(swiper.currentIndex(), 0);
  EXPECT_EQ(swiper.dragX(), 0);

  // A vertical drag moves nothing when only the sides are allowed.
  drag(0, 200);
  EXPECT_EQ(swiper.dragY(), 0);
  swiper.dragEnded(kWindow);
  EXPECT_EQ(swiper.swipeType(), Type::back);
  eventually([&] { return swiper.swipeType() == Type::none; });

  for (const int next : {1, 2, 0}) {
    drag(51);
    swiper.dragEnded(kWindow);
    EXPECT_EQ(swiper.swipeType(), Type::swipe);
    eventually([&] { return swiper.swipeType() == Type::none; });
    EXPECT_EQ(swiper.currentIndex(), next);
    EXPECT_EQ(swiper.scale(), 0.9);
  }
  EXPECT_EQ(swiper.shownIndices(), (QList<int>{0, 1, 2}));
  swiper.setProperty("visibleCardCount", 5);
  // With more places than cards the indices start over, so one card can be shown twice.
  EXPECT_EQ(swiper.shownIndices(), (QList<int>{0, 1, 2, 0, 1}));
}

TEST_F(CardSwiperTest, TheFlightTakesTheCardOutOfTheWindowAndTheNextIntoItsPlace) {
  drag(-60, 0, 100);
  EXPECT_GT(swiper.angle(), 0) << "held by its upper half, a card dragged left tilts clockwise";
  const double tilt = swiper.angle();
  swiper.dragEnded(kWindow);
  double lowest = 0;
  QPointF nearest;
  double largest = 0;
  // Extremes are gathered during the flight, since its end puts the values back to rest.
  QObject::connect(&swiper, &CardSwiperState::moved, [&] {
    if (swiper.swipeType() != Type::swipe) return;
    lowest = std::min(lowest, swiper.dragX());
    largest = std::max(largest, swiper.scale());
    nearest = swiper.difference();
    EXPECT_EQ(swiper.angle(), tilt);
  });
  eventually([&] { return swiper.swipeType() == Type::none; });
  // The card travels a full window width to the left, while the next one reaches full size and
  // covers the stack offset of 30.
  EXPECT_EQ(lowest, -400);
  EXPECT_DOUBLE_EQ(largest, 1.0);
  EXPECT_EQ(nearest, QPointF(0, 30));
}

TEST_F(CardSwiperTest, ADisabledStackStaysButStillTurnsAfterAGesture) {
  swiper.setProperty("disabled", true);
  swiper.setAutoTurnInterval(100);
  swiper.setAutoTurn(true);
  EXPECT_TRUE(swiper.turning());
  // The drag is refused because the stack is disabled, yet it holds the turning until the gesture
  // ends.
  drag(200);
  EXPECT_FALSE(swiper.turning()) << "a drag holds the turning";
  EXPECT_EQ(swiper.dragX(), 0);
  swiper.dragEnded(kWindow);
  EXPECT_EQ(swiper.swipeType(), Type::none);
  EXPECT_TRUE(swiper.turning());

  swiper.longPressStarted();
  EXPECT_FALSE(swiper.turning());
  swiper.pressEnded();
  EXPECT_TRUE(swiper.turning());

  // A turn hides the front card where it is while the cards behind come forward, then shows the next.
  bool hidden = false;
  double largest = 0;
  // The horizontal position must stay at zero throughout, which tells a turn from a swipe.
  QObject::connect(&swiper, &CardSwiperState::moved, [&] {
    if (swiper.opacity() == 0) hidden = true;
    largest = std::max(largest, swiper.scale());
    EXPECT_EQ(swiper.dragX(), 0);
  });
  eventually([&] { return swiper.currentIndex() == 1; });
  EXPECT_TRUE(hidden);
  EXPECT_DOUBLE_EQ(largest, 1.0);
  EXPECT_EQ(swiper.opacity(), 1);
}

}  // namespace
}  // namespace tarvikvpn::testing
