// The capture-the-flags mode on the local screen: every flag of a group and its base queued at its cell
// and drawn through a recording draw table in the group's colour block or block 0, the holder's
// overlay, the animation phase, the blocks marked for redraw; the group under the pointer; and the
// panel's flag commands (the marker chat line and the list of a group's rewards).
#include "draw/sprite_frame.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/flow/support_entry.h"
#include "game/session/session.h"
#include "game/view/chat/chat_input.h"
#include "game/view/interface/interface_state.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/players.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "FlagsDrawTest: ";

namespace {

// The flag animation's files: the flag, the base, and per side 0..3 the own and the enemy overlay.
constexpr int32_t FILE_FLAG = 0;
constexpr int32_t FILE_BASE = 1;
constexpr int32_t FILES = 10;
constexpr int32_t ownOverlay(int32_t side) {
    return 2 + 2 * side;
}
constexpr int32_t enemyOverlay(int32_t side) {
    return 3 + 2 * side;
}
// Frames of each file; the flag's count sets the phase.
constexpr int32_t FLAG_FRAMES = 4;
constexpr int32_t OTHER_FRAMES = 3;
// The flag file's palette holds 13 colour blocks, as the start makes them from "user.pl".
constexpr int32_t COLOUR_BLOCKS = 13;
constexpr uint32_t SMALL_PALETTE_BYTES = 512;

constexpr int32_t MAP_WIDTH = 128;
constexpr int32_t MAP_HEIGHT = 64;
constexpr uint32_t LOCAL = 0;

// A frame of 16 x 8 pixels whose top-left corner lies at its point.
std::vector<uint8_t> makeFrame() {
    std::vector<uint8_t> bytes(SPRITE_HEADER_BYTES);
    writeSpriteFrameHeader(
        bytes.data(),
        {.offsetX = 0, .offsetY = 0, .width = 16, .height = 8, .encoding = SpriteEncoding::RLE7});
    for (int row = 0; row < 8; ++row) {
        const uint8_t run[] = {2, 0, 0x80 | 16, 1};
        bytes.insert(bytes.end(), std::begin(run), std::end(run));
    }
    return bytes;
}

// A file of the flag animation held by the test: its frames and its palette.
struct TestFile {
    AniFile file;
    std::vector<std::vector<uint8_t>> frameBytes;
    std::vector<const SpriteFrame*> frames;
    std::vector<uint8_t> palette;

    void make(int32_t frameCount, int32_t blocks) {
        frameBytes.assign(static_cast<size_t>(frameCount), makeFrame());
        frames.clear();
        for (const std::vector<uint8_t>& bytes : frameBytes)
            frames.push_back(reinterpret_cast<const SpriteFrame*>(bytes.data()));
        // A single palette, or the blocks and their colours as a coloured palette keeps them.
        palette.assign(blocks == 1 ? SMALL_PALETTE_BYTES : blocks * (SMALL_PALETTE_BYTES + 2), 0);
        file.frames = frames.data();
        file.frameCount = frameCount;
        file.palette = palette.data();
        file.paletteBytes = static_cast<uint32_t>(palette.size());
        file.drawSlot = SLOT_DRAW_SPRITE_RLE7_SORTED;
    }
    ~TestFile() {
        // The test owns the frames and the palette; the record must not free them.
        file.frames = nullptr;
        file.palette = nullptr;
    }
};

// The cell of flag f: side by side in the middle of the start view.
struct Cell {
    int16_t x;
    int16_t y;
};
constexpr Cell FLAG_CELLS[] = {{64, 32}, {70, 32}, {58, 30}, {64, 38}};

class FlagsDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_.attachToHost();
        session = SessionState{};
        ASSERT_TRUE(Screen::init());
        mapInfo.width = MAP_WIDTH;
        mapInfo.height = MAP_HEIGHT;
        clearMapLayers();
        ASSERT_TRUE(MapView::init());
        ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
        for (Player& player : players)
            player = Player{};
        Net::localPlayer = LOCAL;
        players[LOCAL].kind = PLAYER_HUMAN;
        players[LOCAL].side = 0;
        for (MisObject& point : g_misObjects)
            point = MisObject{};
        for (size_t f = 0; f < std::size(FLAG_CELLS); ++f)
            g_misObjects[f] = {FLAG_CELLS[f].x, FLAG_CELLS[f].y};

