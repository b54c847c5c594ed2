// The loading screen: one row per present peer, centred as a block of 32-pixel rows, each with the
// player's name and a bar revealed in proportion to the peer's stage; the wait for the others ends
// when every other present peer is ready or has been silent for 10 s. Without its pictures the
// screen stays empty and the loading goes on.
#include "engine/bytes/byte_writer.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/view/load_screen/load_screen.h"
#include "game/view/screen/file_rect.h"
#include "game/view/view.h"
#include "platform/win32/win32.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/view/recording_draw_table.h"
#include "tests/support/temp_folder.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/loadscr_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

uint32_t g_now = 0;
DWORD fakeClock() {
    return g_now;
}

constexpr int32_t SCREEN_W = 640;
constexpr int32_t SCREEN_H = 480;
const LoadScreenLayoutSource LAYOUT{};
constexpr int32_t ROW_X = (SCREEN_W - LOADSCR_ROW_WIDTH) / 2;

struct PlayerEntry {
    std::string name; // written into the 32 name bytes, cut at 32 and not terminated then
    uint16_t colour;
};

std::vector<uint8_t> playerMap(const std::vector<PlayerEntry>& players) {
    ByteWriter out;
    out.writeI32(0);
    out.writeU32(0);
    for (int i = 0; i < MPLAY_START_PLAYERS; ++i) {
        char name[START_PLAYER_NAME_BYTES] = {};
        uint16_t colour = 0;
        uint32_t id = START_PLAYER_NO_ID;
        if (static_cast<size_t>(i) < players.size()) {
            std::copy_n(players[i].name.begin(), std::min<size_t>(players[i].name.size(), sizeof name), name);
            colour = players[i].colour;
            id = 0x100 + static_cast<uint32_t>(i);
        }
        out.writeBytes(name, sizeof name);
        out.writeU32(id);
        out.writeU8(0);
        out.writeU8(0);
        out.writeU16(colour);
    }
    return out.take();
}

class LoadScreenTest : public FileTest {
  protected:
    LoadScreenTest() {
        g_now = 50000;
        win32SetClock(fakeClock);
        screen_.attachToHost();
        resetNet();
    }
    ~LoadScreenTest() override {
        LoadScreen::close();
        resetNet();
        win32SetClock(nullptr);
    }

    static void resetNet() {
        netDrv.close();
        netDrv.presentMask = 0;
        netDrv.ownIndex = 0;
        for (NetPeer& peer : netDrv.peers)
            peer = NetPeer{};
        for (PeerSendState& state : netDrv.sendState)
            state = PeerSendState{};
        for (int32_t& player : Net::playerOfSlot)
            player = -1;
    }

    // Peers 0..n-1 present, peer 0 the own one, peer p playing player slot p.
    static void peers(int32_t n) {
        netDrv.presentMask = (1u << n) - 1;
        for (int32_t p = 0; p < n; ++p) {
            netDrv.peers[p].dpid = 0x100 + static_cast<uint32_t>(p);
            netDrv.peers[p].lastHeard = g_now;
            Net::playerOfSlot[p] = p;
        }
    }

    void writePictures() {
        ASSERT_TRUE(writeLoadScreenFile(path(LOAD_SCREEN_FILE)));
        mount();
    }
    // The game folder is indexed as it is when mounted.
    void mount() {
        unmountAll();
        EXPECT_NE(mountDirectory((root_ + "/").c_str(), ""), 0u);
    }

    // The sprite calls (slot 29) drawn at a point.
    std::vector<DrawCall> spritesAt(int32_t x, int32_t y) const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE7))
            if (call.arg(0) == x && call.arg(1) == y)
                found.push_back(call);
        return found;
    }

    WorkingFolder working_{root_};
    RecordingScreen screen_{SCREEN_W, SCREEN_H};
};

