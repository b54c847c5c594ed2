// The weather on a loaded map: what "misc\weather" sets and how a bad file fails, the sight and tint
// of each kind, and where rain and snow drops fall.
#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/waves.h"
#include "game/world/map/weather.h"
#include "tests/game/world/map/map_effects_fixture.h"
#include "tools/desc/weather_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// dropsOn sets localRandom to this number and modelDrops is started from it, so the two sequences
// of draws can be compared one to one.
constexpr uint32_t LOCAL_START = 0x2468ACE1u;

// The local generator as the game steps it, kept apart from the code under test.
int32_t nextRand15(uint32_t& state) {
    // The result is bits 16 to 30 of the new state, 0 to 32767. Drops reduce it by remainder to
    // pick a cell and by scaling to pick a file, so the two uses are not interchangeable.
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>(state >> 16) & 0x7FFF;
}

// A weather file whose values differ from each other and from the defaults.
WeatherDescription distinctWeather() {
    // The weights 0.5, 0.25 and 0.75 are exact in binary, so they can be compared for equality
    // after the trip through the text file. Rain leaves out standalone, which shows its default.
    return {.drops = {{.snow = false,
                       .count = 7,
                       .animation = {.animation = "flash", .layer = "fl_smoke", .dx = 3, .dy = -5, .dz = 12}},
                      {.snow = true,
                       .count = 40,
                       .animation = {.animation = "smoke",
                                     .layer = "fl_tank",
                                     .dx = -2,
                                     .dy = 6,
                                     .dz = 9,
                                     .standalone = 0}}},
            .showAlways = 1,
            .fog = {.visibility = 55, .colour = WeatherColourWords{10, 20, 30, 0.5f}},
            .rain = {.visibility = 75, .colour = WeatherColourWords{40, 50, 60, 0.25f}},
            .snow = {.visibility = 65, .colour = WeatherColourWords{70, 80, 90, 0.75f}},
            .addedLines = {}};
}

// Sight and tint of one kind in a single value, so that one comparison covers them all.
struct Look {
    int32_t visibility;
    uint8_t red, green, blue;
    float c;
    // Compares the float exactly, which suits weights that have an exact binary form.
    bool operator==(const Look&) const = default;
};

Look lookOf(uint32_t kind) {
    // The colour parts start at zero, so a kind for which colour() stored nothing would read as no
    // tint rather than as garbage.
    Look look{.visibility = weather.visibility(kind), .red = 0, .green = 0, .blue = 0, .c = 0.0f};
    weather.colour(kind, look.red, look.green, look.blue, look.c);
    return look;
}

class WeatherTest : public MapEffectsTest {
  protected:
    // weather is global, so its values would otherwise carry over into the next test.
    ~WeatherTest() override { weather = Weather{}; }

    // Writes the weather file and reads it; the load's answer.
    bool loadFrom(const WeatherDescription& description) {
        EXPECT_TRUE(writeWeatherDescription(writer_, description));
        return loadWeather();
    }
    // Every structured part is left empty, so the file holds nothing but the given lines and each
    // key they omit shows its start value.
    bool loadLines(const std::vector<std::string>& lines) {
        return loadFrom(
            {.drops = {}, .showAlways = {}, .fog = {}, .rain = {}, .snow = {}, .addedLines = lines});
    }