        for (int32_t k = 0; k < FILES; ++k) {
            files_[k].make(k == FILE_FLAG ? FLAG_FRAMES : OTHER_FRAMES, k == FILE_FLAG ? COLOUR_BLOCKS : 1);
            animation_.files[k] = &files_[k].file;
        }
        animation_.fileCount = FILES;
        mode_.flagAnimation = &animation_;
        // Flags 0 and 1 form group 0, flag 2 group 1; flag 3 is in no group.
        mode_.groupCount = 2;
        mode_.groups[0].flagMask = 0b011;
        mode_.groups[1].flagMask = 0b100;
        mode_.groupOfFlag[0] = 0;
        mode_.groupOfFlag[1] = 0;
        mode_.groupOfFlag[2] = 1;
        screen_.clear();
    }
    void TearDown() override {
        FList::free();
        MapView::done();
        for (MisObject& point : g_misObjects)
            point = MisObject{};
        for (Player& player : players)
            player = Player{};
        mapInfo.width = 0;
        mapInfo.height = 0;
        session = SessionState{};
        ASSERT_TRUE(Screen::init());
    }

    // Where a flag's cell stands in the view: the middle of the cell, projected.
    static std::array<int32_t, 2> viewPoint(Cell cell) {
        const int32_t px = cell.x * 32 + 16;
        const int32_t py = cell.y * 32 + 16;
        return {px - py - MapView::originX(), (px + py) / 2 - MapView::originY()};
    }

    // The game-mode items queued, as (id, x, y, row, layers, phase).
    struct Item {
        int32_t id, x, y, row, layers, phase;
        bool operator==(const Item&) const = default;
    };
    static std::vector<Item> queuedItems() {
        std::vector<Item> items;
        for (int32_t bucket = 0; bucket < FLIST_BUCKET_COUNT; ++bucket)
            for (const FListItem* item = FList::bucketHead(bucket); item != nullptr; item = item->next)
                if ((item->flags & FLIST_GAME_ITEM) != 0)
                    items.push_back(
                        {item->id, item->x, item->y, item->row, item->flags & FLIST_LAYER_BITS, item->extra});
        return items;
    }

    // A picture drawn: which file (by its frames), which frame, the colour block, and where.
    struct Drawn {
        int32_t file;
        int32_t frame;
        int32_t block; // -1: a palette of no block of the file
        int64_t x, y;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> drawn() const {
        std::vector<Drawn> pictures;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE7_SORTED)) {
            const auto* sprite = call.pointer<SpriteFrame>(4);
            const auto* palette = call.pointer<uint8_t>(3);
            Drawn picture{-1, -1, -1, call.arg(0), call.arg(1)};
            for (int32_t k = 0; k < FILES; ++k)
                for (size_t frame = 0; frame < files_[k].frames.size(); ++frame)
                    if (files_[k].frames[frame] == sprite) {
                        picture.file = k;
                        picture.frame = static_cast<int32_t>(frame);
                        const uint8_t* first = files_[k].palette.data();
                        const ptrdiff_t offset = palette - first;
                        if (offset >= 0 && offset % SMALL_PALETTE_BYTES == 0)
                            picture.block = static_cast<int32_t>(offset / SMALL_PALETTE_BYTES);
                    }
            pictures.push_back(picture);
        }
        return pictures;
    }

    // One redraw of the view's queue: the mode queues its items, the passes draw them.
    void drawView() {
        mode_.invalidateView();
        screen_.clear();
        FList::drawFirstLayer();
        FList::drawLayers();
    }

    // The pictures drawn for flag f (its flag and overlay, not its base).
    std::vector<Drawn> drawnAtFlag(int32_t f) const {
        const auto [x, y] = viewPoint(FLAG_CELLS[f]);
        std::vector<Drawn> pictures;
        for (const Drawn& picture : drawn())
            if (picture.x == x && picture.y == y && picture.file != FILE_BASE)
                pictures.push_back(picture);
        return pictures;
    }

    RecordingScreen screen_{1024, 768};
    std::array<TestFile, FILES> files_;
    AnimatDesc animation_{"flagtest"};
    CGameFlags mode_;
};

