// The waves on a loaded map: what "misc\waves" sets and how a bad file fails, which cells take a
// wave and where the waves of the view's random points lie.
#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/waves.h"
#include "tests/game/world/map/map_effects_fixture.h"
#include "tools/desc/weather_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Start state for localRandom in spawnOverMap and for the model in modelWaves. Both must begin
// from the same number, or the expected and the placed waves come from different draws.
constexpr uint32_t LOCAL_START = 0x13579BDFu;
// These three numbers serve both as index into waves.grounds and as the ground kind stored in a
// cell's flags, so they must match the order of the ground type names the fixture loads.
constexpr int32_t GROUND = 0;
constexpr int32_t WATER = 1;
constexpr int32_t SHALLOWS = 2;

// The view that shows the whole test map: screen x = px - py runs over -768..768 and screen
// y = (px + py) / 2 over 0..768.
constexpr int32_t MAP_PIXELS = EFFECTS_MAP_CELLS * MAP_CELL_PIXELS;
constexpr int32_t VIEW_X = -MAP_PIXELS;
constexpr int32_t VIEW_Y = 0;
constexpr int32_t VIEW_WIDTH = 2 * MAP_PIXELS;
constexpr int32_t VIEW_HEIGHT = MAP_PIXELS;

// Steps the generator and returns bits 16 to 30 of the new state, a value from 0 to 32767.
// Multiplied by a range and shifted right by 15 it gives 0 to range - 1: 16384 with a range of 768
// gives 384.
int32_t nextRand15(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>(state >> 16) & 0x7FFF;
}

// Cell flags of open water of a ground kind.
uint32_t waterFlags(int32_t ground) {
    // The kind alone does not make water: CELL_WAVES is set for whatever kind is passed, so
    // waterFlags(GROUND) describes a cell that fails by its kind only.
    return (static_cast<uint32_t>(ground) << CELL_GROUND_KIND_SHIFT) | CELL_WAVES;
}

// Each test writes a "misc\waves" file, loads it into the global waves, prepares cells of the
// global mapGrid and spawns. The result is compared either with single cells or with modelWaves,
// which repeats the draws independently.
class WavesTest : public MapEffectsTest {
  protected:
    // waves is global and outlives the fixture, so it is emptied here; otherwise the next test
    // would start with this one's grounds.
    ~WavesTest() override { waves = Waves{}; }

    // A failed write is recorded as a failure but does not stop the call; the return value is the
    // answer of the load alone.
    bool loadFrom(const WavesDescription& description) {
        EXPECT_TRUE(writeWavesDescription(writer_, description));
        return loadWaves();
    }
    // Raw lines go into the file as they are, which lets a test write a malformed statement that a
    // WavesDescription line could not express.
    bool loadLines(const std::vector<std::string>& lines) {
        return loadFrom({.waves = {}, .addedLines = lines});
    }

    // A cell that takes a wave of the ground kind: playable, seen by the local side, open water with
    // nothing on it.
    static void makeOpenWater(int32_t x, int32_t y, int32_t ground) {
        const int32_t cell = cellIndex(x, y);
        // The flags are assigned, not merged, so pontoon bits or another ground kind from an
        // earlier case are gone afterwards.
        mapGrid.cellFlags[cell] = waterFlags(ground);
        mapGrid.cellVisibility[cell] = EFFECTS_LOCAL_SIDE_BIT;
        mapGrid.cellOccupancy[cell] = 0;
    }
    // Every cell of the map dry and unseen.
    static void dryMap() {
        // Occupancy is left as it is. A test that puts something on a cell has to clear it itself
        // or call makeOpenWater on that cell again.
        for (int32_t y = 0; y < mapInfo.height; ++y)
            for (int32_t x = 0; x < mapInfo.width; ++x) {
                mapGrid.cellFlags[cellIndex(x, y)] = 0;
                mapGrid.cellVisibility[cellIndex(x, y)] = 0;
            }
    }

    // Spawns from the fixed local start over the whole map; what was placed.
    std::vector<PlacedEffect> spawnOverMap() {
        // Effects of an earlier spawn must go first, or they would be counted with the new ones.
        // Resetting the generator makes repeated calls on the same map give the same waves.
        clearEffects();
        localRandom = LOCAL_START;
        waves.spawn(VIEW_X, VIEW_Y, VIEW_WIDTH, VIEW_HEIGHT);
        return placedEffects();
    }

