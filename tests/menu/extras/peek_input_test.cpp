// The widgets' look at the input ring's head event.
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"

#include <gtest/gtest.h>

namespace {

class PeekInput : public ::testing::Test {
  protected:
    // The ring is shared by the whole process, so it is emptied before and after each test.
    void SetUp() override { InputEvents::clear(); }
    void TearDown() override { InputEvents::clear(); }
};

TEST_F(PeekInput, LooksAtTheHeadAndDropsItOnlyWhenAsked) {
    EXPECT_EQ(peekInput(false), nullptr);
    EXPECT_EQ(peekInput(true), nullptr);
    InputEvents::push(0x23232323, 149, 2, 0);
    InputEvents::push(SOURCE_KEYBOARD, 65, 10, 20);
    InputEvent* head = peekInput(false);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->code, 149u);
    EXPECT_EQ(peekInput(false), head);
    // Asking for the drop still returns the head that is being dropped; the next call sees the
    // event behind it.
    EXPECT_EQ(peekInput(true), head);
    InputEvent* next = peekInput(true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->source, SOURCE_KEYBOARD);
    EXPECT_EQ(next->y, 20);
    EXPECT_EQ(peekInput(false), nullptr);
}

TEST_F(PeekInput, TheReadIndexWrapsRoundTheRing) {
    // Each round pushes one event and drops it, so the ring never holds more than one while its
    // index passes the end several times.
    for (int round = 0; round < 3 * INPUT_RING_SIZE; ++round) {
        InputEvents::push(1, static_cast<uint32_t>(round), 0, 0);
        InputEvent* head = peekInput(true);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->code, static_cast<uint32_t>(round));
        EXPECT_EQ(peekInput(false), nullptr);
    }
}

TEST_F(PeekInput, ADeadEntryIsShownAsItStands) {
    // A dead entry is neither skipped nor removed by the look, so callers have to check the source
    // themselves.
    InputEvents::push(SOURCE_DEAD_B, 0, 0, 0);
    InputEvent* head = peekInput(false);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->source, SOURCE_DEAD_B);
}

} // namespace