TEST_F(FlagsDrawTest, EveryFlagOfAGroupQueuesItsBaseOnTheGroundAndItsFlagAmongTheUnits) {
    session.tickCount = 6; // phase 6 mod 4
    mode_.invalidateView();
    std::vector<Item> items = queuedItems();
    std::vector<Item> expected;
    for (int32_t f : {0, 1, 2}) {
        const auto [x, y] = viewPoint(FLAG_CELLS[f]);
        expected.push_back({f, x, y, y, 1 << FLIST_LAYER_TANK, 2});
        expected.push_back({64 + f, x, y, y, 1 << FLIST_LAYER_LAY, 2});
    }
    auto byId = [](const Item& a, const Item& b) { return a.id < b.id; };
    std::sort(items.begin(), items.end(), byId);
    std::sort(expected.begin(), expected.end(), byId);
    EXPECT_EQ(items, expected);
}

TEST_F(FlagsDrawTest, NothingIsQueuedWithoutAFlagAnimationOrForAFlagOffTheMap) {
    g_misObjects[1] = MisObject{}; // an unset point: the flag stands nowhere
    mode_.invalidateView();
    for (const Item& item : queuedItems())
        EXPECT_NE(item.id % 64, 1) << item.id;
    EXPECT_EQ(queuedItems().size(), 4u);
    FList::free();
    ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
    mode_.flagAnimation = nullptr;
    mode_.invalidateView();
    EXPECT_TRUE(queuedItems().empty());
}

TEST_F(FlagsDrawTest, FlagsFarOutsideTheViewAreNotQueued) {
    g_misObjects[0] = {2, 60}; // the map's far left corner, thousands of pixels away
    mode_.invalidateView();
    for (const Item& item : queuedItems())
        EXPECT_NE(item.id % 64, 0) << item.id;
}

