// The game mode's marks on the panel's minimap and on the overview map: in the capture-the-flags mode a
// cross per flag of a group in the group's flag colour or flag colour 0, framed for the hovered group,
// for a flag of the local side and for one of another side; unbound flags and the single mode draw none.
// The colours come from a "user.pl" of the tools' writer.
#include "engine/file/file.h"
#include "engine/palette/palette.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/view/map_view/map_view.h"
#include "game/view/overview_map/overview_map.h"
#include "game/view/panel/minimap.h"
#include "game/view/panel/panel.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/players.h"
#include "tests/game/flow/quiet_game.h"
#include "tests/game/view/screen_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/overview_files.h"
#include "tools/sprite/user_palette_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "GameModeMarksTest: ";

namespace {

constexpr uint16_t SENTINEL = 0xFFFF;
// The user colours: every entry its own value, none the sentinel.
constexpr uint16_t colourOfEntry(int32_t entry) {
    return static_cast<uint16_t>(0x1000 + entry);
}
constexpr int32_t FLAG_COLOUR_FIRST = 128; // "user.pl" byte 256
constexpr uint16_t HOVERED = colourOfEntry(62);
constexpr uint16_t OWN = colourOfEntry(2);
constexpr uint16_t ENEMY = colourOfEntry(6);
constexpr uint16_t flagColour(int32_t k) {
    return colourOfEntry(FLAG_COLOUR_FIRST + k);
}

// The pixels of a mark around its point (dx, dy): the cross, the 5-pixel frame, and what lies between.
const std::vector<std::pair<int32_t, int32_t>> CROSS = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
const std::vector<std::pair<int32_t, int32_t>> FRAME = [] {
    std::vector<std::pair<int32_t, int32_t>> ring;
    for (int32_t d = -2; d <= 2; ++d) {
        ring.push_back({d, -2});
        ring.push_back({d, 2});
        if (d != -2 && d != 2) {
            ring.push_back({-2, d});
            ring.push_back({2, d});
        }
    }
    return ring;
}();
const std::vector<std::pair<int32_t, int32_t>> BETWEEN = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// A screen, a "user.pl" of numbered colours loaded into the interface table, and a flags mode whose
// local player 0 plays side 0 beside player 1 of side 1.
class MarksFixture : public ScreenFixture {
  protected:
    MarksFixture() : working_(folder_.path()) {}