    // The waves spawn places, by the documented draws from the local generator at `start`, for cells
    // whose ground kind the test knows (-1: no wave can appear there).
    static std::vector<PlacedEffect> modelWaves(uint32_t start,
                                                const std::function<int32_t(int32_t, int32_t)>& waveGround) {
        std::vector<PlacedEffect> placed;
        // A private copy of the state, so that running the model moves neither localRandom nor
        // syncRandom.
        uint32_t state = start;
        // The grounds are walked by index, not by their order in the file. All points of water are
        // drawn before those of shallows, and swapping them would change every later draw.
        for (int32_t ground = 0; ground < GROUND_TYPE_CAPACITY; ++ground) {
            const WaveKind& kind = waves.grounds[ground];
            for (int32_t i = 0; i < kind.count; ++i) {
                // Each point takes two draws, x before y, even if no wave lands there. With both
                // draws at 16384, x is -768 + 768 = 0 and y is 384.
                const int32_t x = VIEW_X + ((nextRand15(state) * VIEW_WIDTH) >> 15);
                const int32_t y = VIEW_Y + ((nextRand15(state) * VIEW_HEIGHT) >> 15);
                // Inverts the screen projection x = px - py, y = (px + py) / 2. The screen point x
                // = -300, y = 200 gives px = 50 and py = 350, which is cell (1, 10).
                const int32_t px = y + x / 2;
                const int32_t py = y - x / 2;
                // The signs are tested before the division because -5 / 32 is 0 in C++ and would
                // count as the first column. There is no upper bound here, so waveGround must
                // answer -1 beyond the map. A rejected point takes no further draws.
                if (px < 0 || py < 0 || waveGround(px / 32, py / 32) != ground)
                    continue;
                // The direction uses the five low bits of the shifted state, 0 to 31, instead of
                // scaling a 15-bit draw. It has to be drawn before the file.
                state = state * 1103515245u + 12345u;
                const auto direction = static_cast<int32_t>((state >> 16) & 31);
                // Scaled to 0 to fileCount - 1. The animation is dereferenced, so a ground with
                // matching cells needs one.
                const int32_t file = (nextRand15(state) * kind.animation.animation->fileCount) >> 15;
                const AnimRef& ref = kind.animation;
                // The reference's offsets are added after the cell was chosen, so a wave drawn
                // near a cell's edge may end up in the neighbouring cell.
                placed.push_back(expectedEffect(ref.animation, px + ref.dx, py + ref.dy, ref.dz, file,
                                                direction, ref.layer, ref.standalone != 0));
            }
        }
        // Sorted so that the comparison depends on which waves exist and not on the sequence in
        // which they were made.
        std::sort(placed.begin(), placed.end());
        return placed;
    }
};

// ---- the file

TEST_F(WavesTest, TheWrittenWavesAreWhatTheGameReads) {
    // Shallows is written before water although its index is higher; the checks go by index, so a
    // reader that filled the grounds in line order would fail.
    ASSERT_TRUE(loadFrom(
        {.waves =
             {{.ground = "shallows",
               .count = 4,
               .animation =
                   {.animation = "burst", .layer = "fl_smoke", .dx = 5, .dy = -3, .dz = 7, .standalone = 0}},
              {.ground = "water", .count = 9, .animation = {.animation = "smoke"}}},
         .addedLines = {}}));
    // The water line names no layer, offset or standalone flag, so its row holds what the omitted
    // words come to: layer 0, no offset and standalone 1.
    const struct {
        int32_t ground;
        const char* animation;
        int32_t count, layer, dx, dy, dz, standalone;
    } expected[] = {{WATER, "smoke", 9, 0, 0, 0, 0, 1}, {SHALLOWS, "burst", 4, 6, 5, -3, 7, 0}};
    for (const auto& e : expected) {
        const WaveKind& kind = waves.grounds[e.ground];
        EXPECT_EQ(kind.count, e.count) << e.ground;
        EXPECT_EQ(kind.animation.animation, animation(e.animation)) << e.ground;
        EXPECT_EQ(kind.animation.layer, e.layer) << e.ground;
        EXPECT_EQ(kind.animation.dx, e.dx) << e.ground;
        EXPECT_EQ(kind.animation.dy, e.dy) << e.ground;
        EXPECT_EQ(kind.animation.dz, e.dz) << e.ground;
        EXPECT_EQ(kind.animation.standalone, e.standalone) << e.ground;
    }
    // A ground without a line keeps a count of 0 and a null animation.
    EXPECT_EQ(waves.grounds[GROUND].count, 0);
    EXPECT_EQ(waves.grounds[GROUND].animation.animation, nullptr);
}

