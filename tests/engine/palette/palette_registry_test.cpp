/*
 * Drives the palette registry from end to end, with palette files written to a data folder, a
 * 5-5-5 display conversion and game callbacks that answer from globals. Registering records a
 * kind, a name and a target buffer; a build loads the named colours, applies the effects of the
 * kind and converts the result into the target. The first reapplyPalettes switches effects on, and
 * from then on registering builds at once, so the order of those two calls decides what a test
 * sees. Fixtures put the settings back to neutral and empty the registry, because its state
 * outlives a test.
 */
#include "draw/screen_desc.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "engine/palette/palette_local.h"
#include "tests/engine/data/data_fixture.h"
#include "tools/pack/record_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Colours = std::vector<uint16_t>;

// The conversion passes this colour through unchanged, so it shows where a path treats it
// specially and where it is scaled like the rest.
constexpr uint16_t KEY = 0xF81F;
// Targets are filled with this before a build, so a colour past the expected count, or in a target
// that should be skipped, reveals a stray write.
constexpr uint16_t UNTOUCHED = 0x1234;

uint16_t rgb(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | (b & 0xF8) >> 3);
}

// The test display is 5-5-5: the kept key colour and the dropped lowest green bit show the conversion.
uint16_t display(uint16_t colour) {
    // The shift drops the lowest green bit and moves red and green down one place, 0x7FE0 keeps
    // those ten bits, and blue comes from the unshifted colour: 0x8C71, which is rgb(136, 140,
    // 136), becomes 0x4631.
    return colour == KEY ? colour : static_cast<uint16_t>(((colour >> 1) & 0x7FE0) | (colour & 0x1F));
}
void convertKeyed(const uint16_t* src, uint16_t* dst, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        dst[i] = display(src[i]);
}
// The high half is taken from dst, not from src, so it must already be in place there before the
// conversion runs.
void convertLowHalves(const uint32_t* src, uint32_t* dst, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        dst[i] = (dst[i] & 0xFFFF0000u) | display(static_cast<uint16_t>(src[i]));
}

Colours displayed(Colours colours) {
    for (uint16_t& c : colours)
        c = display(c);
    return colours;
}

// Colours are written low byte first, the order in which the data files and pack records of these
// tests hold them.
Bytes colourBytes(const Colours& colours) {
    Bytes bytes;
    for (uint16_t c : colours) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// 256 colours that differ from one another, the key colour among them.
Colours testPalette() {
    Colours colours(PALETTE_COLOURS);
    // A step of 257 raises both bytes by one, so swapped bytes would show: entry 1 is 0x0104.
    // Entry 255 comes to 65538 and wraps to 2, which no other entry holds.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint16_t>(i * 257 + 3);
    colours[7] = KEY;
    return colours;
}

// Sources of the game, answered by the test.
PaletteTint g_tint{};
// A row that starts with -1 leaves that variant as the base palette; the fixture sets every row
// so.
int32_t g_soldierColours[SOLDIER_VARIANTS][3];
// The plain palette is included in the count: 3 means the plain one and two in player colours.
uint32_t g_playerVariants = 1;
// The buffer the minimap callback draws into; while it is null the callback reports its size but
// writes nothing.
Colours* g_miniMap = nullptr;
int32_t g_miniColumns = 0, g_miniRows = 0;
bool g_miniMapReads = true;

PaletteSources testSources() {
    // The lambdas capture nothing and read the globals when called, so a test can change an answer
    // after the sources are installed. Player variant 1, like other odd ones, gets white, and even
    // ones get black.
    return {
        .weatherTint = [] { return g_tint; },
        .soldierColours = g_soldierColours,
        .playerVariantCount = [] { return g_playerVariants; },
        .playerColour = [](uint32_t variant) { return variant % 2 != 0 ? uint16_t{0xFFFF} : uint16_t{0}; },
        .loadMiniMap =
            [](int32_t& columns, int32_t& rows) {
                columns = g_miniColumns;
                rows = g_miniRows;
                // Rows start PALETTE_MINIMAP_ROW_PIXELS apart however few columns are filled. The
                // null check lets a test announce a size larger than the buffer without writing
                // outside it.
                for (int32_t r = 0; r < g_miniRows && g_miniMap != nullptr; ++r)
                    for (int32_t c = 0; c < g_miniColumns; ++c)
                        (*g_miniMap)[static_cast<size_t>(r * PALETTE_MINIMAP_ROW_PIXELS + c)] =
                            rgb(200, 200, 200);
                return g_miniMapReads;
            },
    };
}

// A mounted data folder, a host whose display converts to 5-5-5, scales of 1 and no weather.
class PaletteRegistryTest : public DataFolderTest {
  protected:
    // The base class is constructed first, so writeData can already be used here. The registry
    // reaches the display through hostContext, the shared record and the screen, so these are
    // linked before anything is built. Map number 0 keeps the special rules of map 1 off.
    PaletteRegistryTest() {
        screen_ = std::make_unique<ScreenDesc>();
        screen_->draw.convertRowKeyed = convertKeyed;
        screen_->draw.convertRow = convertLowHalves;
        shared_.screen = screen_.get();
        context_.shared = &shared_;
        hostContext = &context_;
        setPaletteColourScale(1.0f);
        setPictureColourScale(1.0f);
        g_tint = {};
        for (auto& k : g_soldierColours)
            k[0] = k[1] = k[2] = -1;
        g_playerVariants = 1;
        g_miniMap = nullptr;
        g_miniMapReads = true;
        setPaletteSources(testSources());
        dataMapNumber = 0;
        writeData("unit.pal", colourBytes(testPalette()));
    }
    // Freeing the palettes also switches effects off, so the next test starts with registration
    // that only records. Members are destroyed after this body, so hostContext is cleared while
    // the objects it leads to still exist.
    ~PaletteRegistryTest() override {
        for (int32_t number = 0; number < PALETTE_LOADER_COUNT; ++number)
            setPaletteLoader(number, nullptr);
        freePalettes();
        setPaletteSources({});
        dataMapNumber = 0;
        hostContext = nullptr;
    }

    // The list runs from the newest entry to the oldest. The pointers are only good until the
    // entry is unregistered or the registry is freed.
    static std::vector<const PaletteEntry*> entries() {
        std::vector<const PaletteEntry*> list;
        for (const PaletteEntry* e = paletteEntries(); e != nullptr; e = e->next)
            list.push_back(e);
        return list;
    }

    std::unique_ptr<ScreenDesc> screen_;
    SharedRecord shared_{};
    HostContext context_{};
};

// Even missing.pal is accepted here, which shows that no file is opened until a build.
TEST_F(PaletteRegistryTest, RegisteringWhileEffectsAreOffOnlyRecordsTheEntry) {
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    EXPECT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "unit.pal", target.data()));
    EXPECT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "missing.pal", target.data()));
    EXPECT_EQ(target, Colours(PALETTE_COLOURS, UNTOUCHED));
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_STREQ(entries()[0]->name, "missing.pal"); // newest first
    // Only the first 12 characters are compared, "pal:" and the 8 of the name, so the check does
    // not depend on what follows them in the tag.
    EXPECT_EQ(std::string(KZ_mem_tag(entries()[1]), 12), "pal:unit.pal");
    EXPECT_EQ(entries()[1]->target, target.data());
}

