// The message log on the screen: posting with text values, one new line at a time with the interval,
// lines rising and leaving at the top, fading with the clock, and closing.
#include "game/flow/flow.h"
#include "game/view/messages/message_text.h"
#include "game/view/panel/minimap.h"
#include "game/view/panel/panel.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"
#include "game/view/view.h"
#include "game/world/map/map_grid.h"
#include "tests/game/view/messages/message_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Posts messages to the log and calls its update by hand, one call standing for one frame. Posting
// puts the values into the text and queues it; an update moves at most one queued message to the
// screen, where the tests find it again as a MessageText element in the screen's list. The gap
// between lines is counted in updates, while fading follows the clock that the test sets. The log
// is global, so its queue and values are emptied before and after each test.
extern const char MODULE_LOG_PREFIX[];
// A const object at namespace scope is local to its file by default; the extern declaration before
// it lets other files link to this one.
const char MODULE_LOG_PREFIX[] = "MessageLogTest: ";

namespace {

// This is 608. With glyphs 7 high a line begins at 601, which is rounded down to 600.
constexpr int32_t NEW_LINE_BASELINE = 768 - 160;

// The message lines on the screen, newest first.
std::vector<MessageText*> lines() {
    std::vector<MessageText*> found;
    // New lines are placed above older ones, so walking down from the top gives the newest first.
    // The layer range leaves out elements that do not belong to the log.
    for (ScreenElement* e = Screen::topElement(); e != nullptr; e = e->lower)
        if (e->layer >= MESSAGE_LAYER_FIRST && e->layer <= MESSAGE_LAYER_LAST)
            if (auto* line = dynamic_cast<MessageText*>(e))
                found.push_back(line);
    return found;
}

std::string lineText(const MessageText& line) {
    std::string text;
    for (const MarkupChunk& chunk : line.chunks)
        text += chunk.text;
    return text;
}

class MessageLogTest : public MessageFixture {
  protected:
    void SetUp() override {
        MessageFixture::SetUp();
        messageLog.queue.clear();
        for (uint32_t& value : messageLog.values)
            value = 0;
        messageLog.open();
    }
    void TearDown() override {
        // The lines have to go while the font and the screen still exist, so the log is closed
        // before the base class tears down. Closing keeps the queue, which is why it is cleared
        // separately.
        messageLog.close();
        messageLog.queue.clear();
        for (uint32_t& value : messageLog.values)
            value = 0;
        MessageFixture::TearDown();
    }
};

TEST_F(MessageLogTest, OpensWithTheDefaultTimes) {
    EXPECT_EQ(messageLog.capacity, 20);
    EXPECT_EQ(messageLog.displayTime, 10000);
    EXPECT_EQ(messageLog.interval, 10);
    // With the countdown at 0 the first message appears on the very first update, without waiting
    // for the interval.
    EXPECT_EQ(messageLog.countdown, 0);
}

TEST_F(MessageLogTest, MessagesOfOneFrameAppearOneAtATimeTheIntervalApart) {
    messageLog.addf(-1, -1, "ONE");
    messageLog.addf(-1, -1, "TWO %i", 2);
    messageLog.addf(-1, -1, "THREE");
    std::vector<int> shownAt;
    size_t shown = 0;
    // The clock stands still during these 40 updates, so no line can fade and the number of lines
    // only grows.
    for (int frame = 0; frame < 40; ++frame) {
        updateMessageLog(0);
        if (lines().size() != shown) {
            shown = lines().size();
            shownAt.push_back(frame);
        }
    }
    EXPECT_EQ(shownAt, (std::vector<int>{0, 10, 20}));
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lineText(*lines()[0]), "THREE");
    EXPECT_EQ(lineText(*lines()[1]), "TWO 2");
    EXPECT_EQ(lineText(*lines()[2]), "ONE");
    EXPECT_TRUE(messageLog.queue.empty());
}

