// Trees: "tree.res" and its damage, the description, placing and clipping, felling by shots and the
// sight blocking of their cell, effects, the drawn look, and the records written back.
#include "engine/log/error_box.h"
#include "game/world/land/land_tree.h"
#include "tests/game/world/land/land_knockable_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t CX = 10; // the cell of the tests' trees
constexpr int32_t CY = 12;

class LandTreeTest : public KnockableTest {
  protected:
    // Writes "tree.res" (cut as asked), "tree.pl" and "land\tree" with the types' lines and these.
    void writeTrees(const std::vector<TreeFileType>& types, const KnockableCut& cut = {},
                    const std::vector<std::string>& extra = {}) {
        writeFile("game/tree.res", writeTreePack(types, cut));
        writeFile("game/tree.pl", writeLandPaletteFile(knockablePalette()));
        std::vector<std::string> lines = treeDescriptionLines(types);
        lines.insert(lines.end(), extra.begin(), extra.end());
        writeDescription(LAND_TREE, lines);
    }
    static LandTree& tree() { return LandTree::instance(); }
    // The oak is sub-type 0 of class 0 with hit radius 10, the pine sub-type 3 of class 1 with
    // radius 12. Of the oak's two stages the standing one throws "boom" when it is felled and
    // nothing when merely hit; the fallen one throws "boom" at a hit. The pine has no lines of its
    // own, which leaves it open to class lines.
    static std::vector<TreeFileType> usualTypes() {
        TreeFileType oak = makeTreeType(0, 0, 10);
        oak.lines = {"hp 10 10", "explosiontype planks ship", "ondmg_addexplosion boom one 1",
                     "onhit_addexplosion none ; boom one 1"};
        TreeFileType pine = makeTreeType(3, 1, 12);
        pine.lines = {};
        return {oak, pine};
    }
    static bool blocksSight(int32_t x, int32_t y) {
        return (mapGrid.cellFlags[cellIndex(x, y)] & CELL_BLOCKS_SIGHT) != 0;
    }
};

TEST_F(LandTreeTest, SightStaysBlockedAfterOneOfThreeTreesFallsAndClearsAfterTheSecond) {
    writeTrees(usualTypes());
    LandObject* trees[3] = {place(LAND_TREE, halfCentre(CX, 0), halfCentre(CY, 0), 0),
                            place(LAND_TREE, halfCentre(CX, 1), halfCentre(CY, 0), 0),
                            place(LAND_TREE, halfCentre(CX, 0), halfCentre(CY, 1), 0)};
    ASSERT_TRUE(loadType(LAND_TREE));
    ASSERT_EQ(tree().sightBlockingTrees(), 2) << "the basic description's value";
    // The flags are set by hand to the state of a cell with three trees: bits 0, 1 and 2 are the
    // left upper, right upper and left lower quarters.
    mapGrid.cellFlags[cellIndex(CX, CY)] |= CELL_BLOCKS_SIGHT | 0x7; // the three trees' quarters
    const Shot first = shotAt("axe", halfCentre(CX, 0), halfCentre(CY, 0));
    EXPECT_EQ(tree().shotImpact(CX, CY, *trees[0], first), BOOM_PLANKS);
    EXPECT_NE(trees[0]->data & TREE_FALLEN, 0u);
    // The shot lies on the first tree, and the second is 16 pixels from it against a radius of 10.
    EXPECT_EQ(trees[1]->data & TREE_FALLEN, 0u) << "16 pixels away: outside the radius";
    // Two trees are left, which still meets the value of 2 that blocks sight.
    EXPECT_TRUE(blocksSight(CX, CY)) << "two standing trees still block";
    // The felled tree gives back its own quarter and no other: 0x7 without 0x1 is 0x6.
    EXPECT_EQ(mapGrid.cellFlags[cellIndex(CX, CY)] & CELL_BLOCKED_QUARTERS, 0x6u);
    const Shot second = shotAt("axe", halfCentre(CX, 1), halfCentre(CY, 0));
    EXPECT_EQ(tree().shotImpact(CX, CY, *trees[1], second), BOOM_PLANKS);
    // One standing tree is below the value of 2, so this fall clears the flag although a tree
    // still stands in the cell.
    EXPECT_FALSE(blocksSight(CX, CY));
    EXPECT_EQ(mapGrid.cellFlags[cellIndex(CX, CY)] & CELL_BLOCKED_QUARTERS, 0x4u);
}