TEST_F(PaletteRegistryTest, PlainScaleKeepsEveryColourAndConvertsIt) {
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "unit.pal", target.data()));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(target, displayed(testPalette()));
}

// Reapplying an empty registry succeeds and is enough to switch effects on.
TEST_F(PaletteRegistryTest, OnceEffectsAreOnRegisteringBuildsAtOnce) {
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_PALETTES));
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    EXPECT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "unit.pal", target.data()));
    EXPECT_EQ(target, displayed(testPalette()));
}

TEST_F(PaletteRegistryTest, LightGreyOfALandObjectIsDimmedOnMapOne) {
    writeData("land.pal", colourBytes(Colours(PALETTE_COLOURS, rgb(200, 200, 200))));
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_LAND_OBJECT, "land.pal", target.data()));
    // The map number is read at each build, not at registration. Going back to the full grey on
    // map 2 also proves that a rebuild starts from the file: scaling the previous result would
    // leave it dimmed.
    dataMapNumber = 1;
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(target[0], display(rgb(136, 140, 136)));
    dataMapNumber = 2;
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(target[0], display(rgb(200, 200, 200)));
}

TEST_F(PaletteRegistryTest, UnitColoursAreBoostedOnMapOne) {
    writeData("grey.pal", colourBytes(Colours(PALETTE_COLOURS, rgb(100, 100, 100))));
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_UNIT, "grey.pal", target.data()));
    dataMapNumber = 1;
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(target[0], display(rgb(115, 120, 115))); // stored (96, 100, 96) x 1.2
}

// Each kind scaled by 0.5 (or the picture scale), with a weather pulling toward black by half.
struct KindCase {
    // A kind marked pictureScale uses the picture scale instead of the palette scale; tinted says
    // whether the weather reaches it.
    uint32_t kind;
    bool tinted;
    bool pictureScale;
};

void PrintTo(const KindCase& c, std::ostream* out) {
    *out << "kind " << c.kind;
}

class KindEffects : public PaletteRegistryTest, public ::testing::WithParamInterface<KindCase> {};