TEST_F(MessageLogTest, LinesRiseWithEveryNewLineAndLeaveAtTheTop) {
    // Without an interval every update may show a line, so one update per message is enough.
    messageLog.interval = 0;
    messageLog.addf(-1, -1, "FIRST");
    updateMessageLog(0);
    ASSERT_EQ(lines().size(), 1u);
    MessageText* first = lines()[0];
    EXPECT_EQ(first->x, 10);
    EXPECT_EQ(first->y, NEW_LINE_BASELINE);
    EXPECT_EQ(first->top, (NEW_LINE_BASELINE - TEST_GLYPH_HEIGHT) & ~7);
    const int32_t firstTop = first->top;
    // The line's top reaches 0 or more after (top / 16) rises and goes below it with the next.
    const int32_t risesKept = firstTop / 16;
    for (int32_t i = 1; i <= risesKept; ++i) {
        messageLog.addf(-1, -1, "MORE");
        updateMessageLog(0);
        // Asserted before first is read, because the pointer is no longer valid once the line has
        // left the screen.
        ASSERT_EQ(lines().back(), first) << "after rise " << i;
        EXPECT_EQ(first->y, NEW_LINE_BASELINE - 16 * i);
        EXPECT_EQ(first->top, firstTop - 16 * i);
    }
    EXPECT_EQ(lines().size(), static_cast<size_t>(risesKept + 1));
    messageLog.addf(-1, -1, "LAST");
    updateMessageLog(0);
    EXPECT_EQ(lines().size(), static_cast<size_t>(risesKept + 1));
    EXPECT_EQ(lineText(*lines().back()), "MORE");
    EXPECT_EQ(lineText(*lines().front()), "LAST");
}

TEST_F(MessageLogTest, ALineFadesAfterTheDisplayTimeAndLeaves) {
    messageLog.addf(-1, -1, "FADE");
    updateMessageLog(0);
    ASSERT_EQ(lines().size(), 1u);
    MessageText* line = lines()[0];
    EXPECT_EQ(line->level, MESSAGE_FADE_NEW);
    EXPECT_EQ(line->fadeValue(), 0);
    struct Step {
        DWORD age;
        int32_t level; // 0: gone
    };
    // After 10000 ms the level falls by one every 64 ms: at 10640 it is 31 - 640 / 64 = 21, and at
    // 11855 it is 31 - 28 = 3. At 11856 it would become 2, and the line is removed instead.
    const Step steps[] = {{0, 31},     {9999, 31}, {10000, 31}, {10063, 31}, {10064, 30},
                          {10640, 21}, {11792, 3}, {11855, 3},  {11856, 0}};
    for (const Step& step : steps) {
        g_now = 1000 + step.age;
        GameInterface::update(0);
        if (step.level == 0) {
            EXPECT_TRUE(lines().empty()) << "age " << step.age;
            // The line is gone and its pointer with it, so nothing may be read from it after this
            // step.
            break;
        }
        ASSERT_EQ(lines().size(), 1u) << "age " << step.age;
        EXPECT_EQ(line->level, step.level) << "age " << step.age;
    }
}

TEST_F(MessageLogTest, GlyphsAreBlendedWithTheFadeInTheChunksColour) {
    messageLog.addf(-1, -1, "AB~clr 5~C");
    updateMessageLog(0);
    ASSERT_EQ(lines().size(), 1u);
    MessageText* line = lines()[0];
    // Setting the level by hand spares moving the clock; the blend is then 31 - 20 = 11.
    line->level = 20;
    screen_.clear();
    line->drawPicture();
    const std::vector<DrawCall> calls = screen_.callsOf(SLOT_DRAW_SPRITE_RLE7_BLEND);
    ASSERT_EQ(calls.size(), 3u);
    // The three glyphs stand at x = 10, 18 and 26: each step is the advance of 6 and 2 more. Their
    // y is the baseline, not the top of the line.
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].arg(0),
                  10 + TEST_GLYPH_ADVANCE * static_cast<int64_t>(i) + 2 * static_cast<int64_t>(i));
        EXPECT_EQ(calls[i].arg(1), NEW_LINE_BASELINE);
        EXPECT_EQ(calls[i].arg(2), 11) << "31 - level";
    }
    EXPECT_EQ(calls[0].pointer<uint16_t>(3), userPalette(62));
    // Colour numbers in the markup count from 1, so clr 5 picks palette 4; the letters before it
    // have the default, 62.
    EXPECT_EQ(calls[2].pointer<uint16_t>(3), userPalette(4));
}

TEST_F(MessageLogTest, TextValuesArePutInWhenPosted) {
    messageLog.values[3] = MessageLog::textValue("TANK");
    messageLog.addf(-1, -1, "LOST \x01 v3 AND \x01V3!");
    messageLog.values[4] = 0;
    // The blank after \x01 is needed: a hex escape takes in every hex digit that follows, so
    // "\x014" would be one different character. A value that stands for no text puts in nothing.
    messageLog.addf(-1, -1, "NONE[\x01 4]");
    // A text that names itself is put in a limited number of times.
    messageLog.values[5] = MessageLog::textValue("X\x01v5");
    messageLog.addf(-1, -1, "\x01v5");
    // No update has run yet, so the texts were completed by addf itself.
    ASSERT_EQ(messageLog.queue.size(), 3u);
    EXPECT_EQ(messageLog.queue[0].text, "LOST TANK AND TANK!");
    EXPECT_EQ(messageLog.queue[1].text, "NONE[]");
    EXPECT_EQ(messageLog.queue[2].text.find('\x01'), std::string::npos);
    EXPECT_EQ(messageLog.queue[2].text.substr(0, 3), "XXX");
}