    // The drops spawnDrops places, by the documented draws from the local generator at `start`: a cell
    // per drop, then for a drop that falls a file of the animation.
    static std::vector<PlacedEffect> modelDrops(uint32_t start, const AnimRef& ref,
                                                bool (*seen)(int32_t, int32_t)) {
        std::vector<PlacedEffect> placed;
        uint32_t state = start;
        // The count is shared by rain and snow; ref only says which animation falls.
        for (int32_t i = 0; i < weather.dropsPerFrame; ++i) {
            // The column is drawn before the row, and both by remainder: a draw of 100 on a map 24
            // cells wide gives column 4.
            const int32_t x = nextRand15(state) % mapInfo.width;
            const int32_t y = nextRand15(state) % mapInfo.height;
            // The four outer rings are excluded on each side; on a width of 24 the columns 4 to 19
            // remain.
            const bool playable = x >= 4 && y >= 4 && x < mapInfo.width - 4 && y < mapInfo.height - 4;
            // A rejected drop has used two draws and takes no third, so the next drop starts one
            // step earlier than after an accepted one. With showAlways set, seen is not asked at
            // all.
            if (!playable || (weather.showAlways == 0 && !seen(x, y)))
                continue;
            // Only an accepted drop reaches this draw, which gives a file from 0 to fileCount - 1.
            // The animation must not be null here.
            const int32_t file = (nextRand15(state) * ref.animation->fileCount) >> 15;
            // A drop starts at the corner of its cell. For cell (10, 12) with the offsets 3 and -5
            // that is px 323 and py 379, which already lies in row 11. The direction is 0 and
            // takes no draw.
            placed.push_back(expectedEffect(ref.animation, x * 32 + ref.dx, y * 32 + ref.dy, ref.dz, file, 0,
                                            ref.layer, ref.standalone != 0));
        }
        // Sorted so that the order in which drops were drawn plays no part in the comparison.
        std::sort(placed.begin(), placed.end());
        return placed;
    }

    // Spawns the drops of the kind from the fixed local start; what was placed.
    std::vector<PlacedEffect> dropsOn(uint32_t kind) {
        // Removes earlier effects so that only this call's drops are returned. mapInfo.weather
        // keeps the kind afterwards, which later checks of sight and tint rely on.
        clearEffects();
        mapInfo.weather = kind;
        localRandom = LOCAL_START;
        weather.spawnDrops();
        return placedEffects();
    }
};

// ---- the file

TEST_F(WeatherTest, TheWrittenWeatherIsWhatTheGameReads) {
    ASSERT_TRUE(loadFrom(distinctWeather()));
    EXPECT_EQ(weather.dropsPerFrame, 40) << "the snow line came last";
    EXPECT_EQ(weather.showAlways, 1);
    // The rows refer to the live references inside weather, so the table has to be built after the
    // load or at least read after it.
    const struct {
        const AnimRef& ref;
        const char* animation;
        int32_t layer, dx, dy, dz, standalone;
    } refs[] = {{weather.rain, "flash", 6, 3, -5, 12, 1}, {weather.snow, "smoke", 2, -2, 6, 9, 0}};
    for (const auto& r : refs) {
        EXPECT_EQ(r.ref.animation, animation(r.animation)) << r.animation;
        EXPECT_EQ(r.ref.layer, r.layer) << r.animation;
        EXPECT_EQ(r.ref.dx, r.dx) << r.animation;
        EXPECT_EQ(r.ref.dy, r.dy) << r.animation;
        EXPECT_EQ(r.ref.dz, r.dz) << r.animation;
        EXPECT_EQ(r.ref.standalone, r.standalone) << r.animation;
    }
    EXPECT_EQ(lookOf(WEATHER_CLEAR), (Look{100, 0, 0, 0, 0.0f})) << "clear weather has no key";
    EXPECT_EQ(lookOf(WEATHER_FOG), (Look{55, 10, 20, 30, 0.5f}));
    EXPECT_EQ(lookOf(WEATHER_RAIN), (Look{75, 40, 50, 60, 0.25f}));
    EXPECT_EQ(lookOf(WEATHER_SNOW), (Look{65, 70, 80, 90, 0.75f}));
}

TEST_F(WeatherTest, AFileWithoutKeysKeepsTheStartValues) {
    // Filling every value first makes the second load prove that it goes back to the start values
    // instead of keeping the old ones.
    ASSERT_TRUE(loadFrom(distinctWeather()));
    ASSERT_TRUE(loadLines({}));
    EXPECT_EQ(weather.dropsPerFrame, 0);
    EXPECT_EQ(weather.showAlways, 1);
    EXPECT_EQ(weather.rain.animation, nullptr);
    EXPECT_EQ(weather.snow.animation, nullptr);
    // Without keys each kind has full sight and no tint, the same as clear weather.
    for (uint32_t kind = 0; kind < WEATHER_KIND_COUNT; ++kind)
        EXPECT_EQ(lookOf(kind), (Look{100, 0, 0, 0, 0.0f})) << kind;
}