// The two scales differ so that a kind using the wrong one is caught: 200 becomes 100 with the
// palette scale and 50 with the picture scale, and the weather then halves it for tinted kinds. A
// tinted unit therefore ends at 50, and an untinted animation at 100.
TEST_P(KindEffects, ScaleAndWeatherReachTheKindsThatTakeThem) {
    const KindCase& c = GetParam();
    writeData("white.pal", colourBytes(Colours(TERRAIN_PALETTE_COLOURS, rgb(200, 200, 200))));
    Colours target(TERRAIN_PALETTE_COLOURS, UNTOUCHED);
    setPaletteColourScale(0.5f);
    setPictureColourScale(0.25f);
    g_tint = {0, 0, 0, 0.5f};
    ASSERT_TRUE(registerPalette(c.kind, "white.pal", target.data()));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    const int32_t scaled = c.pictureScale ? 50 : 100;
    const int32_t expected = c.tinted ? scaled / 2 : scaled;
    // Only terrain takes TERRAIN_PALETTE_COLOURS. The file is that long for every kind, so the
    // others must stop after their own count.
    const size_t count = c.kind == PALETTE_KIND_TERRAIN ? TERRAIN_PALETTE_COLOURS : PALETTE_COLOURS;
    EXPECT_EQ(target[0], display(rgb(expected, expected, expected))) << "kind " << c.kind;
    EXPECT_EQ(target[count - 1], target[0]) << "kind " << c.kind;
    if (count < target.size()) {
        EXPECT_EQ(target[count], UNTOUCHED) << "kind " << c.kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindEffects,
                         ::testing::Values(KindCase{PALETTE_KIND_UNIT, true, false},
                                           KindCase{PALETTE_KIND_LAND_OBJECT, true, false},
                                           KindCase{PALETTE_KIND_TERRAIN, true, false},
                                           KindCase{PALETTE_KIND_ANIMATION, false, false},
                                           KindCase{PALETTE_KIND_PICTURE, false, true},
                                           KindCase{PALETTE_KIND_ANIMATION_GREY, false, false}));

// The highlight is made from the untinted base and the tint then runs over both halves. Black has
// L = 63, so its highlight is 31, stored as (24, 28, 24); the tint brings red to 24 + (248 - 24) /
// 2 = 136. The extra element at the end of the target guards the length.
TEST_F(PaletteRegistryTest, HighlightKindAppendsTheLightenedColoursAndTreatsAllAlike) {
    writeData("black.pal", colourBytes(Colours(PALETTE_COLOURS, 0)));
    Colours target(PALETTE_VARIANT_COLOURS + 1, UNTOUCHED);
    g_tint = {248, 0, 0, 0.5f};
    ASSERT_TRUE(registerPalette(PALETTE_KIND_UNIT_HIGHLIGHT, "black.pal", target.data()));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(target[0], display(rgb(124, 0, 0)));
    EXPECT_EQ(target[PALETTE_COLOURS],
              display(rgb(24 + 112, 28 / 2, 24 / 2))); // highlight (24, 28, 24), tinted
    EXPECT_EQ(target[PALETTE_VARIANT_COLOURS], UNTOUCHED);
}

// Each variant takes PALETTE_VARIANT_COLOURS, the base colours first and their highlight from
// PALETTE_COLOURS on. Only row 3 is given a colour, so its neighbours also show that a variant
// does not spill into the next.
TEST_F(PaletteRegistryTest, SoldierVariantOfMinusOneIsTheBasePaletteWithItsHighlight) {
    writeData("soldier.pal", colourBytes(Colours(PALETTE_COLOURS, rgb(200, 200, 200))));
    g_soldierColours[3][0] = 0;
    g_soldierColours[3][1] = 250;
    g_soldierColours[3][2] = 0;
    Colours target(SOLDIER_VARIANTS * PALETTE_VARIANT_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_SOLDIER, "soldier.pal", target.data()));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    const uint16_t grey = display(rgb(200, 200, 200));
    for (size_t v = 0; v < SOLDIER_VARIANTS; ++v) {
        const uint16_t* variant = target.data() + v * PALETTE_VARIANT_COLOURS;
        if (v == 3) {
            // 200 x 250 / 250 = 200 for green, and the zeros in the row remove red and blue.
            EXPECT_EQ(variant[0], display(rgb(0, 200, 0)));
            continue;
        }
        EXPECT_EQ(variant[0], grey) << v;
        // Half of 113 - 200 = -87 is -43 or -44 depending on rounding; 157 and 156 are stored as
        // the same 5-6-5 colour, so this check accepts either.
        EXPECT_EQ(variant[PALETTE_COLOURS], display(rgb(156, 156, 156))) << v; // L = (200 + 255) / 4 = 113
    }
}

// Variant 0 stays plain, variant 1 is pulled toward white (0.05 x 248 = 12) and variant 2 toward
// black, where black stays as it is. The element after the third block must keep its fill, so no
// fourth variant is written.
TEST_F(PaletteRegistryTest, PlayerVariantsFollowThePlainOneAndEachHasItsHighlight) {
    writeData("black.pal", colourBytes(Colours(PALETTE_COLOURS, 0)));
    g_playerVariants = 3;
    Colours target(3 * PALETTE_VARIANT_COLOURS + 1, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_UNIT_PLAYERS, "black.pal", target.data()));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_PICTURES));
    EXPECT_EQ(target[0], display(0));
    EXPECT_EQ(target[PALETTE_COLOURS], display(rgb(31, 31, 31)));
    EXPECT_EQ(target[PALETTE_VARIANT_COLOURS], display(rgb(12, 12, 12))); // toward white
    EXPECT_EQ(target[2 * PALETTE_VARIANT_COLOURS], display(0));           // toward black
    EXPECT_EQ(target[3 * PALETTE_VARIANT_COLOURS], UNTOUCHED);
}

