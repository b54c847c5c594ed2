// Breakable ground objects: "lay.res" and its damage, placing and clipping, breaking by shots, effects,
// the drawn look and the records written back.
#include "engine/heap/tagged_heap.h"
#include "game/world/land/land_lay.h"
#include "tests/game/world/land/land_knockable_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int32_t CX = 10;
constexpr int32_t CY = 20;
constexpr int32_t BORDER_X = 1; // inside the map, on its border ring: lay needs no margin
constexpr int32_t PLANKS = 5;
constexpr int32_t FLAT = 7; // radius 0: never hit, no broken look

class LandLayTest : public KnockableTest {
  protected:
    // The cut goes to the pack writer alone; the palette and the description are written whole
    // from the same types. Extra lines follow the generated ones, so a test can describe a
    // sub-type that the pack does not hold.
    void writeLays(const std::vector<LayFileType>& types, const KnockableCut& cut = {},
                   const std::vector<std::string>& extra = {}) {
        writeFile("game/lay.res", writeLayPack(types, cut));
        writeFile("game/lay.pl", writeLandPaletteFile(knockablePalette()));
        std::vector<std::string> lines = layDescriptionLines(types);
        lines.insert(lines.end(), extra.begin(), extra.end());
        writeDescription(LAND_LAY, lines);
    }
    static std::vector<LayFileType> usualTypes() {
        LayFileType planks = makeLayType(PLANKS, 8);
        planks.lines = {"explosiontype planks ship", "ondmg_addexplosion boom one 1"};
        return {planks, makeLayType(FLAT, 0)};
    }
    static LandLay& lay() { return LandLay::instance(); }
};

TEST_F(LandLayTest, AShotThatBreaksLayBreaksItOnceInsideTheRadius) {
    writeLays(usualTypes());
    LandObject* planks = place(LAND_LAY, halfCentre(CX, 0), halfCentre(CY, 1), PLANKS);
    LandObject* flat = place(LAND_LAY, halfCentre(CX, 1), halfCentre(CY, 1), FLAT);
    ASSERT_TRUE(loadType(LAND_LAY));
    see(CX, CY, 0x01);
    const int32_t px = halfCentre(CX, 0);
    const int32_t py = halfCentre(CY, 1);
    // A hit needs a distance below the radius: 8 pixels from the centre with radius 8 gives -1,
    // while 7 pixels in the next call is a hit.
    EXPECT_EQ(lay().shotImpact(CX, CY, *planks, shotAt("hammer", px + 8, py)), -1) << "at the radius";
    EXPECT_EQ(lay().shotImpact(CX, CY, *planks, shotAt("pebble", px + 7, py)), BOOM_PLANKS);
    // The pebble hits without breaking: its call returned the explosion type of the whole look,
    // but the state and the thrown shots stay as they were.
    EXPECT_EQ(planks->data & LAY_BROKEN, 0u);
    EXPECT_TRUE(thrownShots().empty());
    EXPECT_EQ(lay().shotImpact(CX, CY, *planks, shotAt("hammer", px, py - 7)), BOOM_PLANKS);
    // The data word keeps the sub-type number and gains two flags. The drawn flag comes at once
    // because see() gave the cell bit 0x01.
    EXPECT_EQ(planks->data, static_cast<uint32_t>(PLANKS) | LAY_BROKEN | LAY_DRAWN_BROKEN);
    EXPECT_EQ(thrownShots().size(), 1u);
    // The object is broken by now, so the second name of its explosiontype line is returned. The
    // on-damage explosion belongs to the moment of breaking and is not thrown again.
    EXPECT_EQ(lay().shotImpact(CX, CY, *planks, shotAt("hammer", px, py)), BOOM_SHIP);
    EXPECT_EQ(thrownShots().size(), 1u) << "broken once";
    // The shot lands on the very centre, yet distance 0 is not below radius 0.
    EXPECT_EQ(lay().shotImpact(CX, CY, *flat, shotAt("hammer", halfCentre(CX, 1), py)), -1);
    EXPECT_EQ(flat->data & LAY_BROKEN, 0u);
}

