// Stands: "stand.res", its palettes and damage, "preload", placing and clipping, knocking down and the
// footprint, cells destroyed under stands and the memory of stands that are gone, the lorry's placing
// and taking away, the drawn state, and the records written back.
#include "engine/palette/palette.h"
#include "game/world/land/land_stand.h"
#include "tests/game/world/land/land_knockable_fixture.h"
#include "tools/sprite/obstacle_stand_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// The tests' pixel positions are built from this cell as CX * 32 and CY * 32, so its corner lies
// at 448, 288 and its four half-cells are 16 pixels wide.
constexpr int32_t CX = 14;
constexpr int32_t CY = 9;
constexpr int32_t CRATE = 2;  // blocks its own half-cell
constexpr int32_t BARREL = 6; // no footprint, palette 5
constexpr int32_t SPARE = 9;  // on no map: loaded only by "preload"

class LandStandTest : public KnockableTest {
  protected:
    // The extra lines go behind the types' own lines in the description, and the cut damages
    // "stand.res" alone, so a test can break the pack and the text independently.
    void writeStands(const std::vector<StandFileType>& types, const KnockableCut& cut = {},
                     const std::vector<std::string>& extra = {}) {
        writeFile("game/stand.res", writeStandPack(types, cut));
        writeFile("game/stand.pl", writeStandPaletteFile(knockablePalette()));
        std::vector<std::string> lines = standDescriptionLines(types);
        lines.insert(lines.end(), extra.begin(), extra.end());
        writeDescription(LAND_STAND, lines);
    }
    // The crate's two numbers per key belong to its two stages, standing first and knocked down
    // second. It explodes as "planks" while it stands and as "ship" once it lies. The damage
    // effect is given for the standing stage alone, with chance 1, so knocking it down is certain
    // to throw one shot.
    static std::vector<StandFileType> usualTypes() {
        StandFileType crate = makeStandType(CRATE, 0, 9, true);
        crate.lines = {"hp 5 5", "explosiontype planks ship", "ondmg_addexplosion boom one 1"};
        StandFileType barrel = makeStandType(BARREL, 5, 9, false);
        StandFileType spare = makeStandType(SPARE, 7, 9, false);
        return {crate, barrel, spare};
    }
    static LandStand& stand() { return LandStand::instance(); }
    // The four low bits are the cell's quarters, numbered half-column plus twice the half-row: a
    // stand in the right upper half-cell holds bit 1 (0x2), one in the left lower half-cell bit 2
    // (0x4).
    static uint32_t blockedAt(int32_t x, int32_t y) {
        return mapGrid.cellFlags[cellIndex(x, y)] & CELL_BLOCKED_QUARTERS;
    }
};

TEST_F(LandStandTest, KnockingDownReleasesTheFootprintAndThrowsTheDamageEffectOnce) {
    writeStands(usualTypes());
    LandObject* crate = place(LAND_STAND, halfCentre(CX, 1), halfCentre(CY, 0), CRATE);
    LandObject* barrel = place(LAND_STAND, halfCentre(CX + 1, 0), halfCentre(CY, 1), BARREL);
    ASSERT_TRUE(loadType(LAND_STAND));
    // Both cells start with their four quarters blocked, so the mask left after a hit shows which
    // quarter was released: the crate at half-cell 1, 0 must leave 0xF & ~0x2 = 0xD.
    mapGrid.cellFlags[cellIndex(CX, CY)] |= 0xF;
    mapGrid.cellFlags[cellIndex(CX + 1, CY)] |= 0xF;
    see(CX, CY, 0x03);
    // The pebble does too little damage to end the stage, so the crate answers with its standing
    // explosion type and nothing else about it changes.
    EXPECT_EQ(stand().shotImpact(CX, CY, *crate, shotAt("pebble", halfCentre(CX, 1), halfCentre(CY, 0))),
              BOOM_PLANKS);
    EXPECT_EQ(standState(crate->data), STAND_STANDING);
    EXPECT_TRUE(thrownShots().empty()) << "no hit effect";
    // The crowbar ends the standing stage, yet the hit still reports "planks": the answer is the
    // type of the stage the shot met, not of the one it leaves behind.
    EXPECT_EQ(stand().shotImpact(CX, CY, *crate, shotAt("crowbar", halfCentre(CX, 1), halfCentre(CY, 0))),
              BOOM_PLANKS);
    EXPECT_EQ(standState(crate->data), STAND_KNOCKED_DOWN);
    // The drawn state follows at once because the mask 0x03 given to see() includes side 0, the
    // local one.
    EXPECT_EQ(standDrawnState(crate->data), STAND_KNOCKED_DOWN);
    EXPECT_EQ(crate->sides, 0x03) << "the sides that see the cell now";
    EXPECT_EQ(blockedAt(CX, CY), 0xFu & ~0x2u) << "the crate's own quarter";
    // The one shot is the standing stage's damage effect, thrown at the change of stage.
    EXPECT_EQ(thrownShots().size(), 1u);
    // A second crowbar meets the knocked-down stage, so the type is now "ship". That stage has no
    // effect of its own and there is no further state to fall to, so the count of shots stays at
    // one.
    EXPECT_EQ(stand().shotImpact(CX, CY, *crate, shotAt("crowbar", halfCentre(CX, 1), halfCentre(CY, 0))),
              BOOM_SHIP);
    EXPECT_EQ(thrownShots().size(), 1u) << "knocked down once";
    // Without a footprint nothing is released.
    (void)stand().shotImpact(CX + 1, CY, *barrel,
                             shotAt("crowbar", halfCentre(CX + 1, 0), halfCentre(CY, 1)));
    EXPECT_EQ(standState(barrel->data), STAND_KNOCKED_DOWN);
    EXPECT_EQ(blockedAt(CX + 1, CY), 0xFu);
}