TEST_F(LandTreeTest, AShotHitsOnlyInsideTheHitRadius) {
    writeTrees(usualTypes());
    LandObject* oak = place(LAND_TREE, halfCentre(CX, 0), halfCentre(CY, 0), 0);
    ASSERT_TRUE(loadType(LAND_TREE));
    struct Case {
        int32_t dx, dy;
        bool hits; // the oak's radius is 10; the distance is octagonal
    };
    // The radius itself is outside: a distance of 9 hits and 10 misses. The slanted cases agree
    // with taking the longer side plus half the shorter, as 7, 4 gives 9 and 8, 4 gives 10. The
    // signs of the offsets make no difference.
    for (const Case c : {Case{9, 0, true}, Case{0, -9, true}, Case{10, 0, false}, Case{0, 10, false},
                         Case{7, 4, true}, Case{8, 4, false}, Case{-8, -4, false}}) {
        // The pebble leaves the oak standing between the cases. Had one of them felled it, the
        // later hits would answer with the fallen stage's "ship" instead of "planks".
        const Shot shot = shotAt("pebble", halfCentre(CX, 0) + c.dx, halfCentre(CY, 0) + c.dy);
        EXPECT_EQ(tree().shotImpact(CX, CY, *oak, shot), c.hits ? BOOM_PLANKS : -1) << c.dx << " " << c.dy;
    }
    EXPECT_EQ(oak->data & TREE_FALLEN, 0u) << "a pebble fells nothing";
}

TEST_F(LandTreeTest, AFallThrowsTheDamageEffectOnceAndLaterHitsTheFallenStagesHitEffect) {
    writeTrees(usualTypes());
    LandObject* oak = place(LAND_TREE, halfCentre(CX, 0), halfCentre(CY, 0), 0);
    ASSERT_TRUE(loadType(LAND_TREE));
    const Shot axe = shotAt("axe", halfCentre(CX, 0), halfCentre(CY, 0));
    // The standing stage has no hit effect, so the single shot counted below comes from the damage
    // effect of the fall.
    EXPECT_EQ(tree().shotImpact(CX, CY, *oak, axe), BOOM_PLANKS);
    EXPECT_EQ(thrownShots().size(), 1u) << "the standing stage's damage effect";
    // The fallen stage: explosion type "ship", its hit effect "boom"; no more damage effects.
    EXPECT_EQ(tree().shotImpact(CX, CY, *oak, axe), BOOM_SHIP);
    EXPECT_EQ(thrownShots().size(), 2u);
    // The hit effect does not depend on the damage done: the pebble throws it as the axe did.
    EXPECT_EQ(tree().shotImpact(CX, CY, *oak, shotAt("pebble", halfCentre(CX, 0), halfCentre(CY, 0))),
              BOOM_SHIP);
    EXPECT_EQ(thrownShots().size(), 3u);
}

TEST_F(LandTreeTest, TheLocalSideSeesATreeFallOnlyWhereItSeesTheCell) {
    writeTrees(usualTypes());
    LandObject* oak = place(LAND_TREE, halfCentre(CX, 0), halfCentre(CY, 0), 0);
    LandObject* seen = place(LAND_TREE, halfCentre(CX + 1, 0), halfCentre(CY, 0), 0);
    ASSERT_TRUE(loadType(LAND_TREE));
    see(CX, CY, 0x02);     // side 1 sees the oak's cell, the local side 0 does not
    see(CX + 1, CY, 0x01); // the local side sees the other
    (void)tree().shotImpact(CX, CY, *oak, shotAt("axe", halfCentre(CX, 0), halfCentre(CY, 0)));
    (void)tree().shotImpact(CX + 1, CY, *seen, shotAt("axe", halfCentre(CX + 1, 0), halfCentre(CY, 0)));
    EXPECT_EQ(oak->data & TREE_DRAWN_FALLEN, 0u);
    EXPECT_NE(seen->data & TREE_DRAWN_FALLEN, 0u);
    // Side 1 is in both halves of the mask here, the low bits for seeing the cell now and the high
    // bits for having seen it. Side 0, for which the tree is drawn, is in neither.
    tree().visibilityChanged(CX, CY, *oak, 0x22);
    EXPECT_EQ(oak->data & TREE_DRAWN_FALLEN, 0u) << "still unseen by side 0";
    tree().visibilityChanged(CX, CY, *oak, 0x10);
    EXPECT_EQ(oak->data & TREE_DRAWN_FALLEN, 0u) << "side 0 saw the cell, but does not see it now";
    tree().visibilityChanged(CX, CY, *oak, 0x01);
    EXPECT_NE(oak->data & TREE_DRAWN_FALLEN, 0u);
}