// The record is read as little-endian 32-bit entries: FF FF 40 AB is 0xAB40FFFF, with weight 64,
// which limits each channel to 255 - 64 = 191. The second entry is the key colour with weight 0,
// and it passes unchanged. Eight bytes make two entries, so target[2] keeps its fill.
TEST_F(PaletteRegistryTest, AlphaPaletteGoesThroughTheLowHalfConversion) {
    std::vector<uint32_t> target(PALETTE_COLOURS, 0x55555555u);
    ASSERT_TRUE(registerPackPalette(PALETTE_KIND_ANIMATION_ALPHA, "alpha.rs2", 0, target.data()));
    // The pack can be written after registration, since effects are still off and nothing has been
    // read.
    writeData("alpha.rs2", writeRecordPack({{0xFF, 0xFF, 0x40, 0xAB, 0x1F, 0xF8, 0x00, 0x00}}));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_PALETTES));
    EXPECT_EQ(target[0], 0xAB400000u | display(rgb(191, 191, 191)));
    EXPECT_EQ(target[1], uint32_t{KEY});
    EXPECT_EQ(target[2], 0x55555555u);
}

// The minimap has no file name: the callback draws straight into the target, and the registry then
// scales and converts that same memory. Only the reported columns of each row may change, so
// target[3] keeps its fill although it lies inside the first row. On map 1 the light grey 200
// becomes 140.
TEST_F(PaletteRegistryTest, MiniMapRowsAreScaledWithTheGreyRuleWhereTheyLie) {
    Colours target(PALETTE_MINIMAP_ROWS * PALETTE_MINIMAP_ROW_PIXELS, UNTOUCHED);
    g_miniMap = &target;
    g_miniColumns = 3;
    g_miniRows = 2;
    dataMapNumber = 1;
    ASSERT_TRUE(registerPalette(PALETTE_KIND_MINIMAP, "", target.data()));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_PALETTES));
    const uint16_t dimmed = display(rgb(136, 140, 136));
    EXPECT_EQ(target[0], dimmed);
    EXPECT_EQ(target[2], dimmed);
    EXPECT_EQ(target[3], UNTOUCHED);
    EXPECT_EQ(target[PALETTE_MINIMAP_ROW_PIXELS + 2], dimmed);
    EXPECT_EQ(target[2 * PALETTE_MINIMAP_ROW_PIXELS], UNTOUCHED);
}

// g_miniMap stays null, so the callback writes nothing and a changed target could only come from
// the registry. The sizes tried are one past each limit and negative ones, which must be refused
// before any pixel is touched.
TEST_F(PaletteRegistryTest, MiniMapThatCannotBeReadOrDoesNotFitFails) {
    Colours target(PALETTE_MINIMAP_ROWS * PALETTE_MINIMAP_ROW_PIXELS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_MINIMAP, "", target.data()));
    g_miniMapReads = false;
    EXPECT_FALSE(reapplyPalettes(PALETTE_GROUP_PALETTES));
    g_miniMapReads = true;
    for (auto [columns, rows] :
         {std::pair{PALETTE_MINIMAP_ROW_PIXELS + 1, 1}, std::pair{1, PALETTE_MINIMAP_ROWS + 1},
          std::pair{-1, 1}, std::pair{1, -1}}) {
        g_miniColumns = columns;
        g_miniRows = rows;
        EXPECT_FALSE(reapplyPalettes(PALETTE_GROUP_PALETTES)) << columns << " x " << rows;
    }
    EXPECT_EQ(target, Colours(target.size(), UNTOUCHED));
}

// A source that is not set counts as having nothing to add: the minimap entry is passed over
// without failing the reapply, and the unit palette is built without a tint.
TEST_F(PaletteRegistryTest, WithoutGameSourcesTheMiniMapIsLeftAndNothingIsTinted) {
    setPaletteSources({});
    Colours mini(PALETTE_MINIMAP_ROWS * PALETTE_MINIMAP_ROW_PIXELS, UNTOUCHED);
    Colours unit(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_MINIMAP, "", mini.data()));
    ASSERT_TRUE(registerPalette(PALETTE_KIND_UNIT, "unit.pal", unit.data()));
    EXPECT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(mini, Colours(mini.size(), UNTOUCHED));
    EXPECT_EQ(unit, displayed(testPalette()));
}

// Which kinds each group rebuilds: a target changes only when its kind is selected.
struct GroupCase {
    // A bit mask of groups for one reapply, and the kinds whose targets it must change.
    uint8_t groups;
    std::vector<uint32_t> rebuilt;
};

void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << "groups " << int{c.groups};
}