TEST_F(LandStandTest, AStandKnockedDownUnseenIsDrawnStandingUntilTheLocalSideSeesIt) {
    writeStands(usualTypes());
    LandObject* crate = place(LAND_STAND, halfCentre(CX, 0), halfCentre(CY, 0), CRATE);
    ASSERT_TRUE(loadType(LAND_STAND));
    // Side 2 alone sees the cell, so the real state and the state drawn for local side 0 come
    // apart when the crate falls.
    see(CX, CY, 0x04);
    (void)stand().shotImpact(CX, CY, *crate, shotAt("crowbar", halfCentre(CX, 0), halfCentre(CY, 0)));
    EXPECT_EQ(standState(crate->data), STAND_KNOCKED_DOWN);
    EXPECT_EQ(standDrawnState(crate->data), STAND_STANDING);
    // The low four bits are the sides that see the cell now, the high four those that have seen
    // it. In 0x14 side 2 sees it now, while side 0 stands among the earlier viewers only, which
    // must not reveal the fall.
    stand().visibilityChanged(CX, CY, *crate, 0x14);
    EXPECT_EQ(standDrawnState(crate->data), STAND_STANDING);
    // With 0x05 side 0 is in the low bits as well, and the drawn state catches up with the real
    // one.
    stand().visibilityChanged(CX, CY, *crate, 0x05);
    EXPECT_EQ(standDrawnState(crate->data), STAND_KNOCKED_DOWN);
}

TEST_F(LandStandTest, AGoneStandStaysUntilEveryHumanSideHasSeenIt) {
    writeStands(usualTypes());
    LandObject* crate = place(LAND_STAND, halfCentre(CX, 0), halfCentre(CY, 0), CRATE);
    ASSERT_TRUE(loadType(LAND_STAND));
    g_humanSides = 0x5; // sides 0 and 2
    // Only the quarter of half-cell 0, 0 is marked, so releasing the crate's footprint must bring
    // the mask down to 0.
    mapGrid.cellFlags[cellIndex(CX, CY)] |= 0x1;
    // Sides 0 and 1 watch the destruction. Of the human sides 0 and 2 that leaves side 2
    // uninformed, and for its sake the object has to stay on the cell.
    see(CX, CY, 0x03);
    stand().cellDestroyed(CX, CY, *crate, 0);
    ASSERT_EQ(objectsOf(CX, CY), std::vector<LandObject*>{crate});
    EXPECT_EQ(standState(crate->data), STAND_GONE);
    EXPECT_EQ(standDrawnState(crate->data), STAND_GONE);
    EXPECT_EQ(crate->sides, 0x03);
    EXPECT_EQ(blockedAt(CX, CY), 0u) << "the footprint goes with a standing stand";
    LandObjectRecord record;
    EXPECT_FALSE(stand().writeRecord(CX, CY, *crate, record)) << "a gone stand is not written";
    // A gone stand is still in the cell's list but no longer takes part in hits: -1 means that the
    // shot did not strike it.
    EXPECT_EQ(stand().shotImpact(CX, CY, *crate, shotAt("crowbar", halfCentre(CX, 0), halfCentre(CY, 0))),
              -1);
    // Side 1 is not human and had seen the cell already, so 0x03 still lacks bit 2 of the human
    // mask 0x5.
    stand().visibilityChanged(CX, CY, *crate, 0x02);
    EXPECT_EQ(objectsOf(CX, CY), std::vector<LandObject*>{crate}) << "side 2 has not seen it";
    // The earlier viewers are remembered: 0x03 with 0x04 gives 0x07, which covers 0x5, and the
    // object is taken off the cell. The pointer must not be read after this call.
    stand().visibilityChanged(CX, CY, *crate, 0x04);
    EXPECT_TRUE(objectsOf(CX, CY).empty());
}