TEST_F(WavesTest, AReferenceOfTheNameAloneIsAWaveThatDrawsItself) {
    ASSERT_TRUE(loadLines({"wave water 3 smoke"}));
    const AnimRef& ref = waves.grounds[WATER].animation;
    EXPECT_EQ(ref.animation, animation("smoke"));
    EXPECT_EQ(ref.standalone, 1) << "a wave has no owner to draw it";
    // The bitwise or of the three offsets is 0 only if each of them is 0.
    EXPECT_EQ(ref.dx | ref.dy | ref.dz, 0);
}

TEST_F(WavesTest, AnEmptyFileLeavesNoWaves) {
    // The first load fills the water ground, so the empty result below shows that a load discards
    // what the previous one set.
    ASSERT_TRUE(loadLines({"wave water 3 smoke"}));
    ASSERT_TRUE(loadLines({"- nothing but a comment"}));
    for (const WaveKind& kind : waves.grounds) {
        EXPECT_EQ(kind.count, 0);
        EXPECT_EQ(kind.animation.animation, nullptr);
    }
}

TEST_F(WavesTest, ABadLineFailsTheLoadWithItsMessage) {
    // The tag tells which reader reports the fault: the waves reader for the line's first word,
    // the other two for a name that one of its words refers to.
    const struct {
        const char* name;
        std::string line;
        std::string tag;
        std::string message;
    } cases[] = {
        {"another first word", "ripple water 2 smoke", WAVES_TAG,
         "invalid waves line\nripple water 2 smoke\n"},
        {"an unknown ground type", "wave lava 2 smoke", "KZ_DESC_MISC", "Invalid GroundType lava.\n"},
        {"an unknown animation", "wave water 2 spray", "KZ_DESC", "Unknown animat desc spray"},
        {"an unknown layer", "wave water 2 smoke fl_sea", "KZ_DESC_MISC", "Invalid FList ID fl_sea.\n"},
    };
    for (const auto& c : cases) {
        // Without clearing, a message logged by an earlier case under the same tag could satisfy
        // the search.
        log_.clear();
        EXPECT_FALSE(loadLines({c.line})) << c.name;
        const std::vector<std::string> errors = logged(c.tag);
        // The message must match as a whole, line breaks included, but other messages under the
        // same tag are allowed.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.message), errors.end()) << c.name;
    }
    EXPECT_FALSE(loadLines({"wave water 2"})) << "a line without its animation";
}

TEST_F(WavesTest, AMissingFileFailsTheLoad) {
    // The file written by the fixture has to exist for the removal to return 0. The mounts are
    // then rebuilt from the game folder alone, so the lookup runs against a folder without the
    // file.
    ASSERT_EQ(std::remove(writer_.pathOf(WAVES_DESCRIPTION_FILE).c_str()), 0);
    unmountAll();
    ASSERT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
    EXPECT_FALSE(loadWaves());
    EXPECT_EQ(logged(WAVES_TAG), std::vector<std::string>{"File not found misc\\waves\n"});
}

TEST_F(WavesTest, TheBasicSetsWavesLoad) {
    ASSERT_TRUE(loadWaves());
    for (const WaveLine& line : basicWaves().waves) {
        // Any name other than "water" is taken as shallows, so a third ground in the basic set
        // would need its own branch here.
        const int32_t ground = line.ground == "water" ? WATER : SHALLOWS;
        EXPECT_EQ(waves.grounds[ground].count, line.count) << line.ground;
        EXPECT_EQ(waves.grounds[ground].animation.animation, animation(line.animation.animation.c_str()));
    }
}

// ---- where waves appear