TEST_F(LoadScreenTest, TheBarShowsTheStageAndOnlyReadyAddsTheFinishedMark) {
    writePictures();
    netDrv.initSingle();
    LoadScreen::start();
    ASSERT_TRUE(LoadScreen::hasPictures());
    ASSERT_EQ(LoadScreen::rowCount(), 1);
    const LoadScreenRow& row = *LoadScreen::row(0);
    EXPECT_EQ(row.x, ROW_X);
    EXPECT_EQ(row.y, (SCREEN_H - 32) / 2);

    const int32_t barX = row.x + LAYOUT.barLeft;
    const int32_t barY = row.y + LAYOUT.barTop;
    const int32_t barSpan = LAYOUT.barRight - LAYOUT.barLeft;
    struct Case {
        int32_t stage;
        int32_t clipRight; // of the bar's sprite call
        bool mark;
    };
    const Case cases[] = {
        {1, barX + barSpan * 1 / 20, false},
        {10, barX + barSpan * 10 / 20, false},
        {20, barX + barSpan, false},
        {25, barX + barSpan, false},
        {LOAD_STAGE_READY, SCREEN_W - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        screen_.clear();
        LoadScreen::setStage(c.stage);
        EXPECT_EQ(LoadScreen::row(0)->shownStage, c.stage);
        const std::vector<DrawCall> bar = spritesAt(barX, barY);
        ASSERT_EQ(bar.size(), 1u);
        // Ready draws the whole bar on the screen's clip; the others reveal it from the left.
        EXPECT_EQ(bar[0].clip.left, c.stage == LOAD_STAGE_READY ? 0 : barX);
        EXPECT_EQ(bar[0].clip.right, c.clipRight);
        if (c.stage != LOAD_STAGE_READY) {
            EXPECT_EQ(bar[0].clip.bottom, row.y + LAYOUT.barBottom);
        }
        const size_t marks = spritesAt(row.x + LAYOUT.markX + 2, row.y + LAYOUT.markY + 2).size();
        EXPECT_EQ(marks, c.mark ? 1u : 0u);
        // The row's frame is presented.
        ASSERT_NE(screen_.last(SLOT_PRESENT_RECT), nullptr);
        EXPECT_EQ(screen_.last(SLOT_PRESENT_RECT)->arg(2), LOADSCR_FRAME_WIDTH);
    }
}

// The layout numbers come from the file: far-off ones are held to the range of interface files where
// they are read, so that centring the name and revealing the bar overflow nothing.
TEST_F(LoadScreenTest, FarOffLayoutNumbersAreHeldWhereTheyAreRead) {
    LoadScreenLayoutSource layout;
    layout.nameLeft = INT32_MIN;
    layout.nameRight = INT32_MAX;
    layout.nameY = INT32_MAX;
    layout.barLeft = INT32_MIN;
    layout.barRight = INT32_MAX;
    layout.barTop = -1;
    layout.barBottom = INT32_MAX;
    layout.markX = INT32_MAX;
    layout.markY = INT32_MAX;
    std::vector<std::vector<uint8_t>> records = loadScreenRecords();
    records[LOADSCR_LAYOUT] = loadScreenLayoutRecord(layout);
    writeFile(LOAD_SCREEN_FILE, writeRecordPack(records));
    mount();
    netDrv.initSingle();
    LoadScreen::start();
    ASSERT_TRUE(LoadScreen::hasPictures());
    const LoadScreenRow& row = *LoadScreen::row(0);
    // The bar starts where the held left edge puts it, 65535 pixels long: a twentieth of it ends left
    // of the screen, all of it reaches across.
    const struct {
        int32_t stage;
        size_t bars;
    } cases[] = {{1, 0}, {20, 1}, {LOAD_STAGE_READY, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        screen_.clear();
        LoadScreen::setStage(c.stage);
        EXPECT_EQ(spritesAt(row.x + FILE_COORD_MIN, row.y - 1).size(), c.bars);
    }
    EXPECT_EQ(spritesAt(row.x + FILE_COORD_MAX + 2, row.y + FILE_COORD_MAX + 2).size(), 1u);
}

TEST_F(LoadScreenTest, SinglePlayShowsLoadingAndTheWaitEndsAtOnce) {
    writePictures();
    netDrv.initSingle();
    LoadScreen::start();
    // The text is drawn glyph by glyph with the name ramp: "LOADING" has seven glyphs.
    const LoadScreenRow& row = *LoadScreen::row(0);
    const int32_t textY = row.y + LAYOUT.nameY;
    std::vector<int64_t> pens;
    for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE7))
        if (call.arg(1) == textY)
            pens.push_back(call.arg(0));
    const size_t glyphs = pens.size();
    // Centred on the name box: 7 glyphs of 6 pixels around its middle.
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens.front(), row.x + LAYOUT.nameLeft + (LAYOUT.nameRight - LAYOUT.nameLeft + 1) / 2 - 21);
    EXPECT_EQ(glyphs, 7u);
    EXPECT_TRUE(LoadScreen::waitForPeers());
    EXPECT_EQ(LoadScreen::rowCount(), 0);
    EXPECT_FALSE(LoadScreen::hasPictures());
}

