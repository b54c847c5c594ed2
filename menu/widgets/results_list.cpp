/*
 * Shows the rows of the shared ratingTable as a clickable list, with the details of one
 * highlighted row beside it. activate() registers a mouse region per row and empties the table, so
 * setFile() has to follow it, and setHighlight() has to follow setFile(), which resets the
 * highlight. From then on run() turns clicks into highlight_, and draw() reads highlight_ and the
 * table afresh. deactivate() saves the table and removes the regions.
 */
#include "menu/widgets/results_list.h"

#include "engine/input/input.h"
#include "engine/text/text.h"
#include "menu/extras/checked_format.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/rating_table.h"
#include "menu/widgets/widget_events.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb OUTCOME_COLOUR = {255, 0, 0};
constexpr Rgb DETAIL_COLOUR = {63, 177, 83};
constexpr Rgb HIGHLIGHT_COLOUR = {255, 255, 255};
constexpr Rgb ROW_COLOUR = {155, 155, 155};

constexpr int32_t DETAIL_CENTRE_X = 547;
constexpr int32_t OUTCOME_Y = 105;
constexpr int32_t SCORE_Y = 123;
constexpr int32_t HEADING_X = 390;
constexpr int32_t DESTROYED_Y = 141;
constexpr int32_t LOST_Y = 303;
constexpr int32_t TIME_Y = 465;
constexpr int32_t CLASS_LABEL_X = 468;
constexpr int32_t CLASS_COUNT_X = 704;
constexpr int32_t CLASS_LINE_TOP = 105;
constexpr int32_t CLASS_LINE_STEP = 18;
constexpr int32_t DESTROYED_FIRST_LINE = 3;
constexpr int32_t LOST_FIRST_LINE = 12;
constexpr int32_t ROW_TEXT_X = 85;
// A full name field has no terminator.
constexpr int NAME_CHARS = 32;

struct ClassLine {
    const char* label;
    // Index into kills and losses, whose order differs from the display order: infantry comes
    // first but reads counter 2.
    int32_t counter;
};
// The unit classes in display order, each with the counter of the result it shows.
constexpr ClassLine CLASS_LINES[] = {
    {"MNTXT_INFANTRY_", 2}, {"MNTXT_TANKS_", 0},     {"MNTXT_VEHICLES_", 4}, {"MNTXT_PLANES_", 3},
    {"MNTXT_ANTIAIRS_", 6}, {"MNTXT_ARTILLERY_", 1}, {"MNTXT_HUGES_", 5},    {"MNTXT_MISCS_", 7},
};

// The text of the menu's language, or the key itself when the language lacks it.
const char* menuTextOf(const char* key) {
    const char* text = textTable.find(key);
    return text != nullptr ? text : key;
}

const char* outcomeKey(uint32_t outcome) {
    if (outcome == RATING_OUTCOME_VICTORY)
        return "MNTXT_MISSION_ACCOMPLISHED";
    if (outcome == RATING_OUTCOME_DEFEAT)
        return "MNTXT_MISSION_FAILED";
    return "MNTXT_FIFTY_FIFTY";
}

// The colour is set on the font itself and not restored, so text has to be drawn before the next
// fontIn() call changes it.
MenuFont& fontIn(const Rgb& colour) {
    MenuFont& font = menuFont(FONT_PHERMES);
    font.setColour(colour.r, colour.g, colour.b);
    return font;
}

void drawClassBlock(MenuFont& font, const uint32_t (&counters)[8], int32_t firstLine) {
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(CLASS_LINES)); ++i) {
        const int32_t y = CLASS_LINE_TOP + CLASS_LINE_STEP * (firstLine + i);
        char count[16];
        std::snprintf(count, sizeof count, "%d", static_cast<int32_t>(counters[CLASS_LINES[i].counter]));
        font.drawText(CLASS_LABEL_X, y, menuTextOf(CLASS_LINES[i].label), MENU_ALIGN_LEFT);
        font.drawText(CLASS_COUNT_X, y, count, MENU_ALIGN_RIGHT);
    }
}

} // namespace

ResultsList::~ResultsList() {
    if (active_)
        removeRegions();
}

// With offset 0, row 0 is at 140, row 11 at 294 and row 12 at 140 + 168 + 4 = 312. Regions and
// text both take their place from here, so a click lands on the row drawn there.
int32_t ResultsList::rowTop(int32_t row) const {
    const int32_t top = RESULTS_ROW_TOP - offset_ + RESULTS_ROW_STEP * row;
    return row == RATING_OUTSIDE_ROW ? top + RESULTS_OUTSIDE_GAP : top;
}