TEST_F(WavesTest, AWaveAppearsOnlyOnACellWhereEveryConditionHolds) {
    // One cell covers 32 * 32 = 1024 of the view's 1536 * 768 points, so about five of 6000 points
    // fall on it. A much smaller count could leave the good cases without a wave.
    ASSERT_TRUE(loadLines({"wave water 6000 smoke"}));
    constexpr int32_t X = 10;
    constexpr int32_t Y = 12;
    const struct {
        const char* name;
        // Runs after the cell was made good, so each case changes one condition and the outcome
        // can be put down to that change.
        std::function<void()> spoil;
        bool waves;
    } cases[] = {
        {"open water seen by the local side", [] {}, true},
        {"the ground kind of the other line",
         [] { mapGrid.cellFlags[cellIndex(X, Y)] = waterFlags(SHALLOWS); }, false},
        {"dry ground", [] { mapGrid.cellFlags[cellIndex(X, Y)] = waterFlags(GROUND); }, false},
        {"no water surface", [] { mapGrid.cellFlags[cellIndex(X, Y)] &= ~CELL_WAVES; }, false},
        {"a pontoon built", [] { mapGrid.cellFlags[cellIndex(X, Y)] |= CELL_PONTON_BUILT; }, false},
        {"a unit on it", [] { mapGrid.cellOccupancy[cellIndex(X, Y)] = 1; }, false},
        {"a soldier in another quarter", [] { mapGrid.cellOccupancy[cellIndex(X, Y)] = 0x01000000; }, false},
        {"seen by another side", [] { mapGrid.cellVisibility[cellIndex(X, Y)] = 0x02; }, false},
        {"only seen before", [] { mapGrid.cellVisibility[cellIndex(X, Y)] = 0x10; }, false},
        {"a pontoon site with no pontoon",
         [] { mapGrid.cellFlags[cellIndex(X, Y)] |= 3u << CELL_PONTON_SITE_SHIFT; }, true},
    };
    for (const auto& c : cases) {
        dryMap();
        makeOpenWater(X, Y, WATER);
        c.spoil();
        const std::vector<PlacedEffect> placed = spawnOverMap();
        EXPECT_EQ(!placed.empty(), c.waves) << c.name;
        for (const PlacedEffect& wave : placed) {
            // The reference has no offset, so a wave stays in the cell its point fell on.
            EXPECT_EQ(wave.cellX, X) << c.name;
            EXPECT_EQ(wave.cellY, Y) << c.name;
        }
        mapGrid.cellOccupancy[cellIndex(X, Y)] = 0;
    }
}

TEST_F(WavesTest, NoWaveAppearsInTheBorderRings) {
    ASSERT_TRUE(loadLines({"wave water 6000 smoke"}));
    dryMap();
    const int32_t last = EFFECTS_MAP_CELLS - 1;
    // The outermost four rings are no place for waves. About five points fall on each of these six
    // cells, so the empty result does not come from a lack of hits.
    for (const auto& [x, y] :
         {std::pair{3, 10}, {10, 3}, {last - 3, 10}, {10, last - 3}, {0, 0}, {last, last}})
        makeOpenWater(x, y, WATER);
    EXPECT_TRUE(spawnOverMap().empty());
    // Columns 4 and last - 4 are the first ones inside the margin. The border cells stay wet, so
    // the loop below still checks that they take nothing.
    makeOpenWater(4, 10, WATER);
    makeOpenWater(last - 4, 10, WATER);
    const std::vector<PlacedEffect> placed = spawnOverMap();
    EXPECT_FALSE(placed.empty()) << "the first and last playable columns take waves";
    for (const PlacedEffect& wave : placed)
        EXPECT_TRUE(isInsideMargin(wave.cellX, wave.cellY));
}

TEST_F(WavesTest, WavesLieWhereTheViewsRandomPointsFallOnTheirWater) {
    ASSERT_TRUE(
        loadLines({"wave water 300 smoke fl_lay 4 -6 3 1", "wave shallows 200 burst fl_smoke -2 5 9 0"}));
    // A river of water in the west half and of shallows in the east half, rows 8 to 15.
    const auto waveGround = [](int32_t x, int32_t y) -> int32_t {
        // Keeps the river out of the four border columns, which the model does not test itself,
        // and answers -1 for points beyond the map, where the model has no upper bound.
        if (x < 4 || x >= EFFECTS_MAP_CELLS - 4 || y < 8 || y > 15)
            return -1;
        return x < EFFECTS_MAP_CELLS / 2 ? WATER : SHALLOWS;
    };
    dryMap();
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            if (waveGround(x, y) >= 0)
                makeOpenWater(x, y, waveGround(x, y));
    const std::vector<PlacedEffect> placed = spawnOverMap();
    // Compares position, file, direction, layer and drawing flag of every wave at once, and
    // thereby the order and number of draws behind them.
    EXPECT_EQ(placed, modelWaves(LOCAL_START, waveGround));
    const auto count = [&](const char* name) {
        return std::count_if(placed.begin(), placed.end(),
                             [&](const PlacedEffect& e) { return e.desc == animation(name); });
    };
    // Two empty lists would also be equal, so each ground must have placed something.
    EXPECT_GT(count("smoke"), 0);
    EXPECT_GT(count("burst"), 0);
}