class ReapplyGroups : public PaletteRegistryTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ReapplyGroups, RebuildOnlyTheKindsTheySelect) {
    const std::vector<uint32_t> kinds = {PALETTE_KIND_UNIT,           PALETTE_KIND_UNIT_HIGHLIGHT,
                                         PALETTE_KIND_LAND_OBJECT,    PALETTE_KIND_ANIMATION,
                                         PALETTE_KIND_PICTURE,        PALETTE_KIND_MINIMAP,
                                         PALETTE_KIND_ANIMATION_GREY, PALETTE_KIND_UNIT_PLAYERS};
    // One size, that of the minimap, serves for every kind. The vector is filled to its full
    // length first, so the addresses registered below stay valid.
    std::vector<Colours> targets(kinds.size(),
                                 Colours(PALETTE_MINIMAP_ROWS * PALETTE_MINIMAP_ROW_PIXELS, UNTOUCHED));
    // A minimap of one pixel is enough, because only the first colour of each target is checked.
    g_miniColumns = g_miniRows = 1;
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == PALETTE_KIND_MINIMAP)
            g_miniMap = &targets[i];
        ASSERT_TRUE(
            registerPalette(kinds[i], kinds[i] == PALETTE_KIND_MINIMAP ? "" : "unit.pal", targets[i].data()));
    }
    ASSERT_TRUE(reapplyPalettes(GetParam().groups));
    for (size_t i = 0; i < kinds.size(); ++i) {
        const bool wanted = std::find(GetParam().rebuilt.begin(), GetParam().rebuilt.end(), kinds[i]) !=
                            GetParam().rebuilt.end();
        // The first colour of unit.pal is 3, so a rebuilt target cannot still show the fill value
        // there.
        EXPECT_EQ(targets[i][0] != UNTOUCHED, wanted) << "kind " << kinds[i];
    }
}

// PALETTE_KIND_ANIMATION_GREY and PALETTE_KIND_UNIT_PLAYERS are rebuilt whatever the mask, even
// for 0. PALETTE_KIND_PICTURE needs the picture group, and the other kinds need the palette group.
INSTANTIATE_TEST_SUITE_P(
    Groups, ReapplyGroups,
    ::testing::Values(GroupCase{PALETTE_GROUP_PICTURES,
                                {PALETTE_KIND_PICTURE, PALETTE_KIND_ANIMATION_GREY,
                                 PALETTE_KIND_UNIT_PLAYERS}},
                      GroupCase{PALETTE_GROUP_PALETTES,
                                {PALETTE_KIND_UNIT, PALETTE_KIND_UNIT_HIGHLIGHT, PALETTE_KIND_LAND_OBJECT,
                                 PALETTE_KIND_ANIMATION, PALETTE_KIND_MINIMAP, PALETTE_KIND_ANIMATION_GREY,
                                 PALETTE_KIND_UNIT_PLAYERS}},
                      GroupCase{0, {PALETTE_KIND_ANIMATION_GREY, PALETTE_KIND_UNIT_PLAYERS}}));

// Entries are rebuilt from newest to oldest, so the one registered last is finished, the missing
// file stops the run, and the one registered first is never reached.
TEST_F(PaletteRegistryTest, ReapplyStopsAtTheFirstFailureAndLeavesOlderEntries) {
    Colours oldest(PALETTE_COLOURS, UNTOUCHED), failing(PALETTE_COLOURS, UNTOUCHED),
        newest(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "unit.pal", oldest.data()));
    ASSERT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "missing.pal", failing.data()));
    ASSERT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "unit.pal", newest.data()));
    EXPECT_FALSE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(newest, displayed(testPalette()));
    EXPECT_EQ(failing, Colours(PALETTE_COLOURS, UNTOUCHED));
    EXPECT_EQ(oldest, Colours(PALETTE_COLOURS, UNTOUCHED));
    EXPECT_TRUE(reportedMissing("missing.pal"));
}

// A false result means that the build failed, not that the entry was refused. The target stays
// registered, so its owner must still unregister it, and a later reapply fills it once the file
// can be read.
TEST_F(PaletteRegistryTest, FailedRegistrationKeepsTheEntry) {
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    EXPECT_FALSE(registerPalette(PALETTE_KIND_ANIMATION, "missing.pal", target.data()));
    EXPECT_EQ(target, Colours(PALETTE_COLOURS, UNTOUCHED));
    EXPECT_EQ(entries().size(), 1u);
    writeData("missing.pal", colourBytes(testPalette()));
    EXPECT_TRUE(reapplyPalettes(PALETTE_GROUP_PALETTES));
    EXPECT_EQ(target, displayed(testPalette()));
}

// Entries are matched by the address of their target, searching from the newest, and one call
// removes one entry. Here second.pal goes and first.pal, with the same target, stays. The files
// need not exist, because effects are off.
TEST_F(PaletteRegistryTest, UnregisterRemovesOnlyTheNewestEntryOfItsTarget) {
    Colours shared(PALETTE_COLOURS), other(PALETTE_COLOURS);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "first.pal", shared.data()));
    ASSERT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "other.pal", other.data()));
    ASSERT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "second.pal", shared.data()));
    unregisterPalette(shared.data());
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_STREQ(entries()[0]->name, "other.pal");
    EXPECT_STREQ(entries()[1]->name, "first.pal");
    // An address inside a registered buffer is not a match; only its start is.
    unregisterPalette(&shared[1]); // not a registered target
    EXPECT_EQ(entries().size(), 2u);
}

