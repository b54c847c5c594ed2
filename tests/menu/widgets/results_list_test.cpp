/*
 * Draws the results list on a headless 16-bit screen and reads the pixels back, and sends it
 * clicks through the input ring. Every glyph of the test font but the blank is a solid block 8
 * pixels wide, so the ink on one pixel row divided by 8 counts the letters, and its first and last
 * x give the text's place. The list shows the rows of the global ratingTable, which the tests fill
 * directly. Activating the list saves and empties that table, so results go in after activate.
 */
#include "engine/file/resource_stream.h"
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "menu/widgets/rating_table.h"
#include "menu/widgets/results_list.h"
#include "tests/menu/widgets/rating_settings.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The three outcome texts have 3, 5 and 4 letters, so the width drawn tells which one was chosen.
// The class labels have one letter each.
constexpr char LANGUAGE[] = "MNTXT_MISSION_ACCOMPLISHED Won\n"
                            "MNTXT_MISSION_FAILED Lost!\n"
                            "MNTXT_FIFTY_FIFTY Even\n"
                            "MNTXT_SCORE_D Score %d\n"
                            "MNTXT_UNITS_DESTROYED Kills\n"
                            "MNTXT_UNITS_LOST Losses\n"
                            "MNTXT_TIME_ELAPSED %d:%02d\n"
                            "MNTXT_INFANTRY_ I\nMNTXT_TANKS_ T\nMNTXT_VEHICLES_ V\nMNTXT_PLANES_ P\n"
                            "MNTXT_ANTIAIRS_ A\nMNTXT_ARTILLERY_ R\nMNTXT_HUGES_ H\nMNTXT_MISCS_ M\n";

PlayerResult result(const char* name, uint32_t outcome, uint32_t score) {
    PlayerResult r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.menuOutcome = outcome;
    r.score = score;
    return r;
}

class ResultsListTest : public WidgetTest {
  protected:
    ResultsListTest() {
        // The file must exist before mount, and the folder must be mounted before the text and the
        // font can be loaded from it.
        data("menu.lng", LANGUAGE);
        mount();
        ResourceStream prototype;
        EXPECT_EQ(textTable.load("menu.lng", prototype), 1u);
        openScreen(MASKS_565);
        // The font starts nearly black, in none of the inks looked for, so text is found only when
        // the list sets its colour.
        useTestFont(FONT_PHERMES, 1, 2, 3);
        clearScreen();
    }
    ~ResultsListTest() override {
        // The table and the texts are global and would otherwise reach the next test.
        ratingTable.load("");
        textTable.clear();
    }

    // The pixels of the colour on screen row y from x0 up to x1.
    int32_t inkIn(int32_t y, int32_t x0, int32_t x1, uint16_t ink) const {
        int32_t count = 0;
        for (int32_t x = x0; x < x1; ++x)
            count += pixel(x, y) == ink ? 1 : 0;
        return count;
    }
    // The first and the last x of the colour on the row from x0 on, or -1.
    std::pair<int32_t, int32_t> inkSpan(int32_t y, uint16_t ink, int32_t x0 = 0) const {
        // Both ends are inclusive: text of width w from x ends at x + w - 1. Gaps between them do
        // not show here, which is why inkIn often checks the same row.
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t x = x0; x < 800; ++x) {
            if (pixel(x, y) != ink)
                continue;
            first = first < 0 ? x : first;
            last = x;
        }
        return {first, last};
    }

    // The list's inks as display pixels: grey for the rows, white for the chosen one, red for the
    // outcome and green for the rest of the details.
    uint16_t grey() const { return colour(155, 155, 155); }
    uint16_t white() const { return colour(255, 255, 255); }
    uint16_t red() const { return colour(255, 0, 0); }
    uint16_t green() const { return colour(63, 177, 83); }
};

TEST_F(ResultsListTest, EveryRowIsARegionBelowTheOffset) {
    for (int32_t offset : {0, RESULTS_MISSION_END_OFFSET}) {
        SCOPED_TRACE(offset);
        ResultsList list(offset);
        list.activate();
        for (int32_t row = 0; row < RATING_ROWS; ++row) {
            const HotRegion* region = HotRegions::find(181 + static_cast<uint32_t>(row));
            ASSERT_NE(region, nullptr) << row;
            EXPECT_EQ(region->x, 80);
            // Rows stand 14 apart and row 12 four pixels lower still. With the mission end offset
            // of 35 it is at 140 - 35 + 168 + 4 = 277. A region is 15 high, so neighbours in the
            // table share one pixel row.
            EXPECT_EQ(region->y, 140 - offset + 14 * row + (row == 12 ? 4 : 0));
            EXPECT_EQ(region->width, 214);
            EXPECT_EQ(region->height, 15);
            EXPECT_EQ(region->flags & 0x1FF, 8u);
            EXPECT_EQ(region->priority, 32768);
        }
        if (offset == RESULTS_MISSION_END_OFFSET) {
            EXPECT_EQ(HotRegions::find(181)->y, 105);
        }
        list.deactivate();
        // Ids 181 to 193 belong to rows 0 to 12, and deactivate has to remove them all.
        for (uint32_t id = 181; id < 194; ++id)
            EXPECT_EQ(HotRegions::find(id), nullptr) << id;
    }
}

