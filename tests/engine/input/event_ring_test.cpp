/*
 * Checks the queue of input events by pushing entries and reading them back with pop. The second
 * argument of pop decides whether the event is removed (1) or only looked at (0), and the result
 * is the number of events delivered. The ring is static state shared by the whole program, so the
 * fixture empties it before and after each test.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace {

class EventRingTest : public ::testing::Test {
  protected:
    void SetUp() override { InputEvents::clear(); }
    void TearDown() override { InputEvents::clear(); }
};

bool same(const InputEvent& a, const InputEvent& b) {
    return a.source == b.source && a.code == b.code && a.x == b.x && a.y == b.y;
}

TEST_F(EventRingTest, EventsComeOutInOrderOfPushing) {
    InputEvents::push(1, 2, 3, 4);
    InputEvents::push(5, 6, -7, -8);
    InputEvent event{};
    ASSERT_EQ(InputEvents::pop(&event, 1), 1u);
    EXPECT_TRUE(same(event, {1, 2, 3, 4}));
    ASSERT_EQ(InputEvents::pop(&event, 1), 1u);
    EXPECT_TRUE(same(event, {5, 6, -7, -8}));
    EXPECT_EQ(InputEvents::pop(&event, 1), 0u);
}

TEST_F(EventRingTest, PopWithoutRemovalReturnsTheSameEventAgain) {
    InputEvents::push(SOURCE_TIMER, 9, 0, 0);
    InputEvents::push(SOURCE_TIMER, 10, 0, 0);
    InputEvent first{};
    InputEvent again{};
    ASSERT_EQ(InputEvents::pop(&first, 0), 1u);
    ASSERT_EQ(InputEvents::pop(&again, 0), 1u);
    EXPECT_TRUE(same(first, again));
    EXPECT_EQ(first.code, 9u);
}

// Two dead entries stand before the keyboard event and one after it. Looking without removal
// already passes over the first two, and the last pop finds just the trailing dead entry, so it
// answers 0.
TEST_F(EventRingTest, DeadEntriesAreSkippedAndConsumed) {
    InputEvents::push(SOURCE_DEAD_A, 1, 0, 0);
    InputEvents::push(SOURCE_DEAD_B, 2, 0, 0);
    InputEvents::push(SOURCE_KEYBOARD, 3, 0, 0);
    InputEvents::push(SOURCE_DEAD_B, 4, 0, 0);
    InputEvent event{};
    ASSERT_EQ(InputEvents::pop(&event, 0), 1u);
    EXPECT_EQ(event.code, 3u);
    ASSERT_EQ(InputEvents::pop(&event, 1), 1u);
    EXPECT_EQ(event.code, 3u);
    EXPECT_EQ(InputEvents::pop(&event, 1), 0u);
}

TEST_F(EventRingTest, FullRingDropsTheOldestEvent) {
    // The ring holds 255 unread events; the 256th push gives up the first.
    for (uint32_t i = 0; i < INPUT_RING_SIZE; ++i)
        InputEvents::push(SOURCE_CONTROL, i, 0, 0);
    InputEvent event{};
    // Reading starts at code 1 because code 0 was the oldest and made room for the last push.
    for (uint32_t i = 1; i < INPUT_RING_SIZE; ++i) {
        ASSERT_EQ(InputEvents::pop(&event, 1), 1u);
        EXPECT_EQ(event.code, i);
    }
    EXPECT_EQ(InputEvents::pop(&event, 1), 0u);
}

TEST_F(EventRingTest, ClearEmptiesTheRing) {
    InputEvents::push(SOURCE_CONTROL, 1, 0, 0);
    InputEvents::clear();
    InputEvent event{};
    EXPECT_EQ(InputEvents::pop(&event, 1), 0u);
}

} // namespace