TEST_F(FlagsDrawTest, FlagDrawsInItsGroupsColourBlockWhileTheLocalSideMayCaptureItElseBlockZero) {
    struct Case {
        const char* name;
        uint8_t localSide;
        uint32_t allowed0; // the sides that may capture group 0
        uint32_t allowed1;
        int32_t block0; // the blocks flags 0 and 2 draw in
        int32_t block2;
    };
    const Case cases[] = {
        {"every side may", 0, 15, 15, 1, 2},
        {"side 0 may not capture group 0", 0, 14, 15, 0, 2},
        {"side 2 may capture only group 1", 2, 3, 4, 0, 2},
        {"nobody may any more", 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        players[LOCAL].side = c.localSide;
        mode_.groups[0].allowedSides = c.allowed0;
        mode_.groups[1].allowedSides = c.allowed1;
        drawView();
        const std::vector<Drawn> flag0 = drawnAtFlag(0);
        const std::vector<Drawn> flag2 = drawnAtFlag(2);
        ASSERT_EQ(flag0.size(), 1u);
        ASSERT_EQ(flag2.size(), 1u);
        EXPECT_EQ(flag0[0].file, FILE_FLAG);
        EXPECT_EQ(flag0[0].block, c.block0);
        EXPECT_EQ(flag2[0].block, c.block2);
    }
}

TEST_F(FlagsDrawTest, AHeldFlagCarriesTheOwnOverlayForTheLocalSideAndTheEnemyOverlayOtherwise) {
    struct Case {
        const char* name;
        uint8_t localSide;
        int32_t holder;  // of flag 0
        int32_t overlay; // -1: none
    };
    const Case cases[] = {
        {"nobody holds it", 0, -1, -1},
        {"the local side holds it", 0, 0, ownOverlay(0)},
        {"side 1 holds it", 0, 1, enemyOverlay(1)},
        {"side 3 holds it", 0, 3, enemyOverlay(3)},
        {"local side 2 holds it", 2, 2, ownOverlay(2)},
        {"side 0 holds it, seen by side 2", 2, 0, enemyOverlay(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        players[LOCAL].side = c.localSide;
        mode_.sideOfFlag[0] = c.holder;
        drawView();
        const std::vector<Drawn> pictures = drawnAtFlag(0);
        ASSERT_EQ(pictures.size(), c.overlay < 0 ? 1u : 2u);
        EXPECT_EQ(pictures[0].file, FILE_FLAG); // the overlay comes over the flag
        if (c.overlay >= 0) {
            EXPECT_EQ(pictures[1].file, c.overlay);
            EXPECT_EQ(pictures[1].block, 0);
        }
        // The other flags are nobody's.
        EXPECT_EQ(drawnAtFlag(1).size(), 1u);
    }
}

TEST_F(FlagsDrawTest, BasesDrawBeforeEveryFlagAndAllRunThePhaseOfTheTick) {
    session.tickCount = 7; // flag frame 3; the three-frame files wrap to 0
    mode_.sideOfFlag[1] = 1;
    drawView();
    const std::vector<Drawn> pictures = drawn();
    ASSERT_EQ(pictures.size(), 7u); // three bases, three flags, one overlay
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pictures[i].file, FILE_BASE) << i;
        EXPECT_EQ(pictures[i].frame, 0) << i;
    }
    for (size_t i = 3; i < pictures.size(); ++i) {
        EXPECT_NE(pictures[i].file, FILE_BASE) << i;
        EXPECT_EQ(pictures[i].frame, pictures[i].file == FILE_FLAG ? 3 : 0) << i;
    }
    session.tickCount = 9;
    drawView();
    for (const Drawn& picture : drawn())
        EXPECT_EQ(picture.frame, picture.file == FILE_FLAG ? 1 : 1 % OTHER_FRAMES);
}

TEST_F(FlagsDrawTest, QueuedFlagsMarkTheirBlocksForThisFrameAndTheNext) {
    Screen::screenGrid().clear();
    Screen::screenGrid().setSize(1024 >> BLOCK_WIDTH_SHIFT, 768 >> BLOCK_HEIGHT_SHIFT);
    mode_.invalidateView();
    const BlockSnapshot blocks = BlockSnapshot::of(Screen::screenGrid());
    for (int32_t f : {0, 1, 2}) {
        const auto [x, y] = viewPoint(FLAG_CELLS[f]);
        // Each frame is 16 x 8 pixels from the point.
        EXPECT_EQ(blocks.at(x >> BLOCK_WIDTH_SHIFT, y >> BLOCK_HEIGHT_SHIFT) & 0x58, 0x58) << f;
    }
    const auto [x3, y3] = viewPoint(FLAG_CELLS[3]);
    EXPECT_EQ(blocks.at(x3 >> BLOCK_WIDTH_SHIFT, y3 >> BLOCK_HEIGHT_SHIFT), 0);
}

// flagAt: the last group with a flag at octagonal distance below 5 of the cell.
TEST_F(FlagsDrawTest, PointerIsOnTheLastGroupWithAFlagWithinFourCells) {
    // Group 2 holds flag 3 at (64, 38), six rows below flag 0 of group 0.
    mode_.groupCount = 3;
    mode_.groups[2].flagMask = 0b1000;
    struct Case {
        int32_t x, y;
        int32_t group;
    };
    const Case cases[] = {
        {64, 32, 0}, {54, 30, 1},  {53, 30, -1}, // 4 and 5 columns from flag 2
        {55, 27, 1}, {55, 26, -1},               // 3 + 3/2 and 4 + 3/2
        {64, 35, 2},                             // 3 from flag 0 and from flag 3: the later group
        {64, 42, 2}, {64, 43, -1}, {1, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mode_.flagAt(c.x, c.y), c.group) << c.x << "," << c.y;
        EXPECT_EQ(mode_.hoveredGroup, c.group) << c.x << "," << c.y;
    }
}

TEST_F(FlagsDrawTest, PointerFindsAGroupByItsMaskEvenBeforeItsFlagsAreBound) {
    mode_.groupOfFlag[2] = -1;
    EXPECT_EQ(mode_.flagAt(58, 30), 1);
    mode_.groupCount = 1; // group 1 no longer exists
    EXPECT_EQ(mode_.flagAt(58, 30), -1);
}

// The panel's flag commands and what they send or list.
class FlagCommandTest : public FlagsDrawTest {
  protected:
    void SetUp() override {
        FlagsDrawTest::SetUp();
        // The local player 0 and player 1 on side 0, player 2 on side 1; each in its own peer slot.
        players[LOCAL].nation = 2;
        players[1].kind = PLAYER_HUMAN;
        players[1].side = 0;
        players[2].kind = PLAYER_HUMAN;
        players[2].side = 1;
        for (int32_t& slot : Net::slotOfPlayer)
            slot = -1;
        for (uint32_t p = 0; p < 3; ++p)
            Net::slotOfPlayer[p] = static_cast<int32_t>(p);
        netDrv.privateOut.clear();
        netDrv.presentMask = 0b111;
        netDrv.ownIndex = 0;
        for (uint32_t id = 0; id < texts_.size(); ++id) {
            texts_[id] = "text " + std::to_string(id);
            textPointers_[id] = texts_[id].c_str();
        }
        gameTexts = textPointers_.data();
        gameTextCount = static_cast<uint32_t>(textPointers_.size());
        messageLog.queue.clear();
        InterfaceState::setModifierKeys(0);
    }
    void TearDown() override {
        InterfaceState::setModifierKeys(0);
        messageLog.queue.clear();
        gameTexts = nullptr;
        gameTextCount = 0;
        netDrv.privateOut.clear();
        netDrv.presentMask = 0;
        for (int32_t& slot : Net::slotOfPlayer)
            slot = -1;
        FlagsDrawTest::TearDown();
    }

    // The chat lines handed to the driver: (addressed peers, x, y, text).
    struct Sent {
        uint32_t peers;
        uint16_t x, y;
        std::string text;
        bool operator==(const Sent&) const = default;
    };
    static std::vector<Sent> sent() {
        std::vector<Sent> lines;
        for (const PrivateOut& message : netDrv.privateOut) {
            const std::vector<uint8_t>& d = message.data;
            if (d.size() < 6 || d[0] != Net::PRIVATE_CHAT)
                continue;
            lines.push_back({message.pendingMask, static_cast<uint16_t>(d[1] | d[2] << 8),
                             static_cast<uint16_t>(d[3] | d[4] << 8),
                             std::string(d.begin() + 5, d.end() - 1)});
        }
        return lines;
    }

    // The message log's lines as (text, value 2, text of value 3).
    struct Line {
        std::string text;
        uint32_t value2;
        std::string name;
        bool operator==(const Line&) const = default;
    };
    static std::vector<Line> logged() {
        std::vector<Line> lines;
        for (const MessageRecord& record : messageLog.queue) {
            const char* name = MessageLog::textOfValue(record.values[3]);
            lines.push_back({record.text, record.values[2], name != nullptr ? name : ""});
        }
        return lines;
    }

    std::array<std::string, 130> texts_;
    std::array<const char*, 130> textPointers_{};
};

TEST_F(FlagCommandTest, CtrlPressWithTheChatClosedSendsAMarkerToTheOwnSide) {
    InterfaceState::setModifierKeys(MODIFIER_CTRL);
    mode_.panelFlagCommand(1, 40, 21);
    // Peers 0 and 1 play side 0; player 2 on side 1 gets nothing.
    EXPECT_EQ(sent(), (std::vector<Sent>{{0b011, 40, 21, "!"}}));
}

TEST_F(FlagCommandTest, OnlyACtrlOrAltLeftPressDoesAnything) {
    mode_.hoveredGroup = 0;
    for (const uint8_t keys : {uint8_t{0}, MODIFIER_SHIFT}) {
        InterfaceState::setModifierKeys(keys);
        mode_.panelFlagCommand(1, 40, 21);
    }
    InterfaceState::setModifierKeys(MODIFIER_CTRL | MODIFIER_ALT);
    mode_.panelFlagCommand(2, 40, 21); // the right press
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(messageLog.queue.empty());
}

TEST_F(FlagCommandTest, CtrlPressWithAChatLineOpenLeavesTheMarkerToTheLine) {
    ChatInput::open(0);
    ASSERT_TRUE(ChatInput::isOpen());
    InterfaceState::setModifierKeys(MODIFIER_CTRL);
    mode_.panelFlagCommand(1, 40, 21);
    EXPECT_TRUE(sent().empty());
    closeChatInput();
}

TEST_F(FlagCommandTest, AltPressListsWhatTheHoveredGroupBringsTheLocalPlayersNation) {
    UnitDesc tank("tank");
    std::strcpy(tank.displayName, "Tank");
    UnitDesc rifleman("rifleman");
    std::strcpy(rifleman.displayName, "Rifleman");
    UnitDesc crewman("crewman");
    std::strcpy(crewman.displayName, "Crewman");
    UnitDesc lorry("lorry");
    std::strcpy(lorry.displayName, "Lorry");
    // Nation 2's first call: two tanks with crews, a lorry with two riflemen aboard; its second: one
    // more tank. Nation 0's call brings lorries that are not the local player's.
    SupportEntry first;
    SupportUnitLine tankLine;
    tankLine.desc = &tank;
    tankLine.crew = {SupportMember{.desc = &crewman}, SupportMember{.desc = &crewman}};
    first.lines = {tankLine, tankLine};
    SupportUnitLine lorryLine;
    lorryLine.desc = &lorry;
    lorryLine.passengers = {SupportMember{.desc = &rifleman}, SupportMember{.desc = &rifleman}};
    first.lines.push_back(lorryLine);
    SupportEntry second;
    second.lines = {tankLine};
    SupportEntry otherNation;
    otherNation.lines = {lorryLine, lorryLine};
    FlagGroup& group = mode_.groups[1];
    group.supportCount = 2;
    group.support[0][2] = &first;
    group.support[1][2] = &second;
    group.support[0][0] = &otherNation;
    // Planes: 2 + 3 into plane group 1, 4 into group 3; the allowance is not listed.
    group.planeCount = 3;
    group.planes[0] = {1, 2};
    group.planes[1] = {1, 3};
    group.planes[2] = {3, 4};
    group.allowanceCount = 1;
    group.allowance[0] = {0, 9};

    mode_.hoveredGroup = 1;
    InterfaceState::setModifierKeys(MODIFIER_ALT);
    mode_.panelFlagCommand(1, 58, 30);
    const std::vector<Line> expected = {
        {"text 118", 0, ""}, {"text 119", 3, "Tank"}, {"text 119", 1, "Lorry"}, {"text 119", 2, "Rifleman"},
        {"text 120", 0, ""}, {"text 122", 5, ""},     {"text 124", 4, ""},
    };
    EXPECT_EQ(logged(), expected);
    for (const MessageRecord& record : messageLog.queue)
        EXPECT_EQ(record.values[1], LOCAL);
    EXPECT_TRUE(sent().empty());
}

TEST_F(FlagCommandTest, AltPressWithoutAHoveredGroupListsNothing) {
    InterfaceState::setModifierKeys(MODIFIER_ALT);
    mode_.hoveredGroup = -1;
    mode_.panelFlagCommand(1, 1, 1);
    mode_.hoveredGroup = 5; // beyond the groups made
    mode_.panelFlagCommand(1, 1, 1);
    EXPECT_TRUE(messageLog.queue.empty());
}

} // namespace