// Values are limited to 0 to 100 when stored: 150 becomes 100 and -5 becomes 0, while both ends
// themselves pass unchanged.
TEST_F(WeatherTest, VisibilityStaysBetweenNoSightAndFullSight) {
    const struct {
        const char* line;
        uint32_t kind;
        int32_t stored;
    } cases[] = {
        {"rainvisibility 150", WEATHER_RAIN, 100},       {"rainvisibility -5", WEATHER_RAIN, 0},
        {"fogvisibility 101", WEATHER_FOG, 100},         {"fogvisibility 40", WEATHER_FOG, 40},
        {"snowvisibility 0", WEATHER_SNOW, 0},           {"snowvisibility 100", WEATHER_SNOW, 100},
        {"snowvisibility -2147483647", WEATHER_SNOW, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(loadLines({c.line})) << c.line;
        EXPECT_EQ(weather.visibility(c.kind), c.stored) << c.line;
        // The same value is read a second way, through the kind of the loaded map.
        mapInfo.weather = c.kind;
        EXPECT_EQ(weatherVisibilityPercent(), c.stored) << c.line;
    }
}

TEST_F(WeatherTest, TheLaterDropsStatementSetsTheCount) {
    const AnimationWords flash = {.animation = "flash"};
    const AnimationWords smoke = {.animation = "smoke"};
    // The third case has two rain lines: the second replaces both the count, 3 by 5, and the
    // animation, flash by smoke.
    const struct {
        std::vector<WeatherDropsLine> drops;
        int32_t count;
    } cases[] = {
        {{{.snow = false, .count = 3, .animation = flash}, {.snow = true, .count = 9, .animation = smoke}},
         9},
        {{{.snow = true, .count = 9, .animation = smoke}, {.snow = false, .count = 3, .animation = flash}},
         3},
        {{{.snow = false, .count = 3, .animation = flash}, {.snow = false, .count = 5, .animation = smoke}},
         5},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(loadFrom(
            {.drops = c.drops, .showAlways = {}, .fog = {}, .rain = {}, .snow = {}, .addedLines = {}}));
        EXPECT_EQ(weather.dropsPerFrame, c.count);
        // Each statement sets only its own kind's animation.
        const WeatherDropsLine& last = c.drops.back();
        // Picks the reference by the kind of the last line, since rain and snow keep separate
        // animations although they share the count.
        EXPECT_EQ((last.snow ? weather.snow : weather.rain).animation,
                  animation(last.animation.animation.c_str()));
    }
}

TEST_F(WeatherTest, ABadStatementFailsTheLoadWithItsMessage) {
    // The number in a "to few params" message counts the key as well: "rainani 5 flash fl_smoke 0
    // 0 0" is seven words, one short of a full drops line.
    const struct {
        const char* name;
        std::string line;
        std::string tag;
        std::string message;
    } cases[] = {
        {"an unknown key", "hail 5", WEATHER_TAG, "invalid weather line\nhail 5\n"},
        {"a drops line of seven words", "rainani 5 flash fl_smoke 0 0 0", WEATHER_TAG,
         "to few params (7) for rainani 5 flash fl_smoke 0 0 0"},
        {"a snow line without its reference", "snowani 5 smoke", WEATHER_TAG,
         "to few params (3) for snowani 5 smoke"},
        {"a colour without its weight", "fogrgbc 10 20 30", WEATHER_TAG,
         "to few params (4) for fogrgbc 10 20 30"},
        {"a colour of the key alone", "snowrgbc", WEATHER_TAG, "to few params (1) for snowrgbc"},
        {"an unknown layer", "snowani 5 smoke fl_sky 0 0 0 1", "KZ_DESC_MISC", "Invalid FList ID fl_sky.\n"},
        {"an unknown animation", "rainani 5 drizzle fl_smoke 0 0 0 1", "KZ_DESC",
         "Unknown animat desc drizzle"},
    };
    for (const auto& c : cases) {
        // Several cases share a tag, so messages of the case before must not be left in the log.
        log_.clear();
        // The bad line stands between two good ones. Rain sight would become 20 if reading went on
        // past it, and stays at its start value of 100 if it stopped.
        EXPECT_FALSE(loadLines({"fogvisibility 50", c.line, "rainvisibility 20"})) << c.name;
        const std::vector<std::string> errors = logged(c.tag);
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.message), errors.end()) << c.name;
        EXPECT_EQ(weather.visibility(WEATHER_RAIN), 100) << c.name << ": reading stops at the bad statement";
    }
}