TEST_F(MessageLogTest, TextValuesAreKeptForALimitedNumberOfTexts) {
    const uint32_t old = MessageLog::textValue("OLD");
    EXPECT_STREQ(MessageLog::textOfValue(old), "OLD");
    // Exactly as many new texts as are kept push out the old one.
    for (uint32_t i = 0; i < MessageLog::MESSAGE_TEXT_VALUES; ++i)
        (void)MessageLog::textValue("NEW");
    EXPECT_EQ(MessageLog::textOfValue(old), nullptr);
    // Player numbers and counts in values never read as texts.
    for (uint32_t small : {0u, 1u, 3u, 12u, 65535u})
        EXPECT_EQ(MessageLog::textOfValue(small), nullptr) << small;
}

TEST_F(MessageLogTest, AShownMessageBringsBackItsValues) {
    messageLog.values[1] = 4;
    messageLog.addf(-1, -1, "~plrname v1~");
    // The message carries the values from the time it was posted. Showing it puts back 4 for 9, so
    // that markup such as v1, read only at that point, names the player who was meant.
    messageLog.values[1] = 9;
    updateMessageLog(0);
    EXPECT_EQ(messageLog.values[1], 4u);
}

TEST_F(MessageLogTest, EmptyTextsShowABlankAndTextsWithoutCharactersNothing) {
    messageLog.interval = 0;
    messageLog.addf(-1, -1, "%s", "");
    updateMessageLog(0);
    ASSERT_EQ(lines().size(), 1u);
    // An empty message still takes up a line, shown as one blank. One made up of commands alone
    // gives no line, yet it leaves the queue.
    EXPECT_EQ(lineText(*lines()[0]), " ");
    messageLog.addf(-1, -1, "~defclr~");
    updateMessageLog(0);
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_TRUE(messageLog.queue.empty());
}

TEST_F(MessageLogTest, ShownTextsAreCutAt267Bytes) {
    const std::string text(5000, 'A');
    messageLog.addf(-1, -1, "%s", text.c_str());
    // Two limits apply in turn: posting keeps 4095 of the 5000 bytes, and showing keeps 267 of
    // those.
    EXPECT_EQ(messageLog.queue.front().text.size(), 4095u);
    updateMessageLog(0);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lineText(*lines()[0]).size(), 267u);
}

TEST_F(MessageLogTest, ClosingRemovesTheLinesAndKeepsTheQueue) {
    messageLog.interval = 0;
    messageLog.addf(-1, -1, "A");
    messageLog.addf(-1, -1, "B");
    updateMessageLog(0);
    messageLog.addf(-1, -1, "C");
    closeMessageLog();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(messageLog.queue.size(), 2u);
    openMessageLog();
    // Set once more after opening, so that B comes with the first update whatever interval opening
    // leaves.
    messageLog.interval = 0;
    updateMessageLog(0);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lineText(*lines()[0]), "B");
}

TEST_F(MessageLogTest, APlacedMessageBlinksItsCellWhenItIsShown) {
    mapInfo.width = 128;
    mapInfo.height = 128;
    Window panel;
    ASSERT_TRUE(panel.create(WINDOW_ID_PANEL, {0, 560, 1023, 767}, LAYER_PANEL, -1, 0));
    theMinimap().place(512, 20);
    panel.addControl(theMinimap(), PANEL_MINIMAP_GROUP, PANEL_MINIMAP_LAYER, 0);
    messageLog.interval = 0;
    messageLog.addf(-1, -1, "NOWHERE");
    messageLog.addf(40, 20, "HERE");
    // The first update shows NOWHERE, whose cell of -1, -1 marks nothing; the second shows HERE
    // and sets the mark.
    updateMessageLog(0);
    EXPECT_EQ(theMinimap().firstMark(), nullptr);
    updateMessageLog(0);
    const MinimapMark* mark = theMinimap().firstMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->next, nullptr);
    EXPECT_EQ(mark->kind, 0);
    const MinimapPoint expected = minimapPixelOfCell(40, 20, theMinimap().scale);
    EXPECT_EQ(mark->x, 512 + expected.x);
    EXPECT_EQ(mark->y, 20 + expected.y); // panel coordinates
    // The minimap is shared and outlives this local panel, so it is detached before the panel is
    // destroyed.
    panel.detachControl(theMinimap());
    panel.destroy();
    mapInfo.width = 0;
    mapInfo.height = 0;
}

} // namespace