// With effects still on, registering missing.pal would try to build it and return false, so the
// true result at the end shows that freePalettes switched them off.
TEST_F(PaletteRegistryTest, FreeForgetsEveryEntryAndTurnsEffectsOff) {
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "unit.pal", target.data()));
    ASSERT_TRUE(registerPalette(PALETTE_KIND_PICTURE, "unit.pal", target.data()));
    freePalettes();
    EXPECT_EQ(paletteEntries(), nullptr);
    Colours later(PALETTE_COLOURS, UNTOUCHED);
    EXPECT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "missing.pal", later.data())); // recorded only
}

// The limit applies to the stored name. For a pack that includes the prefix, here "!1!0!", so a
// file name of PALETTE_NAME_MAX characters fits on its own but not with the five extra ones.
TEST_F(PaletteRegistryTest, NameThatDoesNotFitIsRefused) {
    Colours target(PALETTE_COLOURS);
    EXPECT_FALSE(registerPalette(PALETTE_KIND_ANIMATION, std::string(PALETTE_NAME_MAX + 1, 'a').c_str(),
                                 target.data()));
    EXPECT_FALSE(registerPackPalette(PALETTE_KIND_ANIMATION, std::string(PALETTE_NAME_MAX, 'a').c_str(), 0,
                                     target.data()));
    EXPECT_EQ(paletteEntries(), nullptr);
    EXPECT_TRUE(
        registerPalette(PALETTE_KIND_ANIMATION, std::string(PALETTE_NAME_MAX, 'a').c_str(), target.data()));
}

// The stored name has the form !loader!record!file, with loader 1 for pack records. Record 1 holds
// 6 bytes, so three colours are built and the rest of the target is left alone.
TEST_F(PaletteRegistryTest, PackPaletteReadsItsRecordAndTakesItsLengthAsTheCount) {
    const Colours colours = {rgb(8, 16, 24), KEY, rgb(248, 252, 248)};
    writeData("pals.rs2", writeRecordPack({colourBytes(testPalette()), colourBytes(colours)}));
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPackPalette(PALETTE_KIND_ANIMATION, "pals.rs2", 1, target.data()));
    EXPECT_STREQ(entries()[0]->name, "!1!1!pals.rs2");
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(Colours(target.begin(), target.begin() + 3), displayed(colours));
    EXPECT_EQ(target[3], UNTOUCHED);

    Colours unit(PALETTE_COLOURS, UNTOUCHED);
    EXPECT_TRUE(registerPackPalette(PALETTE_KIND_UNIT, "pals.rs2", 0, unit.data())); // built at once
    EXPECT_EQ(unit, displayed(testPalette()));
}

// Pack records and pack names that no palette can be built from.
struct BadPackCase {
    const char* what;
    uint32_t kind;
    // The full stored name, given directly so that malformed prefixes can be tried as well.
    const char* name;
};

void PrintTo(const BadPackCase& c, std::ostream* out) {
    *out << c.what;
}

class BadPackPalette : public PaletteRegistryTest, public ::testing::WithParamInterface<BadPackCase> {};

// Record 0 is a full palette, record 1 is empty, record 2 has three bytes and record 3 has ten
// colours. The empty reapply switches effects on, so that registering builds at once and its
// result tells whether the build failed.
TEST_P(BadPackPalette, FailsWithoutTouchingTheTarget) {
    writeData("pals.rs2",
              writeRecordPack({colourBytes(testPalette()), {}, {1, 2, 3}, colourBytes(Colours(10, 0))}));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    // Large enough for a soldier palette with all its variants, so a build that went through by
    // mistake would still stay inside the buffer.
    Colours target(SOLDIER_VARIANTS * PALETTE_VARIANT_COLOURS, UNTOUCHED);
    EXPECT_FALSE(registerPalette(GetParam().kind, GetParam().name, target.data())) << GetParam().what;
    EXPECT_EQ(target, Colours(target.size(), UNTOUCHED)) << GetParam().what;
}

// Some rows are wrong only for their kind: ten colours are too few for a unit though an animation
// may be short, and a soldier palette is refused from a pack even when the record is full. Three
// bytes are neither whole 16-bit colours nor a whole 32-bit entry. The remaining rows break the
// name itself or point at a record, pack or loader that is not there.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPackPalette,
    ::testing::Values(BadPackCase{"empty record", PALETTE_KIND_ANIMATION, "!1!1!pals.rs2"},
                      BadPackCase{"empty alpha record", PALETTE_KIND_ANIMATION_ALPHA, "!1!1!pals.rs2"},
                      BadPackCase{"odd byte count", PALETTE_KIND_ANIMATION, "!1!2!pals.rs2"},
                      BadPackCase{"alpha record not of whole entries", PALETTE_KIND_ANIMATION_ALPHA,
                                  "!1!2!pals.rs2"},
                      BadPackCase{"short unit palette", PALETTE_KIND_UNIT, "!1!3!pals.rs2"},
                      BadPackCase{"soldier palette from a pack", PALETTE_KIND_SOLDIER, "!1!0!pals.rs2"},
                      BadPackCase{"record past the count", PALETTE_KIND_ANIMATION, "!1!9!pals.rs2"},
                      BadPackCase{"negative record", PALETTE_KIND_ANIMATION, "!1!-1!pals.rs2"},
                      BadPackCase{"missing pack", PALETTE_KIND_ANIMATION, "!1!0!none.rs2"},
                      BadPackCase{"unknown loader", PALETTE_KIND_ANIMATION, "!2!0!pals.rs2"},
                      BadPackCase{"loader not a number", PALETTE_KIND_ANIMATION, "!x!0!pals.rs2"},
                      BadPackCase{"no record field", PALETTE_KIND_ANIMATION, "!1!pals.rs2"},
                      BadPackCase{"no file", PALETTE_KIND_ANIMATION, "!1!0!"},
                      BadPackCase{"short data file", PALETTE_KIND_UNIT, "short.pal"}));