TEST_F(LandLayTest, TheLocalSideSeesTheBrokenLookOnlyWhereItSeesTheCell) {
    writeLays(usualTypes());
    LandObject* planks = place(LAND_LAY, halfCentre(CX, 0), halfCentre(CY, 0), PLANKS);
    ASSERT_TRUE(loadType(LAND_LAY));
    // Bit 0x01 is the local side's. With 0x08 another side sees the cell, so the object breaks
    // while its drawn look stays whole.
    see(CX, CY, 0x08);
    (void)lay().shotImpact(CX, CY, *planks, shotAt("hammer", halfCentre(CX, 0), halfCentre(CY, 0)));
    EXPECT_NE(planks->data & LAY_BROKEN, 0u);
    EXPECT_EQ(planks->data & LAY_DRAWN_BROKEN, 0u);
    // The low four bits tell who sees the cell now, the high four who saw it before. In 0x18 the
    // local side is in the high half only, so the look waits until 0x09.
    lay().visibilityChanged(CX, CY, *planks, 0x18);
    EXPECT_EQ(planks->data & LAY_DRAWN_BROKEN, 0u);
    lay().visibilityChanged(CX, CY, *planks, 0x09);
    EXPECT_NE(planks->data & LAY_DRAWN_BROKEN, 0u);
}

TEST_F(LandLayTest, LayIsPlacedInsideTheMapAndWrittenBackWithItsBrokenState) {
    writeLays(usualTypes());
    makeFolder("game/xchng"); // there whenever a map is loaded
    ASSERT_TRUE(createClippedLandFile());
    // The record points at pixel 31 by 15 of its cell; placing moves it to the centre of that half
    // cell, 24 by 8. The last argument, 1, makes it broken from the start.
    LandObject* planks = place(LAND_LAY, BORDER_X * 32 + 31, CY * 32 + 15, PLANKS, 1);
    ASSERT_NE(planks, nullptr);
    EXPECT_EQ(planks->offsetX, 24);
    EXPECT_EQ(planks->offsetY, 8);
    EXPECT_EQ(planks->data, static_cast<uint32_t>(PLANKS) | LAY_BROKEN | LAY_DRAWN_BROKEN);
    LandObjectRecord record;
    ASSERT_TRUE(lay().writeRecord(BORDER_X, CY, *planks, record));
    // The record written back holds the snapped position, not the one it was placed from, and
    // valueA carries the broken state.
    LandObjectRecord expected = landRecord(halfCentre(BORDER_X, 1), halfCentre(CY, 0), LAND_LAY, PLANKS);
    expected.valueA = 1;
    EXPECT_EQ(record, expected);
    // Each record breaks one limit by the smallest step: a column or a row equal to the map size,
    // or a sub-type equal to LAY_SUB_TYPES.
    const std::vector<LandObjectRecord> refused = {
        landRecord(FRAMEWORK_MAP_CELLS * 32 + 3, 40, LAND_LAY, PLANKS),
        landRecord(40, FRAMEWORK_MAP_CELLS * 32, LAND_LAY, PLANKS),
        landRecord(40, 40, LAND_LAY, LAY_SUB_TYPES),
    };
    for (const LandObjectRecord& bad : refused)
        EXPECT_EQ(lay().placeFromRecord(bad, LAND_SIDES_ALL), nullptr);
    closeClippedLandFile();
    EXPECT_EQ(clipped(), refused);
}

