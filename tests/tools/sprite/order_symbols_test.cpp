// The order buttons' symbols: every picture the panel's order tables name has one, the pictures of
// different orders are told apart, and the greyed frame keeps the symbol's shape in the dim ink.
#include "game/view/input_modes/panel_tables.h"
#include "tools/sprite/order_symbols.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

namespace {

constexpr uint32_t FACE = 0x56603E;
constexpr uint32_t DIM = 0x9A9A88;
constexpr int32_t WIDTH = 40;
constexpr int32_t HEIGHT = 36;

SpritePicture symbolPicture(int32_t entry, int32_t frame) {
    SpritePicture picture(WIDTH, HEIGHT, FACE);
    drawOrderSymbol(picture, entry, 0, 0, orderInk(frame, DIM));
    return picture;
}

// The pixels the symbol covers.
std::set<int32_t> shape(const SpritePicture& picture) {
    std::set<int32_t> covered;
    for (int32_t y = 0; y < HEIGHT; ++y)
        for (int32_t x = 0; x < WIDTH; ++x)
            if (picture.at(x, y) != FACE)
                covered.insert(y * WIDTH + x);
    return covered;
}

std::set<int32_t> tablePictures() {
    std::set<int32_t> pictures;
    for (const PanelRecord* table : {GROUND_PANEL, PLANE_PANEL})
        for (int32_t i = 0; table[i].slot != PANEL_TABLE_END; ++i)
            pictures.insert(table[i].picture);
    return pictures;
}

TEST(OrderSymbols, EveryPictureOfTheOrderTablesHasASymbolThatFillsPartOfTheButton) {
    for (int32_t entry : tablePictures()) {
        EXPECT_TRUE(hasOrderSymbol(entry)) << entry;
        const size_t covered = shape(symbolPicture(entry, 0)).size();
        // Enough to be seen at a glance, and never a filled block.
        EXPECT_GE(covered, 40u) << entry;
        EXPECT_LE(covered, static_cast<size_t>(WIDTH * HEIGHT / 2)) << entry;
    }
}

TEST(OrderSymbols, PicturesOfDifferentHintsDiffer) {
    // Records that share a hint give the same order and may share a look; all others must differ.
    std::map<int32_t, int32_t> hintOfPicture;
    for (const PanelRecord* table : {GROUND_PANEL, PLANE_PANEL})
        for (int32_t i = 0; table[i].slot != PANEL_TABLE_END; ++i)
            hintOfPicture[table[i].picture] = table[i].hint;
    std::map<std::set<int32_t>, int32_t> seen;
    for (const auto& [entry, hint] : hintOfPicture) {
        const auto [at, fresh] = seen.emplace(shape(symbolPicture(entry, 0)), entry);
        if (!fresh) {
            EXPECT_EQ(hintOfPicture[at->second], hint) << entry << " looks like " << at->second;
        }
    }
}

TEST(OrderSymbols, TheGreyedFrameKeepsTheShapeInTheDimInk) {
    for (int32_t entry : tablePictures()) {
        const SpritePicture greyed = symbolPicture(entry, 2);
        const std::set<int32_t> covered = shape(greyed);
        EXPECT_GE(covered.size(), 20u) << entry;
        for (int32_t at : covered)
            ASSERT_EQ(greyed.at(at % WIDTH, at / WIDTH), DIM) << entry;
    }
}

TEST(OrderSymbols, AnEntryWithoutASymbolIsLeftAlone) {
    // Entry 18 is the second frame of the spy button, 184 the spare after the last picture.
    for (int32_t entry : {18, 184}) {
        EXPECT_FALSE(hasOrderSymbol(entry));
        EXPECT_TRUE(shape(symbolPicture(entry, 0)).empty());
    }
}

} // namespace