TEST_F(WavesTest, AGroundTypeTheCellsNeverCarrySpawnsNothing) {
    // Cells carry ground kinds 0..7 only: a ninth ground type can be named but never matched.
    ASSERT_TRUE(
        writer_.writeNameList("groundtypes", {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "deep"}));
    // The ground names must be loaded before the waves file, since "deep" is looked up while its
    // line is read.
    ASSERT_TRUE(loadMiscDesc());
    ASSERT_TRUE(loadLines({"wave deep 6000 smoke"}));
    EXPECT_EQ(waves.grounds[8].count, 6000);
    dryMap();
    for (int32_t y = 4; y < EFFECTS_MAP_CELLS - 4; ++y)
        for (int32_t x = 4; x < EFFECTS_MAP_CELLS - 4; ++x)
            makeOpenWater(x, y, 7);
    EXPECT_TRUE(spawnOverMap().empty());
}

TEST_F(WavesTest, AViewWithoutSizeOrAWaveWithoutAnimationPlacesNothing) {
    ASSERT_TRUE(loadLines({"wave water 500 smoke"}));
    dryMap();
    for (int32_t y = 4; y < EFFECTS_MAP_CELLS - 4; ++y)
        for (int32_t x = 4; x < EFFECTS_MAP_CELLS - 4; ++x)
            makeOpenWater(x, y, WATER);
    clearEffects();
    // With a width and height of 0 every scaled draw is 0, so all 500 points fall on px = py = 0.
    // That is cell (0, 0), which lies in the border.
    waves.spawn(0, 0, 0, 0);
    EXPECT_TRUE(placedEffects().empty()) << "every point is the map's corner";

    ASSERT_TRUE(loadLines({"wave water 500 none"}));
    // "none" is accepted by the load but leaves no animation. The ground must be passed over
    // before its points are drawn, or localRandom would have moved.
    EXPECT_TRUE(spawnOverMap().empty());
    EXPECT_EQ(localRandom, LOCAL_START) << "a wave without animation draws nothing";
}

TEST_F(WavesTest, WavesDrawOnlyFromTheLocalGenerator) {
    ASSERT_TRUE(loadLines({"wave water 500 smoke"}));
    dryMap();
    makeOpenWater(10, 10, WATER);
    // The number of draws depends on the cells under the view, so a step of syncRandom here would
    // tie the shared sequence to what one view shows.
    const uint32_t shared = syncRandom;
    spawnOverMap();
    EXPECT_EQ(syncRandom, shared);
    // The position draws move the generator even if no point hits the one wet cell, so nothing
    // needs to be placed for this check.
    EXPECT_NE(localRandom, LOCAL_START);
}

// ---- the interface's opening

TEST_F(WavesTest, TheInterfaceOpensWithTheWavesOfTheFileOrWithNone) {
    ASSERT_TRUE(writeWavesDescription(writer_, {.waves = {}, .addedLines = {"wave water 3 smoke"}}));
    GameInterface::open();
    EXPECT_EQ(waves.grounds[WATER].count, 3);
    // The good line stands before the bad one, so water was already read when the load fails. The
    // count of 0 below means that this part is thrown away and the earlier 3 is not kept.
    ASSERT_TRUE(writeWavesDescription(
        writer_, {.waves = {}, .addedLines = {"wave water 3 smoke", "wave lava 2 burst"}}));
    GameInterface::open();
    EXPECT_EQ(waves.grounds[WATER].count, 0) << "no half-read file";
    EXPECT_FALSE(logged("KZ_DESC_MISC").empty());
    GameInterface::close();
}

} // namespace