void ResultsList::addRegions() const {
    for (int32_t row = 0; row < RATING_ROWS; ++row)
        HotRegions::add(RESULTS_ROW_X, rowTop(row), RESULTS_ROW_WIDTH, RESULTS_ROW_HEIGHT,
                        RESULTS_REGION_MASK, RESULTS_FIRST_REGION + static_cast<uint32_t>(row),
                        MENU_REGION_PRIORITY);
}

void ResultsList::removeRegions() const {
    for (int32_t row = 0; row < RATING_ROWS; ++row)
        HotRegions::remove(RESULTS_FIRST_REGION + static_cast<uint32_t>(row));
}

void ResultsList::activate() {
    MenuWidget::activate();
    addRegions();
    ratingTable.load("");
    highlight_ = -1;
}

void ResultsList::deactivate() {
    MenuWidget::deactivate();
    ratingTable.save();
    removeRegions();
}

void ResultsList::setFile(const char* fileName) {
    ratingTable.load(fileName);
    highlight_ = -1;
}

int32_t ResultsList::run() {
    const InputEvent* event = peekInput(false);
    // The lower bound is tested first because the unsigned subtraction below would wrap. Ids 181
    // to 193 stand for rows 0 to 12; other events, and clicks on empty rows, return before
    // peekInput(true).
    if (event == nullptr || event->source < RESULTS_FIRST_REGION ||
        event->source >= RESULTS_FIRST_REGION + static_cast<uint32_t>(RATING_ROWS))
        return 0;
    const int32_t row = static_cast<int32_t>(event->source - RESULTS_FIRST_REGION);
    if (ratingTable.isEmptyRow(row))
        return 0;
    highlight_ = row;
    peekInput(true);
    return 0;
}

void ResultsList::draw() {
    // setHighlight() stores any number unchecked, so the range is tested here before row() indexes
    // with it.
    if (highlight_ >= 0 && highlight_ < RATING_ROWS)
        drawDetails();
    drawRows();
}

void ResultsList::drawDetails() const {
    const PlayerResult& result = ratingTable.row(highlight_);
    fontIn(OUTCOME_COLOUR)
        .drawCentred(DETAIL_CENTRE_X, OUTCOME_Y, menuTextOf(outcomeKey(result.menuOutcome)));
    MenuFont& font = fontIn(DETAIL_COLOUR);
    const std::string score =
        formatMenuText(menuTextOf("MNTXT_SCORE_D"), {static_cast<int32_t>(result.score)});
    font.drawCentred(DETAIL_CENTRE_X, SCORE_Y, score.c_str());
    font.drawText(HEADING_X, DESTROYED_Y, menuTextOf("MNTXT_UNITS_DESTROYED"), MENU_ALIGN_LEFT);
    font.drawText(HEADING_X, LOST_Y, menuTextOf("MNTXT_UNITS_LOST"), MENU_ALIGN_LEFT);
    drawClassBlock(font, result.kills, DESTROYED_FIRST_LINE);
    drawClassBlock(font, result.losses, LOST_FIRST_LINE);
    // Minutes are not split into hours: 3725 seconds give 62 and 5.
    const int32_t minutes = static_cast<int32_t>(result.menuPlaySeconds / 60);
    const int32_t seconds = static_cast<int32_t>(result.menuPlaySeconds % 60);
    const std::string time = formatMenuText(menuTextOf("MNTXT_TIME_ELAPSED"), {minutes, seconds});
    font.drawText(HEADING_X, TIME_Y, time.c_str(), MENU_ALIGN_LEFT);
}

void ResultsList::drawRows() const {
    for (int32_t row = 0; row < RATING_ROWS; ++row) {
        if (ratingTable.isEmptyRow(row))
            continue;
        // The longest text, "13. " and 32 name characters, takes 37 bytes with its terminator. The
        // precision stops the read at the end of a full name field.
        char text[NAME_CHARS + 16];
        std::snprintf(text, sizeof text, "%d. %.*s", row + 1, NAME_CHARS, ratingTable.row(row).name);
        MenuFont& font = fontIn(row == highlight_ ? HIGHLIGHT_COLOUR : ROW_COLOUR);
        font.drawText(ROW_TEXT_X, rowTop(row), text, MENU_ALIGN_LEFT);
    }
}