TEST_F(ResultsListTest, AClickOnARowWithAResultShowsItsDetails) {
    ResultsList list(0);
    list.activate();
    EXPECT_EQ(list.highlight(), -1);
    ratingTable.insert(result("Ann", 1, 50));
    ratingTable.insert(result("Bo", 2, 10)); // row 12
    struct Case {
        uint32_t region;
        int32_t highlight; // after the click
        bool taken;
    };
    // The order counts, as the highlight carries over. 186 and 182 are rows 5 and 1, which are
    // empty, and 180 and 194 are just outside the list's ids, so the highlight stays at 12.
    const Case cases[] = {
        {181, 0, true},   {193, 12, true},  {186, 12, false},
        {182, 12, false}, {180, 12, false}, {194, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        InputEvents::push(c.region, REGION_LEFT_DOWN, 3, 3);
        EXPECT_EQ(list.run(), 0);
        EXPECT_EQ(list.highlight(), c.highlight);
        InputEvent left{};
        // A click that is not the list's must still be in the ring for others, so pop finds an
        // event exactly when it was not taken.
        EXPECT_EQ(InputEvents::pop(&left, 0) != 0, !c.taken);
        InputEvents::clear();
    }
    list.deactivate();
}

TEST_F(ResultsListTest, RowsShowTheirNumberAndNameTheChosenOneInWhite) {
    ResultsList list(RESULTS_MISSION_END_OFFSET);
    list.activate();
    ASSERT_EQ(ratingTable.insert(result("Bo", 1, 40)), 0);
    // Ann's 50 points push Bo down to row 1, the row highlighted below.
    ASSERT_EQ(ratingTable.insert(result("Ann", 1, 50)), 0);
    ASSERT_EQ(ratingTable.insert(result("Cy", 2, 90)), 12);
    list.setHighlight(1);
    list.draw();
    // "1. Ann" from (85, 105): five glyphs with ink, the blank has none.
    EXPECT_EQ(inkSpan(105, grey()), std::make_pair(85, 85 + 6 * 8 - 1));
    // 114 is the last of the ten pixel rows of a glyph that starts at 105.
    EXPECT_EQ(inkIn(114, 0, 800, grey()), 5 * 8);
    EXPECT_EQ(inkSpan(119, white()), std::make_pair(85, 85 + 5 * 8 - 1));
    EXPECT_EQ(inkIn(119, 0, 800, grey()), 0);
    // Row 13 stands four pixels lower than the rule gives.
    EXPECT_EQ(inkSpan(277, grey()), std::make_pair(85, 85 + 6 * 8 - 1));
    EXPECT_EQ(inkIn(276, 0, 800, grey()), 0);
    // Empty rows draw nothing.
    for (int32_t y = 133; y < 273; ++y)
        ASSERT_EQ(inkIn(y, 0, 800, grey()) + inkIn(y, 0, 800, white()), 0) << y;
    // The details are those of the chosen row: "Score 40".
    EXPECT_EQ(inkIn(123, 300, 800, green()), 7 * 8);
    list.deactivate();
}

TEST_F(ResultsListTest, AFullNameFieldIsDrawnAsThirtyTwoCharacters) {
    ResultsList list(0);
    list.activate();
    PlayerResult full = result("", 1, 5);
    // The field is filled to its last byte without an end zero, so a reader looking for one would
    // run on into the letters A of the next two fields.
    std::memset(full.name, 'N', sizeof full.name);
    full.identity = 0x41414141; // what would follow the name
    full.menuPlaySeconds = 0x41414141;
    ASSERT_EQ(ratingTable.insert(full), 0);
    list.draw();
    // "1. " and 32 letters.
    EXPECT_EQ(inkSpan(140, grey()), std::make_pair(85, 85 + 35 * 8 - 1));
    // The blank after the number has no ink, which leaves 34 of the 35 characters.
    EXPECT_EQ(inkIn(140, 0, 800, grey()), 34 * 8);
    list.deactivate();
}

TEST_F(ResultsListTest, TheDetailsShowOutcomeScoreCountsAndTime) {
    ResultsList list(0);
    list.activate();
    PlayerResult shown = result("Ann", 1, 1234);
    shown.menuPlaySeconds = 125;
    uint32_t power = 1;
    // Kills and losses of one counter have the same number of digits, and no two counters share
    // it, so the width of a number tells which counter is shown.
    for (int c = 0; c < 8; ++c, power *= 10) {
        shown.kills[c] = power; // counter c has c + 1 digits
        shown.losses[c] = 2 * power;
    }
    ASSERT_EQ(ratingTable.insert(shown), 0);
    list.setHighlight(0);
    list.draw();
    // Text of width w starts at 547 - w / 2: three letters are 24 pixels wide and run from 535 to
    // 558.
    EXPECT_EQ(inkSpan(105, red()), std::make_pair(547 - 12, 547 + 11));   // "Won" centred
    EXPECT_EQ(inkSpan(123, green()), std::make_pair(547 - 40, 547 + 39)); // "Score 1234"
    EXPECT_EQ(inkIn(123, 0, 800, green()), 9 * 8);
    EXPECT_EQ(inkSpan(141, green()), std::make_pair(390, 390 + 5 * 8 - 1)); // "Kills"
    EXPECT_EQ(inkSpan(303, green()), std::make_pair(390, 390 + 6 * 8 - 1)); // "Losses"
    EXPECT_EQ(inkSpan(465, green()), std::make_pair(390, 390 + 4 * 8 - 1)); // "2:05"
    // The class lines in display order, each with the counter it shows, right-aligned at 704.
    const int counters[] = {2, 0, 4, 3, 6, 1, 5, 7};
    for (int32_t line = 0; line < 8; ++line) {
        SCOPED_TRACE(line);
        for (int32_t first : {3, 12}) {
            const int32_t y = 105 + 18 * (first + line);
            EXPECT_EQ(inkIn(y, 460, 600, green()), 8); // the one-letter label
            EXPECT_EQ(inkSpan(y, green(), 468).first, 468);
            const int32_t digits = counters[line] + 1;
            EXPECT_EQ(inkSpan(y, green(), 600), std::make_pair(704 - 8 * digits, 703));
        }
    }
    list.deactivate();
}

TEST_F(ResultsListTest, TheOutcomeChoosesItsText) {
    struct Case {
        uint32_t outcome;
        int32_t glyphs; // of the text in the test language
    };
    // 0 and 7 are neither a victory nor a defeat and both get the text for a draw.
    for (const Case& c : {Case{1, 3}, Case{2, 5}, Case{0, 4}, Case{7, 4}}) {
        SCOPED_TRACE(c.outcome);
        ResultsList list(0);
        list.activate();
        ASSERT_GE(ratingTable.insert(result("Ann", c.outcome, 5)), 0);
        // insert may have put the result outside the table, which leaves row 0 empty.
        list.setHighlight(ratingTable.isEmptyRow(0) ? 12 : 0);
        // Without this the outcome text of the round before could still be counted.
        clearScreen();
        list.draw();
        const int32_t width = 8 * c.glyphs;
        EXPECT_EQ(inkSpan(105, red()), std::make_pair(547 - width / 2, 547 - width / 2 + width - 1));
        list.deactivate();
    }
}

TEST_F(ResultsListTest, TheShownTableIsWrittenWhenTheListGoes) {
    // This is a local, gone before the fixture's destructor unloads the table, so whatever belongs
    // in the ratings folder must be written within the test.
    RatingSettings settings(path("zqhost.ini"), "RatingsPath=" + path("ratings") + "/\n");
    makeFolder("ratings");
    ResultsList list(0);
    list.activate();
    list.setFile("one.rts");
    EXPECT_STREQ(ratingTable.name(), "one.rts");
    ratingTable.insert(result("Ann", 1, 50));
    // No save is called here: deactivate alone must write the table.
    list.deactivate();
    const Bytes one = gunzipFile(path("ratings/one.rts"));
    ASSERT_EQ(one.size(), RATING_FILE_SIZE);
    EXPECT_STREQ(reinterpret_cast<const char*>(one.data()), "Ann");

    // Activating saves a table loaded before; choosing a file shows no details.
    ratingTable.load("two.rts");
    ratingTable.insert(result("Bo", 1, 9));
    ResultsList next(RESULTS_MISSION_END_OFFSET);
    next.activate();
    EXPECT_STREQ(ratingTable.name(), "");
    EXPECT_STREQ(reinterpret_cast<const char*>(gunzipFile(path("ratings/two.rts")).data()), "Bo");
    next.setHighlight(0);
    next.setFile("one.rts");
    // The highlight set just before is dropped, although row 0 of the new file holds a result.
    EXPECT_EQ(next.highlight(), -1);
    EXPECT_STREQ(ratingTable.row(0).name, "Ann");
    next.deactivate();
}

} // namespace