TEST_F(LandLayTest, EachLookGetsABlockOfItsOwnAndTheSubTypesStages) {
    // Sub-type 5 gets 4 hit points whole and 2 broken. Sub-type 6 is neither in the pack nor on
    // the map, so its line must leave its stages at 0.
    writeLays(usualTypes(), {}, {"hp obj 5 4 2", "hp obj 6 9"});
    place(LAND_LAY, halfCentre(CX, 0), halfCentre(CY, 0), PLANKS);
    place(LAND_LAY, halfCentre(CX, 0), halfCentre(CY, 0), FLAT);
    ASSERT_TRUE(loadType(LAND_LAY));
    const LayType& planks = lay().layType(PLANKS);
    ASSERT_TRUE(planks.loaded);
    EXPECT_EQ(planks.radius, 8);
    ASSERT_NE(planks.sprites[0], nullptr);
    ASSERT_NE(planks.sprites[1], nullptr);
    EXPECT_EQ(std::string(KZ_mem_tag(planks.blocks[0]), 7), "lay.0_5");
    EXPECT_EQ(std::string(KZ_mem_tag(planks.blocks[1]), 7), "lay.1_5");
    EXPECT_EQ(lay().layType(FLAT).sprites[1], nullptr);
    EXPECT_EQ(lay().stages(PLANKS)[0].hp, 4);
    EXPECT_EQ(lay().stages(PLANKS)[1].hp, 2);
    EXPECT_FALSE(lay().layType(6).loaded);
    EXPECT_EQ(lay().stages(6)[0].hp, 0);
}

TEST_F(LandLayTest, ADamagedLayFileFailsTheLoadWithAReport) {
    const std::vector<LayFileType> types = usualTypes();
    struct Case {
        const char* name;
        KnockableCut cut;
        int32_t subType;
        uint8_t broken;
        const char* tag;
        const char* report;
    };
    // The FLAT case uses an undamaged pack: the fault is an object placed broken whose sub-type
    // has no broken look. Damage inside the sprite data is reported under the KZFILE tag, the
    // other faults under the land tag. Keeping 20 bytes loses the table entry of sub-type 5;
    // keeping 50 leaves the entry but not its whole record.
    const Case cases[] = {
        {"no record",
         {.fault = KnockableFault::EQUAL_OFFSETS, .number = PLANKS},
         PLANKS,
         0,
         LAND_BASE_TAG,
         "lay.res: sub-type 5: no record\n"},
        {"used broken without a broken look",
         {},
         FLAT,
         1,
         LAND_BASE_TAG,
         "lay.res: sub-type 7: used broken without a broken look\n"},
        {"size cut short",
         {.fault = KnockableFault::SHORT_RECORD, .number = PLANKS},
         PLANKS,
         0,
         LAND_BASE_TAG,
         "lay.res: sub-type 5: sprite past the record\n"},
        {"size past the record",
         {.fault = KnockableFault::SIZE_PAST_RECORD, .number = PLANKS},
         PLANKS,
         0,
         LAND_BASE_TAG,
         "lay.res: sub-type 5: sprite past the record\n"},
        {"broken sprite",
         {.fault = KnockableFault::BROKEN_SPRITE, .number = PLANKS},
         PLANKS,
         0,
         "KZFILE",
         "Damaged file lay.res\n"},
        {"cut in the table",
         {.fault = KnockableFault::FILE_CUT, .keep = 20},
         PLANKS,
         0,
         LAND_BASE_TAG,
         "lay.res: sub-type 5: past the offset table\n"},
        {"cut in the record",
         {.fault = KnockableFault::FILE_CUT, .keep = 50},
         PLANKS,
         0,
         LAND_BASE_TAG,
         "lay.res: sub-type 5: record outside the file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLays(types, c.cut);
        // An object left from the previous case would still ask for its own sub-type, so the
        // object pool and the map layers start afresh and one object decides what is loaded.
        mapGrid.objects.free();
        clearMapLayers();
        ASSERT_TRUE(mapGrid.objects.init(16));
        place(LAND_LAY, halfCentre(10, 0), halfCentre(10, 0), static_cast<uint16_t>(c.subType), c.broken);
        log_.clear();
        EXPECT_FALSE(loadType(LAND_LAY));
        // The whole list is compared, so a second report under the same tag fails the case as
        // well.
        EXPECT_EQ(logged(c.tag), std::vector<std::string>{c.report});
        lay().freeGraphics();
    }
}

} // namespace