TEST_F(WeatherTest, AMissingFileFailsTheLoad) {
    // The fixture's file must be there to be removed. Mounting only the game folder again makes
    // the load search a folder that no longer holds it.
    ASSERT_EQ(std::remove(writer_.pathOf(WEATHER_DESCRIPTION_FILE).c_str()), 0);
    unmountAll();
    ASSERT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
    EXPECT_FALSE(loadWeather());
    // The whole list is compared, so exactly one message may appear under this tag.
    EXPECT_EQ(logged(WEATHER_TAG), std::vector<std::string>{"File not found misc\\weather\n"});
}

TEST_F(WeatherTest, TheBasicSetsWeatherLoads) {
    ASSERT_TRUE(loadWeather());
    const WeatherDescription basic = basicWeather();
    // The last drops line decides the count, so the basic set needs at least one.
    EXPECT_EQ(weather.dropsPerFrame, basic.drops.back().count);
    EXPECT_NE(weather.rain.animation, nullptr);
    EXPECT_NE(weather.snow.animation, nullptr);
    // The optional is dereferenced without a check, so the basic set has to give a visibility for
    // fog, rain and snow.
    EXPECT_EQ(weather.visibility(WEATHER_FOG), *basic.fog.visibility);
    EXPECT_EQ(weather.visibility(WEATHER_RAIN), *basic.rain.visibility);
    EXPECT_EQ(weather.visibility(WEATHER_SNOW), *basic.snow.visibility);
}

// ---- sight and colour