TEST_F(LandTreeTest, TreesStandOnHalfCellCentresInsideTheMarginAndOthersAreClipped) {
    writeTrees(usualTypes());
    makeFolder("game/xchng"); // there whenever a map is loaded
    ASSERT_TRUE(createClippedLandFile());
    // The offset 17, 3 is moved to the half-cell centre 24, 8. The last argument is the record's
    // valueA, and 1 places the tree as fallen.
    LandObject* oak = place(LAND_TREE, CX * 32 + 17, CY * 32 + 3, 0, 1);
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->offsetX, 24);
    EXPECT_EQ(oak->offsetY, 8);
    // The oak is sub-type 0, so nothing but the two state bits is left in the data. A tree that is
    // fallen in its record is drawn fallen from the start, without waiting to be seen.
    EXPECT_EQ(oak->data, 0u | TREE_FALLEN | TREE_DRAWN_FALLEN);
    EXPECT_EQ(oak->sides, LAND_SIDES_ALL);
    // The margin is the same on both sides: cell 3 from the near edge and the fourth cell from the
    // far edge are refused alike. The last record has a good position and fails by its sub-type,
    // one past the highest.
    const std::vector<LandObjectRecord> refused = {
        landRecord(3 * 32 + 8, 20 * 32, LAND_TREE, 0),                         // the border ring
        landRecord(20 * 32, (FRAMEWORK_MAP_CELLS - 4) * 32 + 8, LAND_TREE, 0), // and on the far side
        landRecord(20 * 32, 20 * 32, LAND_TREE, TREE_SUB_TYPES),               // no such sub-type
    };
    for (const LandObjectRecord& record : refused)
        EXPECT_EQ(tree().placeFromRecord(record, LAND_SIDES_ALL), nullptr);
    // The clipped records are read back from the file, so it has to be closed first.
    closeClippedLandFile();
    EXPECT_EQ(clipped(), refused);
}

TEST_F(LandTreeTest, WrittenRecordsMirrorThePlacedOnesWithTheFallenState) {
    writeTrees(usualTypes());
    LandObject* oak = place(LAND_TREE, CX * 32 + 5, CY * 32 + 30, 0);
    // The pine comes fallen from its record while the oak is felled by a shot, so both ways into
    // the fallen state are written back.
    LandObject* pine = place(LAND_TREE, CX * 32 + 20, CY * 32 + 2, 3, 1);
    ASSERT_TRUE(loadType(LAND_TREE));
    (void)tree().shotImpact(CX, CY, *oak, shotAt("axe", halfCentre(CX, 0), halfCentre(CY, 1)));
    LandObjectRecord record;
    ASSERT_TRUE(tree().writeRecord(CX, CY, *oak, record));
    // The record holds the half-cell centre and not the pixels first asked for: the oak's 5, 30
    // comes back as 8, 24.
    LandObjectRecord expected = landRecord(halfCentre(CX, 0), halfCentre(CY, 1), LAND_TREE, 0);
    expected.valueA = 1;
    EXPECT_EQ(record, expected);
    // The same record is used again, so values of the oak that were not overwritten would show in
    // the comparison.
    ASSERT_TRUE(tree().writeRecord(CX, CY, *pine, record));
    expected = landRecord(halfCentre(CX, 1), halfCentre(CY, 0), LAND_TREE, 3);
    expected.valueA = 1;
    EXPECT_EQ(record, expected);
}

TEST_F(LandTreeTest, OnlyTheUsedSubTypesAreLoadedAndTakeDescriptionValues) {
    // Sub-type 5 shares class 1 with the pine but is placed nowhere, so the line for that class
    // must reach the pine and pass this one by.
    TreeFileType unused = makeTreeType(5, 1, 7);
    std::vector<TreeFileType> types = usualTypes();
    types.push_back(unused);
    // The unused sub-type's record is damaged: it is never read.
    writeTrees(types, {.fault = KnockableFault::BROKEN_SPRITE, .number = 5},
               {"hp type 1 40 41", "hp obj 0 7", "windows obj 1 3", "hp obj 500 3"});
    place(LAND_TREE, halfCentre(CX, 0), halfCentre(CY, 0), 0);
    place(LAND_TREE, halfCentre(CX, 1), halfCentre(CY, 0), 3);
    // The load succeeds although two added lines name sub-types 1 and 500, neither of which is on
    // the map. Lines for sub-types that are not loaded are skipped and do not count as errors.
    ASSERT_TRUE(loadType(LAND_TREE));
    EXPECT_EQ(tree().subTypeClass(0), 0);
    EXPECT_EQ(tree().subTypeClass(3), 1);
    EXPECT_EQ(tree().subTypeClass(5), TREE_CLASS_NOT_LOADED);
    EXPECT_EQ(tree().hitRadius(3), 12);
    // The added line gives one value, so it replaces the oak's first stage and leaves the second
    // at the 10 of its own line.
    EXPECT_EQ(tree().stages(0)[0].hp, 7);
    EXPECT_EQ(tree().stages(0)[1].hp, 10);
    EXPECT_EQ(tree().stages(3)[0].hp, 40) << "class 1 by the type line";
    EXPECT_EQ(tree().stages(3)[1].hp, 41);
    // The class line would have put 40 here had the sub-type been loaded.
    EXPECT_EQ(tree().stages(5)[0].hp, 0);
    // The oak has a sprite in each place but the one after KNOCKABLE_TOP, which has to stay null.
    for (int32_t sprite = 0; sprite < KNOCKABLE_SPRITES; ++sprite)
        EXPECT_EQ(tree().looks(0).sprites[sprite] != nullptr, sprite != KNOCKABLE_TOP + 1) << sprite;
}

