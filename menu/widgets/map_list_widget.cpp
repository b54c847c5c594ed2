/*
 * Turns a mission file's list header into two label texts, a typewriter description and a small
 * diamond picture. setEntry() reads the header into entry_; showEntry() sets the texts from it and
 * converts its picture in place, so that draw() only has to plot pixels. A map width of zero marks
 * that there is no picture. Since activate() sets that mark too, a screen has to activate the
 * widget before handing it a name, or the picture stays hidden.
 */
#include "menu/widgets/map_list_widget.h"

#include "draw/screen_desc.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"
#include "menu/widgets/menu_text_label.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t BOX_LEFT_MARGIN = 3;
constexpr int32_t BOX_TOP_MARGIN = 3;
constexpr int32_t BOX_LINE_SPACING = -4;

// The scale by the larger side: the first row whose size the map reaches.
struct ScaleRow {
    uint32_t fromCells;
    int32_t scale;
};
// Ordered from large to small because the first match wins: a 200 x 300 map has the larger side
// 300, misses 385, reaches 257 and gets scale 3. The closing 0 takes whatever is left.
constexpr std::array<ScaleRow, 4> SCALE_ROWS = {{{385, 4}, {257, 3}, {129, 2}, {0, 1}}};

// Division that rounds towards minus infinity.
int64_t floorDiv(int64_t value, int64_t divisor) {
    // C++ division truncates towards zero, so an inexact negative quotient comes out one too high:
    // -3 / 2 gives -1 and is lowered to -2. This holds for positive divisors only.
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Cells that do not fill a whole pixel are dropped: a width of 386 at scale 4 gives 96 columns.
// The 64-bit result makes columns times rows a 64-bit product.
uint64_t pictureColumns(const MissionListEntry& entry) {
    return entry.mapWidth / static_cast<uint32_t>(miniMapScale(entry.mapWidth, entry.mapHeight));
}

uint64_t pictureRows(const MissionListEntry& entry) {
    return entry.mapHeight / static_cast<uint32_t>(miniMapScale(entry.mapWidth, entry.mapHeight));
}

// A picture shorter than the map's size says is never read: the file's chunk length is not to be trusted.
bool pictureFits(const MissionListEntry& entry) {
    return entry.miniMap.size() >= pictureColumns(entry) * pictureRows(entry);
}

// A name's reader by the character before its last one ("x.kmm", "x.ksm").
enum class EntryKind { NONE, MAP_PACK, SINGLE_MISSION };

EntryKind entryKind(const char* name) {
    if (name == nullptr)
        return EntryKind::NONE;
    const size_t length = std::strlen(name);
    if (length < 4)
        return EntryKind::NONE;
    // The length check above keeps this index valid. The match is case-sensitive, so "x.KMM"
    // counts as no known kind.
    switch (name[length - 2]) {
    case 'm':
        return EntryKind::MAP_PACK;
    case 's':
        return EntryKind::SINGLE_MISSION;
    default:
        return EntryKind::NONE;
    }
}

void setLabel(MenuTextLabel* label, const char* text) {
    if (label != nullptr)
        label->setText(text);
}

} // namespace

int32_t miniMapScale(uint32_t mapWidth, uint32_t mapHeight) {
    const uint32_t larger = mapWidth > mapHeight ? mapWidth : mapHeight;
    for (const ScaleRow& row : SCALE_ROWS)
        if (larger >= row.fromCells)
            return row.scale;
    return 1;
}

MapListWidget::MapListWidget(int32_t x, int32_t y, int32_t boxX, int32_t boxY, int32_t boxW, int32_t boxH,
                             MenuTextLabel* sizeLabel, MenuTextLabel* playersLabel)
    : x_(x), y_(y),
      description_(boxX, boxY, boxW, boxH, menuFont(FONT_PHERMES), BOX_LEFT_MARGIN, BOX_TOP_MARGIN),
      sizeLabel_(sizeLabel), playersLabel_(playersLabel) {
    description_.setLineSpacing(BOX_LINE_SPACING);
}