TEST_F(WeatherTest, KindsOutsideTheTableSeeFullyAndTintNothing) {
    ASSERT_TRUE(loadFrom(distinctWeather()));
    // 4 is the first number past the table. The two large values would be negative as signed
    // numbers and slip under a signed upper bound, so the kind must be compared unsigned.
    for (uint32_t kind : {4u, 7u, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(lookOf(kind), (Look{100, 0, 0, 0, 0.0f})) << kind;
        mapInfo.weather = kind;
        EXPECT_EQ(weatherVisibilityPercent(), 100) << kind;
        // Takes the kind from mapInfo.weather, which was set just above, not from an argument.
        const PaletteTint tint = weatherColour();
        EXPECT_EQ(tint.weight, 0.0f) << kind;
        EXPECT_EQ(tint.red | tint.green | tint.blue, 0) << kind;
    }
}

TEST_F(WeatherTest, TheMapsKindGivesTheSightAndTheTintOfThePalettes) {
    ASSERT_TRUE(loadFrom(distinctWeather()));
    for (uint32_t kind = 0; kind < WEATHER_KIND_COUNT; ++kind) {
        mapInfo.weather = kind;
        // Read by explicit kind, then compared with the functions that go through mapInfo.weather;
        // the two ways must agree for each kind in the table.
        const Look look = lookOf(kind);
        EXPECT_EQ(weatherVisibilityPercent(), look.visibility) << kind;
        const PaletteTint tint = weatherColour();
        EXPECT_EQ(tint.red, look.red) << kind;
        EXPECT_EQ(tint.green, look.green) << kind;
        EXPECT_EQ(tint.blue, look.blue) << kind;
        EXPECT_EQ(tint.weight, look.c) << kind;
    }
}

// ---- drops

TEST_F(WeatherTest, FogSpawnsNoDropsButKeepsItsSightAndColour) {
    ASSERT_TRUE(loadFrom(distinctWeather()));
    // With all cells in sight the absence of drops can only come from the kind of weather.
    setAllSeen(EFFECTS_LOCAL_SIDE_BIT);
    EXPECT_TRUE(dropsOn(WEATHER_FOG).empty());
    // dropsOn left the map's weather at fog, so these calls answer for fog.
    EXPECT_EQ(weatherVisibilityPercent(), 55);
    EXPECT_EQ(weatherColour().red, 10);
    EXPECT_EQ(weatherColour().weight, 0.5f);
    // dropsOn put the generator at LOCAL_START, so an unchanged value means that no cell was
    // drawn.
    EXPECT_EQ(localRandom, LOCAL_START) << "fog draws nothing";
}

TEST_F(WeatherTest, OnlyRainAndSnowDropTheirOwnAnimation) {
    ASSERT_TRUE(loadFrom(distinctWeather()));
    setAllSeen(EFFECTS_LOCAL_SIDE_BIT);
    // A null ref marks a kind that must drop nothing; kind 4 lies outside the table and belongs to
    // them.
    const struct {
        uint32_t kind;
        const AnimRef* ref;
    } cases[] = {{WEATHER_CLEAR, nullptr},
                 {WEATHER_FOG, nullptr},
                 {WEATHER_RAIN, &weather.rain},
                 {WEATHER_SNOW, &weather.snow},
                 {4, nullptr}};
    for (const auto& c : cases) {
        const std::vector<PlacedEffect> placed = dropsOn(c.kind);
        if (c.ref == nullptr) {
            EXPECT_TRUE(placed.empty()) << c.kind;
            continue;
        }
        EXPECT_FALSE(placed.empty()) << c.kind;
        for (const PlacedEffect& drop : placed)
            EXPECT_EQ(drop.desc, c.ref->animation) << c.kind;
    }
}

TEST_F(WeatherTest, DropsFallOnRandomPlayableCellsAtTheReferencesPlace) {
    ASSERT_TRUE(loadFrom(distinctWeather()));
    // Has no captures, so it converts to the plain function pointer modelDrops takes. The file
    // sets showAlways to 1, so the model does not call it.
    const auto seenEverywhere = [](int32_t, int32_t) { return true; };
    for (uint32_t kind : {WEATHER_RAIN, WEATHER_SNOW}) {
        const std::vector<PlacedEffect> placed = dropsOn(kind);
        const AnimRef& ref = kind == WEATHER_RAIN ? weather.rain : weather.snow;
        // Equal lists mean the same cells, files, offsets and layers, and so the same order of
        // draws. The check for drops below keeps two empty lists from passing.
        EXPECT_EQ(placed, modelDrops(LOCAL_START, ref, seenEverywhere)) << kind;
        EXPECT_FALSE(placed.empty()) << kind;
    }
}

TEST_F(WeatherTest, WithShowAlwaysOffNoDropFallsOnFoggedCells) {
    WeatherDescription description = distinctWeather();
    // Names only the animation, so the offsets are 0. 200 drops give the draws plenty of cells in
    // both halves.
    description.drops = {{.snow = false, .count = 200, .animation = {.animation = "flash"}}};
    description.showAlways = 0;
    ASSERT_TRUE(loadFrom(description));
    // The local side sees the west half now; the east half it saw before, or another side sees.
    const auto westSeen = [](int32_t x, int32_t) { return x < EFFECTS_MAP_CELLS / 2; };
    // The east half alternates by column between 0x10, seen before, and 0x02, seen by another
    // side. Neither counts as sight of the local side, so both must stop a drop.
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            mapGrid.cellVisibility[cellIndex(x, y)] =
                westSeen(x, y) ? EFFECTS_LOCAL_SIDE_BIT : (x % 2 ? 0x10 : 0x02);
    const std::vector<PlacedEffect> placed = dropsOn(WEATHER_RAIN);
    EXPECT_EQ(placed, modelDrops(LOCAL_START, weather.rain, westSeen));
    EXPECT_FALSE(placed.empty());
    // The drops lie where their cells were drawn: the reference moves them nowhere.
    for (const PlacedEffect& drop : placed) {
        EXPECT_TRUE(westSeen(drop.cellX, drop.cellY)) << drop.cellX;
        EXPECT_TRUE(isInsideMargin(drop.cellX, drop.cellY)) << drop.cellX << "," << drop.cellY;
    }

    // showAlways is still 0 from the file above, so without sight anywhere every drop is refused.
    setAllSeen(0);
    EXPECT_TRUE(dropsOn(WEATHER_RAIN).empty());
    ASSERT_TRUE(loadLines({"rainani 200 flash fl_smoke 0 0 0 1", "showalways 1"}));
    EXPECT_FALSE(dropsOn(WEATHER_RAIN).empty()) << "shown always, the fog hides no drop";
}

TEST_F(WeatherTest, AnEmptyAnimationDropsNothing) {
    ASSERT_TRUE(loadLines({"rainani 50 none fl_smoke 0 0 0 1", "showalways 1"}));
    setAllSeen(EFFECTS_LOCAL_SIDE_BIT);
    // The count is read although "none" names no animation, so the missing drops below are due to
    // the empty reference and not to a count of 0.
    EXPECT_EQ(weather.dropsPerFrame, 50);
    EXPECT_TRUE(dropsOn(WEATHER_RAIN).empty());
}

TEST_F(WeatherTest, DropsDrawOnlyFromTheLocalGenerator) {
    ASSERT_TRUE(loadFrom(distinctWeather()));
    setAllSeen(EFFECTS_LOCAL_SIDE_BIT);
    // Which drops take a third draw can depend on what the local side sees, so the shared
    // generator must stay out of it.
    const uint32_t shared = syncRandom;
    ASSERT_FALSE(dropsOn(WEATHER_SNOW).empty());
    EXPECT_EQ(syncRandom, shared);
    EXPECT_NE(localRandom, LOCAL_START);
}

TEST_F(WeatherTest, WithoutAMapNoDropIsDrawn) {
    ASSERT_TRUE(loadFrom(distinctWeather()));
    // A size of 0 would make the remainder that picks a cell a division by zero, so spawnDrops has
    // to leave before its first draw. Rain is set so that the kind is not what stops it.
    mapInfo =
        MapInfo{.mapNumber = 0, .originX = 0, .originY = 0, .width = 0, .height = 0, .weather = WEATHER_RAIN};
    localRandom = LOCAL_START;
    weather.spawnDrops();
    EXPECT_EQ(localRandom, LOCAL_START);
}

// ---- the interface's frame

TEST_F(WeatherTest, TheInterfaceDropsOnlyAfterATickAndWhileTheSwitchIsOn) {
    ASSERT_TRUE(loadFrom(distinctWeather()));
    // The interface's update can place waves too; with none loaded, any effect found afterwards is
    // a drop.
    waves = Waves{};
    setAllSeen(EFFECTS_LOCAL_SIDE_BIT);
    mapInfo.weather = WEATHER_RAIN;
    // Of the four combinations only an advanced world with the switch on may spawn.
    const struct {
        uint32_t worldAdvanced;
        bool dropsOn;
        bool spawns;
    } cases[] = {{0, true, false}, {1, true, true}, {1, false, false}, {0, false, false}};
    for (const auto& c : cases) {
        // Drops of the case before would otherwise make a case that spawns nothing look as if it
        // did.
        clearEffects();
        GameInterface::setWeatherDrops(c.dropsOn);
        GameInterface::update(c.worldAdvanced);
        EXPECT_EQ(!placedEffects().empty(), c.spawns) << c.worldAdvanced << " " << c.dropsOn;
    }
    // The switch belongs to the interface and not to the fixture, so it is turned on again for
    // whatever runs next.
    GameInterface::setWeatherDrops(true);
}

} // namespace