// A plain data file must hold the full palette: 255 colours fail here, whereas a pack record or a
// numbered loader may set a smaller count.
TEST_F(PaletteRegistryTest, ShortDataFileFails) {
    writeData("short.pal", colourBytes(Colours(PALETTE_COLOURS - 1, 0)));
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_LAND_OBJECT, "short.pal", target.data()));
    EXPECT_FALSE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(target, Colours(PALETTE_COLOURS, UNTOUCHED));
}

// The loader gets the part of the name after its number, "record!file", and returns the bytes it
// read. With room for 3 it copies 3 of the 5 bytes and leaves buffer[3] at its initial 0.
TEST_F(PaletteRegistryTest, PackRecordLoaderReadsAtMostTheByteCount) {
    writeData("pals.rs2", writeRecordPack({{1, 2, 3, 4, 5}, {}}));
    uint8_t buffer[8] = {};
    EXPECT_EQ(loadPackPaletteRecord("0!pals.rs2", buffer, 3), 3);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(loadPackPaletteRecord("1!pals.rs2", buffer, 8), 0);
    // An unusable argument gives 0 bytes, the same answer as an empty record. That covers a
    // missing record number, separator or file, a number too large to hold, and a leading plus
    // sign.
    for (const char* bad : {"", "!pals.rs2", "0pals.rs2", "0!", "99999999999!pals.rs2", "+0!pals.rs2"})
        EXPECT_EQ(loadPackPaletteRecord(bad, buffer, 8), 0) << bad;
}

// The palette scale of 2 is there to be ignored: 200 must become 100, not a clamped 255.
TEST_F(PaletteRegistryTest, PictureColoursOutsideTheRegistryTakeThePictureScale) {
    setPaletteColourScale(2.0f);
    setPictureColourScale(0.5f);
    Colours colours = {rgb(200, 100, 48), KEY};
    scalePictureColours(colours.data(), static_cast<int32_t>(colours.size()));
    EXPECT_EQ(colours[0], display(rgb(100, 50, 24)));
    // The colours are scaled before they are converted, so the key colour is halved from (248, 0,
    // 248) like any other and is no longer the key afterwards.
    EXPECT_EQ(colours[1], display(rgb(124, 0, 124)));
}

TEST_F(PaletteRegistryTest, ScaleSettingsTakeEffectOnTheNextReapply) {
    Colours palette(PALETTE_COLOURS, UNTOUCHED), picture(PALETTE_COLOURS, UNTOUCHED);
    writeData("grey.pal", colourBytes(Colours(PALETTE_COLOURS, rgb(200, 200, 200))));
    ASSERT_TRUE(registerPalette(PALETTE_KIND_ANIMATION, "grey.pal", palette.data()));
    ASSERT_TRUE(registerPalette(PALETTE_KIND_PICTURE, "grey.pal", picture.data()));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    setPaletteColourScale(0.5f);
    setPictureColourScale(0.25f);
    // Rebuilding only the pictures leaves the palette at 200 although its scale has already
    // changed; it falls to 100 when its own group is rebuilt.
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_PICTURES));
    EXPECT_EQ(palette[0], display(rgb(200, 200, 200)));
    EXPECT_EQ(picture[0], display(rgb(50, 50, 50)));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_PALETTES));
    EXPECT_EQ(palette[0], display(rgb(100, 100, 100)));
}

// Numbered loaders: what the routine of a loader number was handed and what it answers.
std::string g_loaderArgument;
// Each colour is handed to the registry as two bytes, so the length of this list decides how many
// bytes testLoader can supply.
Colours g_loaderColours;
int32_t g_loaderAnswer = -1; // bytes the routine claims to have read; -1: what it copied

// Copies no more than byteCount, so the destination is never overrun. A set g_loaderAnswer changes
// only the returned count, not what is copied, which lets a test claim a length that was never
// written.
int32_t testLoader(const char* argument, void* destination, int32_t byteCount) {
    g_loaderArgument = argument;
    const Bytes bytes = colourBytes(g_loaderColours);
    const auto copied = std::min(static_cast<int32_t>(bytes.size()), byteCount);
    std::memcpy(destination, bytes.data(), static_cast<size_t>(copied));
    return g_loaderAnswer < 0 ? copied : g_loaderAnswer;
}

class PaletteLoaderTest : public PaletteRegistryTest {
  protected:
    // The argument is cleared so that an empty string later means the routine was not called. The
    // base destructor removes whatever loaders a test installs.
    PaletteLoaderTest() {
        g_loaderArgument.clear();
        g_loaderColours = testPalette();
        g_loaderAnswer = -1;
    }
};