TEST_F(LandStandTest, TheLorryPlacesAStandOfItsListAndTakesItAwayAgain) {
    // No stand is placed on the map here, so "preload" is what brings the spare and the barrel in.
    writeStands(usualTypes(), {}, {"preload 9 6"});
    ASSERT_TRUE(loadType(LAND_STAND));
    EXPECT_EQ(stand().subTypeClass(SPARE), 7) << "preloaded";
    const int32_t list[] = {CRATE, BARREL, SPARE};
    see(CX, CY, 0x09);
    // The draw is made on a copy of the generator's state, which predicts the choice without
    // disturbing the shared sequence.
    uint32_t state = syncRandom;
    const int32_t r = static_cast<int32_t>((nextRandom(state) >> 16) & 0x7FFF);
    LandObject* placed = LandStand::placeAt(CX * 32 + 20, CY * 32 + 5, 3, list);
    ASSERT_NE(placed, nullptr);
    // The shared state equals the copy after one step, so placing a stand costs precisely one
    // synchronised draw.
    EXPECT_EQ(syncRandom, state);
    // The list entry is picked by the 15-bit draw modulo the list's length.
    EXPECT_EQ(static_cast<int32_t>(placed->data & STAND_SUB_TYPE_MASK), list[r % 3]);
    // The position is moved to the centre of its half-cell: 20 lies in the right half, 16 to 31,
    // whose centre is 24, and 5 lies in the upper half, whose centre is 8.
    EXPECT_EQ(placed->offsetX, 24);
    EXPECT_EQ(placed->offsetY, 8);
    EXPECT_EQ(placed->sides, 0x09);
    EXPECT_EQ(blockedAt(CX, CY), 0x2u);
    EXPECT_EQ(LandStand::placeAt(2 * 32, 20 * 32, 3, list), nullptr) << "the border ring";
    EXPECT_EQ(LandStand::placeAt(CX * 32, CY * 32, 0, list), nullptr) << "an empty list";

    // The neighbouring entry of the list is a different sub-type from the one placed, so the right
    // half-cell alone is not enough for a removal.
    const int32_t other[] = {list[(r + 1) % 3]};
    EXPECT_FALSE(LandStand::removeAt(CX * 32 + 30, CY * 32 + 1, 1, other)) << "not in the list";
    // An x of 2 falls in the left half-cell, while the stand is in the right one.
    EXPECT_FALSE(LandStand::removeAt(CX * 32 + 2, CY * 32 + 1, 3, list)) << "another half-cell";
    // Human side 1 does not see the cell, so the removed stand stays in the list as gone. This
    // keeps the object there for the state check and for the second removal below.
    g_humanSides = 0x2;
    see(CX, CY, 0x01);
    EXPECT_TRUE(LandStand::removeAt(CX * 32 + 30, CY * 32 + 1, 3, list));
    EXPECT_EQ(standState(placed->data), STAND_GONE);
    EXPECT_FALSE(LandStand::removeAt(CX * 32 + 30, CY * 32 + 1, 3, list)) << "already gone";
}