TEST_F(LoadScreenTest, FourRowsAreCentredAsFourRowsOf32PixelsWhateverTheFrameHeight) {
    writePictures();
    writeFile("XCHNG/TOGAME/mplay_info",
              playerMap({{"Anna", 0xF800}, {"Bert", 0x07E0}, {"Cleo", 0x001F}, {"Dirk", 0xFFFF}}));
    peers(4);
    LoadScreen::start();
    ASSERT_EQ(LoadScreen::rowCount(), 4);
    const int32_t top = (SCREEN_H - 4 * 32) / 2;
    const char* names[] = {"Anna", "Bert", "Cleo", "Dirk"};
    const uint16_t colours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const LoadScreenRow& row = *LoadScreen::row(i);
        EXPECT_EQ(row.peer, i);
        EXPECT_EQ(row.x, ROW_X);
        EXPECT_EQ(row.y, top + i * LOADSCR_FRAME_HEIGHT); // the frame is 30 pixels high
        EXPECT_STREQ(row.name, names[i]);
        EXPECT_EQ(row.colour, colours[i]);
        EXPECT_EQ(spritesAt(row.x, row.y).size(), 1u); // the frame
    }
}

TEST_F(LoadScreenTest, RowNamesAreBoundedAndASlotBeyondTheMapOrAShortMapGivesNoName) {
    writePictures();
    const std::string longName(40, 'x');
    std::vector<uint8_t> map = playerMap({{longName, 0x1234}, {"Bert", 0x07E0}, {"Cleo", 0x001F}});
    writeFile("XCHNG/TOGAME/mplay_info", map);
    peers(3);
    Net::playerOfSlot[2] = 12; // no entry of the map
    LoadScreen::start();
    ASSERT_EQ(LoadScreen::rowCount(), 3);
    EXPECT_EQ(std::string(LoadScreen::row(0)->name), std::string(31, 'x'));
    EXPECT_STREQ(LoadScreen::row(1)->name, "Bert");
    EXPECT_STREQ(LoadScreen::row(2)->name, "");
    EXPECT_EQ(LoadScreen::row(2)->colour, 0);

    map.resize(MPLAY_INFO_BYTES - 1);
    writeFile("XCHNG/TOGAME/mplay_info", map);
    Net::playerOfSlot[2] = 2;
    LoadScreen::start();
    ASSERT_EQ(LoadScreen::rowCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_STREQ(LoadScreen::row(i)->name, "");
    EXPECT_TRUE(LoadScreen::hasPictures());
}

TEST_F(LoadScreenTest, APeerStillLoadingHoldsTheWaitUntilReadyOrSilentFor10Seconds) {
    struct Case {
        const char* what;
        uint8_t stage;
        uint32_t silentFor; // ms since the peer was last heard
        bool over;
    };
    const Case cases[] = {
        {"loading, just heard", 12, 0, false},
        {"loading, silent exactly 10 s", 12, 10000, false},
        {"loading, silent over 10 s", 12, 10001, true},
        {"ready", NET_STAGE_IN_GAME, 0, true},
    };
    writePictures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetNet();
        peers(2);
        LoadScreen::start();
        netDrv.peers[1].stage = c.stage;
        netDrv.peers[1].lastHeard = g_now - c.silentFor;
        EXPECT_EQ(LoadScreen::waitForPeers(), c.over);
        EXPECT_EQ(LoadScreen::rowCount(), c.over ? 0 : 2);
    }
}

TEST_F(LoadScreenTest, TheReadyAnnouncementIsRepeatedOnceASecondWhileWaiting) {
    writePictures();
    peers(2);
    LoadScreen::start();
    LoadScreen::setStage(LOAD_STAGE_FULL);
    netDrv.peers[1].stage = 3;
    g_now += 1000;
    netDrv.peers[1].lastHeard = g_now;
    EXPECT_FALSE(LoadScreen::waitForPeers());
    EXPECT_EQ(netDrv.peers[0].stage, LOAD_STAGE_FULL); // not yet: 1000 ms is not more than a second
    g_now += 1;
    EXPECT_FALSE(LoadScreen::waitForPeers());
    EXPECT_EQ(netDrv.peers[0].stage, LOAD_STAGE_READY); // the own row learns it through the loop-back
    const LoadScreenRow& own = *LoadScreen::row(0);
    EXPECT_FALSE(spritesAt(own.x + LAYOUT.markX + 2, own.y + LAYOUT.markY + 2).empty());
}