// In "!2!17" the 2 selects the routine installed as PALETTE_LOADER_HOUSE, and everything after the
// second mark reaches it as text, here "17".
TEST_F(PaletteLoaderTest, NamedLoaderGetsTheRestOfTheNameAndFillsTheTarget) {
    setPaletteLoader(PALETTE_LOADER_HOUSE, testLoader);
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(registerPalette(PALETTE_KIND_LAND_OBJECT, "!2!17", target.data()));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(g_loaderArgument, "17");
    EXPECT_EQ(target, displayed(testPalette()));
    // The bridge number has no routine of its own yet: its names fail until one is installed.
    Colours bridge(PALETTE_COLOURS, UNTOUCHED);
    // Effects are on by now, so registering builds at once and the missing routine shows as a
    // failed result.
    EXPECT_FALSE(registerPalette(PALETTE_KIND_LAND_OBJECT, "!3!17", bridge.data()));
    setPaletteLoader(PALETTE_LOADER_BRIDGE, testLoader);
    EXPECT_TRUE(registerPalette(PALETTE_KIND_LAND_OBJECT, "!3!4", bridge.data()));
    EXPECT_EQ(g_loaderArgument, "4");
}

// The routine answers 4 bytes, which makes two colours. A short answer is a smaller palette, not
// an error, and the target past it is left alone.
TEST_F(PaletteLoaderTest, ShortAnswerSetsTheCountAsAPackRecordDoes) {
    setPaletteLoader(PALETTE_LOADER_HOUSE, testLoader);
    g_loaderColours = {rgb(8, 16, 24), KEY};
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    ASSERT_TRUE(registerPalette(PALETTE_KIND_LAND_OBJECT, "!2!0", target.data()));
    EXPECT_EQ(Colours(target.begin(), target.begin() + 2), displayed(g_loaderColours));
    EXPECT_EQ(target[2], UNTOUCHED);
}

// Answers of a routine that no palette can be built from.
TEST_F(PaletteLoaderTest, RoutineThatReadsNothingOrClaimsMoreThanItsRoomFails) {
    setPaletteLoader(PALETTE_LOADER_HOUSE, testLoader);
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    // Nothing read, more than the room given, not a whole number of colours.
    for (int32_t answer : {0, int32_t{PALETTE_COLOURS * 2 + 2}, 3}) {
        // The room given is two bytes for each colour, so PALETTE_COLOURS * 2 + 2 claims one
        // colour too many.
        g_loaderAnswer = answer;
        Colours target(PALETTE_COLOURS, UNTOUCHED);
        EXPECT_FALSE(registerPalette(PALETTE_KIND_LAND_OBJECT, "!2!1", target.data())) << answer;
        EXPECT_EQ(target, Colours(PALETTE_COLOURS, UNTOUCHED)) << answer;
        // The failed entry is still registered, and the target ends with this pass of the loop, so
        // it must be removed before the registry is left holding its address.
        unregisterPalette(target.data());
    }
}

// If any of these calls had replaced the pack loader, the pack palette below would go through
// testLoader and leave its argument in g_loaderArgument. The numbers 0, -1 and
// PALETTE_LOADER_COUNT lie just outside the table, and names that use them must fail without
// calling the routine.
TEST_F(PaletteLoaderTest, PackLoaderCannotBeReplacedAndNumbersOutsideTheTableAreIgnored) {
    writeData("pals.rs2", writeRecordPack({colourBytes(testPalette())}));
    for (int32_t number : {PALETTE_LOADER_PACK_RECORD, 0, -1, PALETTE_LOADER_COUNT})
        setPaletteLoader(number, testLoader);
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    EXPECT_TRUE(registerPackPalette(PALETTE_KIND_LAND_OBJECT, "pals.rs2", 0, target.data()));
    EXPECT_EQ(target, displayed(testPalette()));
    EXPECT_TRUE(g_loaderArgument.empty());
    const std::string pastTheTable = "!" + std::to_string(PALETTE_LOADER_COUNT) + "!1";
    for (const char* name : {"!0!1", pastTheTable.c_str(), "!-1!1"}) {
        Colours other(PALETTE_COLOURS, UNTOUCHED);
        EXPECT_FALSE(registerPalette(PALETTE_KIND_LAND_OBJECT, name, other.data())) << name;
        EXPECT_TRUE(g_loaderArgument.empty()) << name;
        // As above, the entry must go before its buffer does.
        unregisterPalette(other.data());
    }
}

// Installing a null routine removes the earlier one, and a name with that number then fails as if
// none had ever been set.
TEST_F(PaletteLoaderTest, RemovedRoutineFailsItsNames) {
    setPaletteLoader(PALETTE_LOADER_HOUSE, testLoader);
    setPaletteLoader(PALETTE_LOADER_HOUSE, nullptr);
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    Colours target(PALETTE_COLOURS, UNTOUCHED);
    EXPECT_FALSE(registerPalette(PALETTE_KIND_LAND_OBJECT, "!2!1", target.data()));
    EXPECT_TRUE(g_loaderArgument.empty());
}

} // namespace