// The demo's stands carry the lorry's obstacles: preloaded though no map places them, drawn standing
// and lying down, and blocking the quarter the lorry builds them on.
TEST_F(LandStandTest, TheLorrysObstaclesArePreloadedDrawnAndBlockTheirQuarter) {
    writeStands(demoKnockables().stands);
    ASSERT_TRUE(loadType(LAND_STAND));
    for (int32_t obstacle : {OBSTACLE_TANK_TRAP, OBSTACLE_BARBED_WIRE}) {
        SCOPED_TRACE(obstacle);
        EXPECT_TRUE(stand().preloaded(obstacle));
        const StandType& type = stand().standType(obstacle);
        EXPECT_NE(type.looks.record, nullptr);
        EXPECT_EQ(type.palette, obstacle);
        EXPECT_TRUE(type.hasFootprint);
        // The centre of the grid must carry the blocking bit, though other bits may be set beside
        // it.
        EXPECT_NE(type.grid[STAND_GRID_CENTRE][STAND_GRID_CENTRE] & STAND_GRID_BLOCKS, 0);
        for (size_t look = 0; look < 4; ++look)
            EXPECT_NE(type.looks.sprites[look], nullptr) << look;
    }
    EXPECT_FALSE(stand().preloaded(0)) << "the crate stands on maps only";
    const int32_t list[] = {OBSTACLE_BARBED_WIRE};
    see(CX, CY, 0x01);
    // The offset 4, 20 is in the left lower half-cell, so the quarter to be blocked is bit 2, the
    // 0x4 checked below.
    LandObject* wire = LandStand::placeAt(CX * 32 + 4, CY * 32 + 20, 1, list);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(static_cast<int32_t>(wire->data & STAND_SUB_TYPE_MASK), OBSTACLE_BARBED_WIRE);
    EXPECT_EQ(blockedAt(CX, CY), 0x4u);
}

TEST_F(LandStandTest, RecordsOfStandingAndKnockedDownStandsArePlacedAndWrittenBack) {
    writeStands(usualTypes());
    makeFolder("game/xchng"); // there whenever a map is loaded
    ASSERT_TRUE(createClippedLandFile());
    // The last argument becomes the record's valueA, where 1 stands for knocked down. The pixel
    // offset 1, 31 is moved to the half-cell centre 8, 24, and that is what the written record
    // holds.
    LandObject* lying = place(LAND_STAND, CX * 32 + 1, CY * 32 + 31, BARREL, 1);
    ASSERT_NE(lying, nullptr);
    EXPECT_EQ(standState(lying->data), STAND_KNOCKED_DOWN);
    EXPECT_EQ(standDrawnState(lying->data), STAND_KNOCKED_DOWN);
    LandObjectRecord record;
    ASSERT_TRUE(stand().writeRecord(CX, CY, *lying, record));
    LandObjectRecord expected = landRecord(halfCentre(CX, 0), halfCentre(CY, 1), LAND_STAND, BARREL);
    expected.valueA = 1;
    EXPECT_EQ(record, expected);
    // The first two differ from a good record in their valueA alone, set below. The third lies in
    // the border ring, at cell 3, and the fourth has a sub-type one past the last.
    std::vector<LandObjectRecord> refused = {
        landRecord(halfCentre(CX, 0), halfCentre(CY, 0), LAND_STAND, CRATE),
        landRecord(halfCentre(CX, 0), halfCentre(CY, 0), LAND_STAND, CRATE),
        landRecord(halfCentre(3, 0), halfCentre(CY, 0), LAND_STAND, CRATE),
        landRecord(halfCentre(CX, 0), halfCentre(CY, 0), LAND_STAND, STAND_SUB_TYPES),
    };
    refused[0].valueA = 2; // gone: no map holds it
    refused[1].valueA = 3; // no state at all
    for (const LandObjectRecord& bad : refused)
        EXPECT_EQ(stand().placeFromRecord(bad, LAND_SIDES_ALL), nullptr);
    // The file of clipped records is closed before it is read back. It must hold the refused
    // records unchanged and in the order they came.
    closeClippedLandFile();
    EXPECT_EQ(clipped(), refused);
}

TEST_F(LandStandTest, ThePaletteLoaderGivesOnePaletteOfTheWholeFile) {
    const std::vector<uint8_t> file = writeStandPaletteFile(knockablePalette());
    writeFile("game/stand.pl", file);
    remount();
    // Palette p takes the 512 bytes from p * 512 on, so palette 3 starts at byte 1536.
    for (int32_t p = 0; p < STAND_PALETTES; ++p) {
        std::array<uint8_t, 512> palette{};
        EXPECT_EQ(loadStandPalette(std::to_string(p).c_str(), palette.data(), 512), 512);
        EXPECT_TRUE(std::equal(palette.begin(), palette.end(), file.begin() + p * 512)) << p;
    }
    std::array<uint8_t, 8> small{};
    // The buffer has 8 bytes but a capacity of 6 is passed, so the two bytes behind it must keep
    // their zeros.
    EXPECT_EQ(loadStandPalette("3", small.data(), 6), 6);
    EXPECT_EQ(small[6], 0) << "never past the capacity";
    std::array<uint8_t, 512> palette{};
    // The argument has to be a whole number from 0 to 7 with nothing after it; the loader answers
    // 0 bytes for the rest.
    for (const char* argument : {"8", "-1", "x", "1x", ""})
        EXPECT_EQ(loadStandPalette(argument, palette.data(), 512), 0) << argument;
    // Palette 0 is complete even in a file one byte short, so this refusal shows that the size of
    // the whole file is checked first.
    writeFile("game/stand.pl", std::vector<uint8_t>(file.begin(), file.end() - 1));
    remount();
    EXPECT_EQ(loadStandPalette("0", palette.data(), 512), 0) << "a file cut short";
}