TEST_F(LoadScreenTest, AMissingOrDamagedPackLeavesTheScreenEmptyLogsOnceAndLoadingGoesOn) {
    std::vector<std::vector<uint8_t>> good = loadScreenRecords();
    std::vector<std::vector<uint8_t>> badFrame = good;
    badFrame[LOADSCR_ROW_FRAME].resize(5);
    std::vector<std::vector<uint8_t>> fewRecords = good;
    fewRecords.resize(LOADSCR_RECORDS - 1);
    std::vector<std::vector<uint8_t>> shortLayout = good;
    shortLayout[LOADSCR_LAYOUT].resize(LOADSCR_LAYOUT_BYTES - 1);
    std::vector<std::vector<uint8_t>> badFont = good;
    badFont[LOADSCR_FONT].resize(100);
    std::vector<uint8_t> truncated = writeRecordPack(good);
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes; // empty: no file
    };
    const Case cases[] = {
        {"missing", {}},
        {"truncated", truncated},
        {"frame not whole", writeRecordPack(badFrame)},
        {"records missing", writeRecordPack(fewRecords)},
        {"layout short", writeRecordPack(shortLayout)},
        {"font damaged", writeRecordPack(badFont)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path(LOAD_SCREEN_FILE).c_str());
        if (!c.bytes.empty())
            writeFile(LOAD_SCREEN_FILE, c.bytes);
        mount();
        resetNet();
        netDrv.initSingle();
        log_.clear();
        screen_.clear();
        LoadScreen::start();
        LoadScreen::setStage(7);
        LoadScreen::pump();
        EXPECT_FALSE(LoadScreen::hasPictures());
        EXPECT_EQ(LoadScreen::rowCount(), 1);
        EXPECT_EQ(screen_.count(SLOT_DRAW_SPRITE_RLE7), 0u);
        size_t mentions = 0;
        for (const std::string& line : log_.lines())
            mentions += line.find("loading screen: loadscr.dat") != std::string::npos ? 1 : 0;
        EXPECT_EQ(mentions, 1u);
        EXPECT_EQ(netDrv.peers[0].stage, 7); // the stages are still announced
        EXPECT_TRUE(LoadScreen::waitForPeers());
    }
}

TEST_F(LoadScreenTest, AnInactiveWindowSuspendsDrawingUntilItIsActiveAgain) {
    writePictures();
    netDrv.initSingle();
    LoadScreen::start();
    hostContext->window->active = 0;
    screen_.clear();
    LoadScreen::setStage(4);
    EXPECT_EQ(screen_.count(SLOT_DRAW_SPRITE_RLE7), 0u);
    EXPECT_EQ(LoadScreen::row(0)->shownStage, 0);
    hostContext->window->active = 1;
    LoadScreen::pump();
    EXPECT_GT(screen_.count(SLOT_DRAW_SPRITE_RLE7), 0u);
    EXPECT_EQ(LoadScreen::row(0)->shownStage, 4);
}

TEST(LoadScreenNameRamp, ThePlayerColourIsBrightenedAndShadedByEachRampColour) {
    uint16_t ramp[LOADSCR_RAMP_COLOURS] = {};
    ramp[0] = 0x0000; // black: no text colour
    ramp[1] = 0xFFFF; // white: s = 748
    ramp[2] = 0x8410; // mid grey: s = 128 + 128 + 128 = 384
    uint16_t out[LOADSCR_RAMP_COLOURS];
    loadScreenNameRamp(LOAD_SINGLE_COLOUR, ramp, out);
    // 0x6082: red 96, green 16, blue 16; x 2.5: 240, 40, 40.
    EXPECT_EQ(out[0], 0);
    // White: 240 x 748 x 0.002 = 359 -> 255, 40 x 1.496 = 59.84 -> 59.
    EXPECT_EQ(out[1], (31 << 11) | ((59 >> 2) << 5) | (59 >> 3));
    // Grey: 240 x 0.768 = 184.3 -> 184, 40 x 0.768 = 30.7 -> 30.
    EXPECT_EQ(out[2], ((184 >> 3) << 11) | ((30 >> 2) << 5) | (30 >> 3));
}

TEST(LoadScreenBar, TheBarIsRevealedInTwentiethsUpToAFullBar) {
    struct Case {
        int32_t stage;
        int32_t right;
    };
    for (const Case& c : {Case{0, 100}, Case{1, 110}, Case{19, 290}, Case{20, 300}, Case{100, 300}}) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(loadScreenBarRight(100, 300, c.stage), c.right);
    }
}

} // namespace