void MapListWidget::setEntry(const char* name) {
    // Each load replaces the whole entry, so no limits of an earlier map pack outlive it.
    entry_ = MapListEntry();
    int read = 0;
    switch (entryKind(name)) {
    case EntryKind::MAP_PACK:
        read = readMapPackHeader(name, entry_);
        break;
    case EntryKind::SINGLE_MISSION:
        read = readSingleMissionHeader(name, entry_);
        break;
    case EntryKind::NONE:
        break;
    }
    // Zero covers both a failed read and a name of no known kind.
    if (read == 0) {
        clear();
        return;
    }
    showEntry();
}

void MapListWidget::showEntry() {
    description_.deactivate();
    if (g_menuScreen != nullptr)
        description_.setColourRaw(
            displayColour(*g_menuScreen, MAP_DESCRIPTION_GREY, MAP_DESCRIPTION_GREY, MAP_DESCRIPTION_GREY));
    description_.setText(entry_.description.c_str());
    description_.activate();

    char text[32];
    std::snprintf(text, sizeof text, "%dx%d", static_cast<int32_t>(entry_.mapWidth),
                  static_cast<int32_t>(entry_.mapHeight));
    setLabel(sizeLabel_, text);
    const auto minimum = static_cast<int32_t>(entry_.limits.minimumPlayers);
    const auto maximum = static_cast<int32_t>(entry_.limits.maximumPlayers);
    // Limits of 2 and 6 show as "2-6", limits of 4 and 4 as "4".
    if (minimum != maximum)
        std::snprintf(text, sizeof text, "%d-%d", minimum, maximum);
    else
        std::snprintf(text, sizeof text, "%d", maximum);
    setLabel(playersLabel_, text);

    // Converted once, so a change of the display's format needs a new load.
    if (g_menuScreen == nullptr || !pictureFits(entry_))
        return;
    // Each pixel is overwritten with its converted value, so this must run once per load; the
    // fresh entry made in setEntry() ensures that.
    const uint64_t pixels = pictureColumns(entry_) * pictureRows(entry_);
    for (uint64_t at = 0; at < pixels; ++at)
        entry_.miniMap[at] = toDisplayPixel(*g_menuScreen, entry_.miniMap[at]);
}

void MapListWidget::clear() {
    entry_.mapWidth = 0;
    entry_.mapHeight = 0;
    entry_.limits.maximumPlayers = 0;
    description_.deactivate();
    description_.clearText();
    description_.activate();
    setLabel(sizeLabel_, "");
    setLabel(playersLabel_, "");
}

void MapListWidget::activate() {
    MenuWidget::activate();
    description_.activate();
    // Hides the picture of an earlier visit until the next setEntry(); the labels keep their
    // texts.
    entry_.mapWidth = 0;
    entry_.mapHeight = 0;
}

void MapListWidget::deactivate() {
    MenuWidget::deactivate();
    description_.deactivate();
}

int32_t MapListWidget::run() {
    description_.run();
    return 0;
}

void MapListWidget::draw() {
    description_.draw();
    // An x of 0 switches the picture off, leaving only the description.
    if (entry_.mapWidth != 0 && x_ != 0 && g_menuScreen != nullptr && pictureFits(entry_))
        drawPicture();
}

// Every second pixel of every second row, as a diamond whose top corner is (x, y).
void MapListWidget::drawPicture() const {
    const uint64_t columns = pictureColumns(entry_);
    const uint64_t rows = pictureRows(entry_);
    const auto putPixel = g_menuScreen->draw.putPixel;
    for (uint64_t r = 0; r < rows; r += 2) {
        for (uint64_t c = 0; c < columns; c += 2) {
            const auto column = static_cast<int64_t>(c);
            const auto row = static_cast<int64_t>(r);
            // Columns run down to the right and rows down to the left: column 4, row 0 lands at (x
            // + 2, y + 1), column 0, row 4 at (x - 2, y + 1).
            const int64_t px = x_ + floorDiv(column - row, 2);
            const int64_t py = y_ + floorDiv(column + row, 4);
            putPixel(static_cast<int32_t>(px), static_cast<int32_t>(py), entry_.miniMap[r * columns + c]);
        }
    }
}