TEST_F(LandTreeTest, ADamagedTreeFileFailsTheLoadWithAReport) {
    const std::vector<TreeFileType> types = usualTypes();
    struct Case {
        const char* name;
        // The fault and the sub-type it strikes; the cases that cut the file give the number of
        // bytes to keep instead.
        KnockableCut cut;
        const char* tag;
        const char* report;
    };
    // A record that is absent or too short is reported with its sub-type under LAND_BASE_TAG. Bad
    // sprite offsets, broken sprites and a file that ends early give the general report of a
    // damaged file under "KZFILE".
    const Case cases[] = {
        {"no record",
         {.fault = KnockableFault::EQUAL_OFFSETS, .number = 0},
         LAND_BASE_TAG,
         "tree.res: sub-type 0: no record\n"},
        {"short record",
         {.fault = KnockableFault::SHORT_RECORD, .number = 0},
         LAND_BASE_TAG,
         "tree.res: sub-type 0: record too short\n"},
        {"sprite in the offsets",
         {.fault = KnockableFault::SPRITE_IN_TABLE, .number = 0},
         "KZFILE",
         "Damaged file tree.res\n"},
        {"sprite past the record",
         {.fault = KnockableFault::SPRITE_OUTSIDE, .number = 0},
         "KZFILE",
         "Damaged file tree.res\n"},
        {"broken sprite",
         {.fault = KnockableFault::BROKEN_SPRITE, .number = 0},
         "KZFILE",
         "Damaged file tree.res\n"},
        {"cut in the table",
         {.fault = KnockableFault::FILE_CUT, .keep = 6},
         "KZFILE",
         "Damaged file tree.res\n"},
        {"cut in the record",
         {.fault = KnockableFault::FILE_CUT, .keep = 40},
         "KZFILE",
         "Damaged file tree.res\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTrees(types, c.cut);
        // The map is emptied before each case, because the tree placed in the previous one would
        // otherwise still be there beside the new one.
        mapGrid.objects.free();
        clearMapLayers();
        ASSERT_TRUE(mapGrid.objects.init(16));
        place(LAND_TREE, halfCentre(CX, 0), halfCentre(CY, 0), 0);
        // The log is cleared after the set-up, so the single report expected below can come from
        // nothing but this load.
        log_.clear();
        EXPECT_FALSE(loadType(LAND_TREE));
        EXPECT_EQ(logged(c.tag), std::vector<std::string>{c.report});
        // LandTree is one shared instance, so what a failed load left in it has to go before the
        // next case.
        tree().freeGraphics();
    }
}

TEST_F(LandTreeTest, AMissingTreeFileFailsOnlyWhenTreesStand) {
    // The description is written but "tree.res" is not. With no tree placed the load does not ask
    // for the file, and the first tree on the map turns the same situation into a failure.
    writeDescription(LAND_TREE, {});
    EXPECT_TRUE(loadType(LAND_TREE)) << "no tree on the map";
    place(LAND_TREE, halfCentre(CX, 0), halfCentre(CY, 0), 0);
    log_.clear();
    EXPECT_FALSE(loadType(LAND_TREE));
    EXPECT_EQ(logged("KZFILE"), std::vector<std::string>{"File not found tree.res\n"});
}

TEST_F(LandTreeTest, ALevelOutsideTheSpriteListsOrAnUnknownSettingIsRefused) {
    writeTrees(usualTypes(), {}, {"level 16"});
    EXPECT_FALSE(loadType(LAND_TREE));
    writeTrees(usualTypes(), {}, {"leaves 3"});
    // The refused level came first, and its messages must not mix with the report checked below.
    log_.clear();
    EXPECT_FALSE(loadType(LAND_TREE));
    // The report holds the type's name and, on a second line, the description line as it was
    // written.
    EXPECT_EQ(logged(LAND_BASE_TAG), std::vector<std::string>{"invalid tree desc line\nleaves 3"});
}

} // namespace