TEST_F(LandStandTest, DamagedRecordsAndBadDescriptionLinesFailTheLoad) {
    struct Case {
        const char* name;
        KnockableCut cut;
        std::vector<std::string> extra;
        // Faults found in a record's contents or in the description come under LAND_BASE_TAG,
        // damaged sprites under "KZFILE".
        const char* tag;
        const char* report;
    };
    // The spare is on no map, so its missing record matters just because "preload 9" asks for it.
    // In the last case 4 is a good number, but 1020 refuses the line as a whole.
    const Case cases[] = {
        {"palette 8",
         {.fault = KnockableFault::BAD_PALETTE, .number = CRATE},
         {},
         LAND_BASE_TAG,
         "stand.res: sub-type 2: palette number past 7\n"},
        {"short record",
         {.fault = KnockableFault::SHORT_RECORD, .number = CRATE},
         {},
         LAND_BASE_TAG,
         "stand.res: sub-type 2: record too short\n"},
        {"broken sprite",
         {.fault = KnockableFault::BROKEN_SPRITE, .number = CRATE},
         {},
         "KZFILE",
         "Damaged file stand.res\n"},
        {"preloaded without a record",
         {.fault = KnockableFault::EQUAL_OFFSETS, .number = SPARE},
         {"preload 9"},
         LAND_BASE_TAG,
         "stand.res: sub-type 9: no record\n"},
        {"preload past the sub-types",
         {},
         {"preload 4 1020"},
         LAND_BASE_TAG,
         "invalid stand desc line\npreload 4 1020"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeStands(usualTypes(), c.cut, c.extra);
        // The singletons and the map outlive a case. The objects of the previous one are freed and
        // the layers cleared before a new pool of 16 is set up, so that no cell keeps hold of an
        // old object.
        mapGrid.objects.free();
        clearMapLayers();
        ASSERT_TRUE(mapGrid.objects.init(16));
        place(LAND_STAND, halfCentre(CX, 0), halfCentre(CY, 0), CRATE);
        log_.clear();
        EXPECT_FALSE(loadType(LAND_STAND));
        EXPECT_EQ(logged(c.tag), std::vector<std::string>{c.report});
        // The load failed part of the way, so whatever it had taken is released before the next
        // case loads into the same instance.
        stand().freeGraphics();
    }
}

TEST_F(LandStandTest, EachLoadedSubTypeTakesItsPaletteAsItsClass) {
    std::vector<StandFileType> types = usualTypes();
    // The barrel gives up its own lines, so the hit points it ends with come from the line for
    // class 5.
    types[1].lines = {};
    writeStands(types, {}, {"hp type 5 30 31"});
    place(LAND_STAND, halfCentre(CX, 0), halfCentre(CY, 0), CRATE);
    place(LAND_STAND, halfCentre(CX, 1), halfCentre(CY, 0), BARREL);
    ASSERT_TRUE(loadType(LAND_STAND));
    EXPECT_EQ(stand().subTypeClass(CRATE), 0);
    EXPECT_EQ(stand().subTypeClass(BARREL), 5);
    // The spare is neither placed nor preloaded, so it gets no class and lines for class 7 would
    // pass it by.
    EXPECT_EQ(stand().subTypeClass(SPARE), STAND_CLASS_NOT_LOADED);
    EXPECT_EQ(stand().stages(BARREL)[0].hp, 30);
    EXPECT_EQ(stand().stages(BARREL)[1].hp, 31);
    EXPECT_EQ(stand().stages(CRATE)[0].hp, 5) << "another class";
    EXPECT_TRUE(stand().standType(CRATE).hasFootprint);
    EXPECT_FALSE(stand().standType(BARREL).hasFootprint);
    EXPECT_EQ(stand().standType(CRATE).grid[7][7], STAND_GRID_BLOCKS);
}

} // namespace