    void SetUp() override {
        ScreenFixture::SetUp();
        UserColours colours{};
        for (size_t i = 0; i < colours.size(); ++i)
            colours[i] = colourOfEntry(static_cast<int32_t>(i));
        const std::vector<uint8_t> bytes = writeUserPalette(colours);
        std::ofstream(folder_.file("user.pl"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_NE(mountDirectory((folder_.path() + "/").c_str(), ""), 0u);
        setPictureColourScale(1.0f);
        setPaletteSources({});
        ASSERT_TRUE(loadUserPalette());
        ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
        ASSERT_EQ(*userPalette(FLAG_COLOUR_FIRST + 1), flagColour(1));

        for (Player& player : players)
            player = Player{};
        Net::localPlayer = 0;
        players[0].kind = PLAYER_HUMAN;
        players[0].side = 0;
        players[1].kind = PLAYER_HUMAN;
        players[1].side = 1;
        playerSideBit[0] = 1; // the local side sees the cells that say so
        for (MisObject& point : g_misObjects)
            point = MisObject{};
        mode_ = std::make_unique<CGameFlags>();
    }
    void TearDown() override {
        mode_.reset();
        for (MisObject& point : g_misObjects)
            point = MisObject{};
        for (Player& player : players)
            player = Player{};
        playerSideBit[0] = 0;
        freePalettes();
        resetUserPalette();
        unmountAll();
        mapInfo.width = 0;
        mapInfo.height = 0;
        ScreenFixture::TearDown();
    }

    // Flag f at a cell, bound to a group that may be captured by every side.
    void placeFlag(int32_t f, int16_t x, int16_t y, int32_t group) {
        g_misObjects[f] = {x, y};
        mode_->groupCount = std::max(mode_->groupCount, group + 1);
        mode_->groups[group].flagMask |= 1u << f;
        mode_->groupOfFlag[f] = group;
    }

    TempFolder folder_;
    WorkingFolder working_;
    std::unique_ptr<CGameFlags> mode_;
};

// What the cases vary: who may capture the group, who holds the flag, which group is hovered.
struct MarkCase {
    const char* name;
    uint32_t allowedSides;
    int32_t holder;
    int32_t hovered;
    uint16_t cross;
    uint16_t frame; // SENTINEL: no frame
};
// Flag 0 of group 2 in every case; the local side is side 0.
const MarkCase MARK_CASES[] = {
    {"nobody holds it", 15, -1, -1, flagColour(3), SENTINEL},
    {"the local side may no longer capture it", 14, -1, -1, flagColour(0), SENTINEL},
    {"the local side holds it", 15, 0, -1, flagColour(3), OWN},
    {"another side holds it", 15, 1, -1, flagColour(3), ENEMY},
    {"another side holds it after capturing it", 13, 1, -1, flagColour(3), ENEMY},
    {"the group is hovered", 15, -1, 2, flagColour(3), HOVERED},
    {"the group is hovered while held", 14, 1, 2, flagColour(0), HOVERED},
    {"another group is hovered", 15, 0, 1, flagColour(3), OWN},
};

class PanelMarksTest : public MarksFixture {
  protected:
    static constexpr int32_t ORIGIN_X = 512;
    static constexpr int32_t ORIGIN_Y = 20;

    void SetUp() override {
        MarksFixture::SetUp();
        ASSERT_TRUE(window_.create(WINDOW_ID_PANEL, {0, 560, 1023, 767}, LAYER_PANEL, -1, 0));
        mapInfo.width = 128;
        mapInfo.height = 128;
        clearMapLayers();
        for (int32_t cy = 0; cy < 128; ++cy)
            for (int32_t cx = 0; cx < 128; ++cx)
                mapGrid.cellVisibility[cellIndex(cx, cy)] = 0xFF;
        for (uint16_t& pixel : mapGrid.miniMapPixels)
            pixel = SENTINEL;
        ASSERT_TRUE(MapView::init());
        // The view frame far off the flags.
        MapView::setCamera(-4000, 4000);
        (void)MapView::applyCamera();
        theMinimap().place(ORIGIN_X, ORIGIN_Y);
        window_.addControl(theMinimap(), PANEL_MINIMAP_GROUP, PANEL_MINIMAP_LAYER, 0);
    }
    void TearDown() override {
        if (theMinimap().owner != nullptr)
            window_.detachControl(theMinimap());
        window_.destroy();
        MapView::done();
        MarksFixture::TearDown();
    }

    void drawMinimap() {
        for (int32_t i = 0; i < window_.width() * window_.height(); ++i)
            window_.pixels[i] = SENTINEL;
        window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
        theMinimap().draw();
    }
    uint16_t pixelAt(int32_t mx, int32_t my) const {
        return window_.pixels[(ORIGIN_Y + my) * window_.target.pitch + ORIGIN_X + mx];
    }
    // The colours at the offsets from a minimap point.
    std::vector<uint16_t> around(std::pair<int32_t, int32_t> at,
                                 const std::vector<std::pair<int32_t, int32_t>>& offsets) const {
        std::vector<uint16_t> colours;
        for (const auto& [dx, dy] : offsets)
            colours.push_back(pixelAt(at.first + dx, at.second + dy));
        return colours;
    }

    Window window_;
};

TEST_F(PanelMarksTest, CrossColourAndFrameFollowTheGroupTheHolderAndThePointer) {
    // Cell (40, 20) lies at minimap pixel (20, 30).
    placeFlag(0, 40, 20, 2);
    for (const MarkCase& c : MARK_CASES) {
        SCOPED_TRACE(c.name);
        mode_->groups[2].allowedSides = c.allowedSides;
        mode_->sideOfFlag[0] = c.holder;
        mode_->hoveredGroup = c.hovered;
        drawMinimap();
        EXPECT_EQ(around({20, 30}, CROSS), std::vector<uint16_t>(CROSS.size(), c.cross));
        EXPECT_EQ(around({20, 30}, FRAME), std::vector<uint16_t>(FRAME.size(), c.frame));
        EXPECT_EQ(around({20, 30}, BETWEEN), std::vector<uint16_t>(BETWEEN.size(), SENTINEL));
    }
}

TEST_F(PanelMarksTest, EveryBoundFlagHasItsMarkAndNoOtherFlagDoes) {
    placeFlag(0, 40, 20, 0);
    placeFlag(1, 60, 60, 1);    // at minimap pixel (0, 60)
    g_misObjects[2] = {80, 30}; // a mission object in no group
    placeFlag(3, 90, 90, 1);
    g_misObjects[3] = MisObject{}; // bound, but standing nowhere
    drawMinimap();
    EXPECT_EQ(around({20, 30}, CROSS), std::vector<uint16_t>(CROSS.size(), flagColour(1)));
    EXPECT_EQ(around({0, 60}, CROSS), std::vector<uint16_t>(CROSS.size(), flagColour(2)));
    int32_t flagPixels = 0;
    for (int32_t my = 0; my < 150; ++my)
        for (int32_t mx = -140; mx < 140; ++mx)
            if (pixelAt(mx, my) >= flagColour(0) && pixelAt(mx, my) <= flagColour(12))
                ++flagPixels;
    EXPECT_EQ(flagPixels, 2 * static_cast<int32_t>(CROSS.size()));
}

TEST_F(PanelMarksTest, CrossesFollowTheScaleOfALargerMap) {
    // A 256-cell map shows two cells a step: cell (80, 40) at (20, 60).
    window_.detachControl(theMinimap());
    mapInfo.width = 256;
    mapInfo.height = 256;
    theMinimap().place(ORIGIN_X, ORIGIN_Y);
    window_.addControl(theMinimap(), PANEL_MINIMAP_GROUP, PANEL_MINIMAP_LAYER, 0);
    ASSERT_EQ(theMinimap().scale, 2);
    placeFlag(0, 80, 40, 0);
    drawMinimap();
    EXPECT_EQ(around({20, 30}, CROSS), std::vector<uint16_t>(CROSS.size(), flagColour(1)));
}

TEST_F(PanelMarksTest, TheSingleModeDrawsNoMarks) {
    placeFlag(0, 40, 20, 0);
    mode_.reset();
    QuietGame single;
    drawMinimap();
    EXPECT_EQ(around({20, 30}, CROSS), std::vector<uint16_t>(CROSS.size(), SENTINEL));
}

TEST_F(PanelMarksTest, MovingThePointerOntoAnotherGroupRedrawsTheMinimap) {
    placeFlag(0, 40, 20, 0);
    placeFlag(1, 60, 60, 1);
    // A block inside the diamond, below the origin.
    const int32_t column = (window_.left + ORIGIN_X) >> 4;
    const int32_t row = (window_.top + ORIGIN_Y + 60) >> 3;
    auto redrawn = [column, row] {
        return (Screen::interfaceGrid().cell(column, row) & INTERFACE_REDRAW) != 0;
    };
    struct Step {
        int32_t x, y;
        int32_t group;
        bool redrawn;
    };
    const Step steps[] = {
        {40, 22, 0, true},   // onto group 0
        {41, 21, 0, false},  // still group 0
        {60, 58, 1, true},   // onto group 1
        {10, 10, -1, true},  // off every group
        {11, 10, -1, false}, // still off
    };
    for (const Step& step : steps) {
        Screen::interfaceGrid().clear();
        EXPECT_EQ(mode_->flagAt(step.x, step.y), step.group) << step.x << "," << step.y;
        EXPECT_EQ(redrawn(), step.redrawn) << step.x << "," << step.y;
    }
}

class OverviewMarksTest : public MarksFixture {
  protected:
    // On a 1024 x 768 screen with a 64-cell map, pixel (432, 332) shows the middle of cell (20, 30).
    static constexpr int32_t POINT_X = 432;
    static constexpr int32_t POINT_Y = 332;

    void SetUp() override {
        MarksFixture::SetUp();
        mapInfo.width = 64;
        mapInfo.height = 64;
        clearMapLayers();
        for (int32_t cy = 0; cy < 64; ++cy)
            for (int32_t cx = 0; cx < 64; ++cx)
                mapGrid.cellVisibility[cellIndex(cx, cy)] = 0xFF;
        ASSERT_TRUE(MapView::init());
        OverviewPictureFile picture;
        picture.width = 1024;
        picture.height = 512;
        picture.pixels.assign(size_t{1024} * 512 * OVERVIEW_FILE_PIXEL_BYTES, 0xFF);
        std::string error;
        ASSERT_TRUE(writeMisMini1024(folder_.path(), picture, ExchangeCut::whole(), error)) << error;
        OverviewMap::load();
        OverviewMap::show();
        ASSERT_TRUE(OverviewMap::window().isOpen);
    }
    void TearDown() override {
        OverviewMap::unload();
        MapView::done();
        MarksFixture::TearDown();
    }

    static void drawOverview() {
        OverviewMapWindow& w = OverviewMap::window();
        for (int32_t i = 0; i < w.width() * w.height(); ++i)
            w.pixels[i] = SENTINEL;
        w.setClip(w.left, w.top, w.right, w.bottom);
        w.drawContents();
    }
    static std::vector<uint16_t> around(const std::vector<std::pair<int32_t, int32_t>>& offsets) {
        const OverviewMapWindow& w = OverviewMap::window();
        std::vector<uint16_t> colours;
        for (const auto& [dx, dy] : offsets)
            colours.push_back(w.pixels[(POINT_Y + dy) * w.target.pitch + POINT_X + dx]);
        return colours;
    }
};

TEST_F(OverviewMarksTest, CrossColourAndFrameFollowTheGroupTheHolderAndThePointer) {
    placeFlag(0, 20, 30, 2);
    for (const MarkCase& c : MARK_CASES) {
        SCOPED_TRACE(c.name);
        mode_->groups[2].allowedSides = c.allowedSides;
        mode_->sideOfFlag[0] = c.holder;
        mode_->hoveredGroup = c.hovered;
        drawOverview();
        EXPECT_EQ(around(CROSS), std::vector<uint16_t>(CROSS.size(), c.cross));
        // Without a frame the white picture shows through.
        EXPECT_EQ(around(FRAME), std::vector<uint16_t>(FRAME.size(), c.frame));
        EXPECT_EQ(around(BETWEEN), std::vector<uint16_t>(BETWEEN.size(), SENTINEL));
    }
}

} // namespace
