// Craters: their record pack and groups of variants, the craters explosions dig, the shots that fill
// them, the memory of filled craters, their drawing, reclaim priorities and map records.
#include "engine/bytes/byte_reader.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/shot.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/land/land_memory.h"
#include "game/world/land/land_memory_local.h"
#include "game/world/land/land_vor.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/world/land/land_framework_fixture.h"
#include "tools/desc/land_descriptions.h"
#include "tools/sprite/ground_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t CX = 20; // the cell of the tests
constexpr int32_t CY = 20;
// Both the level the crater description lines set and the number of the sprite list the craters
// are added to. As a bit of a removal mask it is 1 << 2.
constexpr int32_t CRATER_LEVEL = 2;
constexpr uint8_t LOCAL_SIDE = 1;  // side 0
constexpr uint8_t OTHER_HUMAN = 2; // side 1
// Not among the human sides, which the fixture sets to 1 | 2 = 3, so a memory held by this side
// alone does not keep a filled crater on the map.
constexpr uint8_t COMPUTER_SIDE = 4;

// What the craters sent to the sprite lists.
struct SinkCall {
    // True for an add, false for a removal. A removal names no list and no sprite, so it is stored
    // with -1 and null; an add is stored with mask 0.
    bool added;
    int32_t list;
    uint32_t key;
    uint32_t mask;
    const SpriteFrame* sprite;
};
// The sink is made of plain function pointers that carry no state, so the calls are gathered in a
// global. The fixture empties it before a test starts, and g_sink[0] is then the first call of
// that test.
std::vector<SinkCall> g_sink;

int32_t recordAdd(int32_t list, const SpriteListEntry& entry) {
    g_sink.push_back({true, list, entry.ownerKey, 0, entry.sprite});
    return 0;
}
void recordRemove(uint32_t key, uint32_t mask) {
    g_sink.push_back({false, -1, key, mask, nullptr});
}
// Handed over by address, so it lives at namespace scope and outlasts the fixtures that install
// it.
const LandSpriteSink RECORDING_SINK = {.add = recordAdd, .removeOwner = recordRemove};

// Takes a snapshot of the cell's linked list in list order. The objects still belong to the map
// grid, so a new snapshot is needed after something is removed.
std::vector<LandObject*> cellObjects(int32_t x, int32_t y) {
    std::vector<LandObject*> objects;
    for (LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr; object = object->next)
        objects.push_back(object);
    return objects;
}

// Cells are 32 pixels wide, so offset 5 in cell 20 is pixel 20 * 32 + 5 = 645. Offsets 0 to 15
// fall in the left or upper half of a cell, 16 to 31 in the right or lower half.
int32_t pixel(int32_t cell, int32_t offset) {
    return cell * 32 + offset;
}

class CraterTest : public LandFrameworkTest {
  protected:
    // The local player, its side bit and the set of human sides are globals that decide who
    // remembers a crater and who is shown it. They are saved here and put back by the destructor,
    // so that no value leaks into another test.
    CraterTest() {
        savedLocal_ = Net::localPlayer;
        savedSideBit_ = playerSideBit[0];
        savedHumans_ = g_humanSides;
        Net::localPlayer = 0;
        playerSideBit[0] = LOCAL_SIDE;
        g_humanSides = LOCAL_SIDE | OTHER_HUMAN;
        setLandSpriteSink(&RECORDING_SINK);
        g_sink.clear();

        // Both kinds are emptied first, so that the names looked up later come from the lists
        // written below and not from an earlier load.
        explosionsKind().freeAll();
        shotsKind().freeAll();
        writer_.writeList("shots", {{"invis", "frag"}, {"invis", "filler"}, {"invis", "axe"}});
        // The two shots differ in the land they destroy: "filler" names craters, "axe" names trees
        // and fences. Tests use "axe" to show that a shot must name the crater type to fill one.
        writer_.writeDesc("shots", "filler", {"destroyland vor"});
        writer_.writeDesc("shots", "axe", {"destroyland tree zabor"});
        writer_.writeList("explosions", {{"standart", "boom"}, {"standart", "digger"}});
        // Links the explosion to crater group 2, so a test that sets it off must give that group
        // some variants.
        writer_.writeDesc("explosions", "digger", {"vor 2"});
        // Files written by the tests are followed by a remount before a load reads them; keep that
        // order when adding files.
        remount();
        EXPECT_TRUE(shotsKind().loadList());
        EXPECT_TRUE(explosionsKind().loadList());
        EXPECT_TRUE(explosionsKind().linkAll());
        EXPECT_TRUE(shotsKind().linkAll());
    }
    ~CraterTest() override {
        // The crater type is one shared object, so sprites left loaded here would give a later
        // test variants to dig that it did not write.
        landVor().freeGraphics();
        landVor().level = 0;
        setLandSpriteSink(nullptr);
        Net::localPlayer = savedLocal_;
        playerSideBit[0] = savedSideBit_;
        g_humanSides = savedHumans_;
    }

    // "vor.res" and "vor.pl" with the leading variants of each group, and "land\vor" with the lines.
    GroundFrames writeCraters(const std::vector<int32_t>& variants, const GroundPackDamage& damage = {},
                              const std::vector<std::string>& lines = craterDescriptionLines(10)) {
        // The index in the list is the group and the value its count of variants: {0, 0, 4} fills
        // records 16, 17 and 18, 19 of group 2 and leaves groups 0 and 1 empty.
        GroundFrames frames = craterFrames(variants);
        writeFile("game/vor.res", writeGroundPack(frames.frames, damage));
        writeFile("game/vor.pl", writeGroundPalette(frames.palette));
        EXPECT_TRUE(writer_.writeLines(landDescriptionFile(LAND_VOR), landDescriptionLines(LAND_VOR, lines)));
        remount();
        return frames;
    }
    // Reads the description, loads the graphics and applies the kept lines, as the land load does.
    static bool loadType() {
        // The steps stop at the first failure, so a refused description leaves the graphics
        // unread. The kept lines come last because a sub-type without a sprite takes no radius,
        // which can be told only once the pack is loaded.
        return landVor().readDescription() && landVor().loadGraphics() && landVor().applyDescription();
    }
    static Shot shotAt(const char* name, int32_t px, int32_t py) {
        Desc* desc = nullptr;
        EXPECT_TRUE(shotsKind().find(name, &desc, DescNone::REFUSED));
        Shot shot;
        shot.desc = desc;
        // The target is stored in 16 bits. Pixels around the test cell stay below 32767, so the
        // cast loses nothing.
        shot.targetX = static_cast<int16_t>(px);
        shot.targetY = static_cast<int16_t>(py);
        shot.owner = 2;
        return shot;
    }
    // A crater of the sub-type at a pixel of the test cell, with the sides.
    static LandObject& craterAt(int32_t offsetX, int32_t offsetY, int32_t subType, uint8_t sides) {
        // Places the crater directly, without the random variant, the checks for refused ground or
        // the cell's sight that digging goes through. It needs no pack, so tests can use it with
        // nothing loaded.
        LandObject* object =
            landVor().createAt(pixel(CX, offsetX), pixel(CY, offsetY), static_cast<uint32_t>(subType), sides);
        EXPECT_NE(object, nullptr);
        return *object;
    }
    // One bit for each quarter of the cell: 1 upper left, 2 upper right, 4 lower left, 8 lower
    // right. The mask drops whatever else is kept in the cell's marks.
    static uint8_t craterMarks() { return mapGrid.cellMarks[cellIndex(CX, CY)] & MARK_CRATER_QUARTERS; }
    // Writes the byte without telling the land objects, so craters already there keep their sides
    // and are not drawn. Use notifyLandVisibility to make them react. The low four bits are the
    // sides looking now, the high four those that revealed the cell earlier.
    static void setVisibility(uint8_t visibility) { mapGrid.cellVisibility[cellIndex(CX, CY)] = visibility; }
    static size_t adds() {
        return static_cast<size_t>(
            std::count_if(g_sink.begin(), g_sink.end(), [](const SinkCall& c) { return c.added; }));
    }
    // A recorded call is either an add or a removal, so the rest of the calls are the removals.
    static size_t removals() { return g_sink.size() - adds(); }

    uint32_t savedLocal_ = 0;
    uint8_t savedSideBit_ = 0;
    uint8_t savedHumans_ = 0;
};

// --- The pack ---

TEST_F(CraterTest, AGroupsVariantsAreItsLeadingRecordsThatArePresent) {
    std::vector<int32_t> variants = {3, 0, 8, 5};
    GroundFrames frames = craterFrames(variants);
    // Group 5 lacks its first record but has later ones: it has no variant to dig.
    frames.frames[5 * 8 + 1] = frames.frames[0];
    // Group 6 has variants 0 and 1, then a gap, then variant 3.
    frames.frames[6 * 8 + 0] = frames.frames[2 * 8 + 0];
    // Copied from group 2, which has eight whole frames, so the records of group 6 are valid and
    // differ from one another.
    frames.frames[6 * 8 + 1] = frames.frames[2 * 8 + 1];
    // Slot 6 * 8 + 2 = 50 stays empty, so the count for group 6 must stop at 2 although slot 51
    // holds a frame.
    frames.frames[6 * 8 + 3] = frames.frames[2 * 8 + 2];
    // Written by hand instead of through writeCraters, which would build its own frames and lose
    // the changes made above.
    writeFile("game/vor.res", writeGroundPack(frames.frames));
    ASSERT_TRUE(writer_.writeLines(landDescriptionFile(LAND_VOR), landDescriptionLines(LAND_VOR, {})));
    remount();

    ASSERT_TRUE(loadType());

    const int32_t expected[CRATER_GROUPS] = {3, 0, 8, 5, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t group = 0; group < CRATER_GROUPS; ++group)
        EXPECT_EQ(landVor().variantCount(group), expected[group]) << group;
    // The sprites are checked by record, apart from the counts: record 51 lies behind the gap and
    // is not counted as a variant, yet its sprite must be loaded.
    for (int32_t t = 0; t < CRATER_SUB_TYPES; ++t) {
        const auto& frame = frames.frames[static_cast<size_t>(t)];
        const auto* bytes = reinterpret_cast<const uint8_t*>(landVor().sprite(t));
        // An empty record must give a null sprite. Stopping here on a mismatch keeps the
        // comparison below from running over a frame that should not exist.
        ASSERT_EQ(bytes != nullptr, !frame.empty()) << t;
        if (bytes != nullptr) {
            EXPECT_TRUE(std::equal(frame.begin(), frame.end(), bytes)) << t;
        }
    }
    // The mines borrow a crater's sprite with the type's palette.
    const SpriteFrame* sprite = nullptr;
    const uint16_t* palette = nullptr;
    ASSERT_TRUE(craterSprite(2 * 8 + 7, sprite, palette));
    EXPECT_EQ(sprite, landVor().sprite(2 * 8 + 7));
    EXPECT_EQ(palette, landVor().palette);
    // Record 8 belongs to a group without variants, 3 * 8 + 5 = 29 is one past the five variants
    // of group 3, and the last two lie just outside the range of sub-types.
    for (int32_t missing : {1 * 8, 3 * 8 + 5, -1, CRATER_SUB_TYPES})
        EXPECT_FALSE(craterSprite(missing, sprite, palette)) << missing;

    landVor().freeGraphics();
    // The counts must fall with the sprites; a count left at 8 would let digging choose a sub-type
    // that has no picture.
    EXPECT_EQ(landVor().variantCount(2), 0);
    EXPECT_EQ(landVor().sprite(0), nullptr);
}

TEST_F(CraterTest, RecordsPastTheHundredTwentyEighthAreIgnored) {
    GroundFrames frames = craterFrames({2});
    // The two frames land on records 128 and 129, where a group 16 would begin, while the groups
    // end at 15.
    frames.frames.push_back(frames.frames[0]);
    frames.frames.push_back(frames.frames[1]);
    writeFile("game/vor.res", writeGroundPack(frames.frames));
    ASSERT_TRUE(writer_.writeLines(landDescriptionFile(LAND_VOR), landDescriptionLines(LAND_VOR, {})));
    remount();
    ASSERT_TRUE(loadType());
    EXPECT_EQ(landVor().variantCount(0), 2);
    // The last group must stay empty, which shows that the extra records were not folded back into
    // it.
    EXPECT_EQ(landVor().variantCount(15), 0);
}

TEST_F(CraterTest, ADamagedPackFailsTheLoadAndLeavesNoSprite) {
    const GroundPackFault faults[] = {GroundPackFault::BROKEN_FRAME, GroundPackFault::FILE_CUT};
    for (GroundPackFault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Without this the second pass could find the report of the first and succeed for the
        // wrong reason.
        log_.clear();
        // Groups 0 and 1 fill records 0 to 15, so the damage at record 9 comes after nine good
        // ones. The failed load must drop those as well, which is why sprite 0 is checked.
        writeCraters({8, 8}, {.index = 9, .fault = fault});
        EXPECT_FALSE(loadType());
        EXPECT_EQ(landVor().sprite(0), nullptr);
        EXPECT_EQ(landVor().variantCount(0), 0);
        EXPECT_FALSE(log_.linesStartingWith("KZFILE: Damaged file vor.res").empty());
        landVor().freeGraphics();
    }
}

TEST_F(CraterTest, WithoutThePackExplosionsDigNothingButACraterOfTheMapNeedsIt) {
    // The description is written but no pack, so the load succeeds in silence while the map holds
    // no crater.
    ASSERT_TRUE(writer_.writeLines(landDescriptionFile(LAND_VOR), landDescriptionLines(LAND_VOR, {})));
    remount();
    ASSERT_TRUE(loadType());
    EXPECT_TRUE(log_.linesStartingWith("KZFILE").empty());
    // Nothing is loaded, so group 0 has no variants and the dig ends without an object.
    landVor().makeCrater(pixel(CX, 5), pixel(CY, 5), 0);
    EXPECT_TRUE(cellObjects(CX, CY).empty());

    // With a crater on the map the pack is no longer optional: the same call that passed above now
    // fails and reports the file.
    craterAt(5, 5, 0, LAND_SIDES_ALL);
    EXPECT_FALSE(landVor().loadGraphics());
    EXPECT_FALSE(log_.linesStartingWith("KZFILE: File not found vor.res").empty());
}

// --- Digging ---

TEST_F(CraterTest, AGroupOfFiveVariantsNeverYieldsVariantsFiveToSeven) {
    writeCraters({0, 0, 0, 5});
    ASSERT_TRUE(loadType());
    std::set<int32_t> seen;
    // The variant is drawn at random. With five even chances, 400 digs make it practically
    // impossible to miss one, so the exact set can be compared below.
    for (int32_t i = 0; i < 400; ++i) {
        landVor().makeCrater(pixel(CX, 3), pixel(CY, 3), 3);
        const std::vector<LandObject*> objects = cellObjects(CX, CY);
        ASSERT_EQ(objects.size(), 1u);
        // The data also holds flags such as CRATER_FILLED, so the sub-type must be masked out
        // first. Group 3 owns sub-types 24 to 31, of which 24 to 28 have sprites here.
        const int32_t subType = static_cast<int32_t>(objects[0]->data & CRATER_SUB_TYPE_MASK);
        ASSERT_EQ(subType / 8, 3);
        seen.insert(subType % 8);
        // Emptying the cell lets the next pass expect exactly one object again.
        landVor().clearCell(CX, CY);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(CraterTest, DiggingIsRefusedWhereNoCraterCanBe) {
    // Group 1 is left empty between two full groups, so a dig in it must fail rather than slip to
    // a neighbour.
    writeCraters({8, 0, 8});
    ASSERT_TRUE(loadType());
    struct Case {
        const char* what;
        int32_t px;
        int32_t py;
        int32_t group;
        // Run after the cell has been reset, so a case changes only what it is about.
        void (*prepare)();
        bool dug;
    };
    // The flag bit 4 + q closes quarter q to craters. The last two cases set bit 5, for the upper
    // right quarter: a dig at offset (20, 5) falls in it and is refused, one at (5, 20) is in the
    // lower left and goes ahead.
    const Case cases[] = {
        {"an open ground", pixel(CX, 5), pixel(CY, 5), 0, [] {}, true},
        {"a group without variants", pixel(CX, 5), pixel(CY, 5), 1, [] {}, false},
        {"a group past 15", pixel(CX, 5), pixel(CY, 5), 16, [] {}, false},
        {"a negative group", pixel(CX, 5), pixel(CY, 5), -1, [] {}, false},
        {"a point right of the map", FRAMEWORK_MAP_CELLS * 32 + 3, pixel(CY, 5), 0, [] {}, false},
        {"a point above the map", pixel(CX, 5), -3, 0, [] {}, false},
        {"a train on the cell", pixel(CX, 5), pixel(CY, 5), 0,
         [] { mapGrid.cellHugeCover[cellIndex(CX, CY)] = 1; }, false},
        {"the quarter takes no craters", pixel(CX, 20), pixel(CY, 5), 0,
         [] { mapGrid.cellFlags[cellIndex(CX, CY)] |= 1u << (4 + 1); }, false},
        {"another quarter takes none", pixel(CX, 5), pixel(CY, 20), 0,
         [] { mapGrid.cellFlags[cellIndex(CX, CY)] |= 1u << (4 + 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cover and the flags set by an earlier case would otherwise refuse the later ones.
        mapGrid.cellHugeCover[cellIndex(CX, CY)] = 0;
        mapGrid.cellFlags[cellIndex(CX, CY)] = 0;
        c.prepare();
        landVor().makeCrater(c.px, c.py, c.group);
        EXPECT_EQ(cellObjects(CX, CY).size(), c.dug ? 1u : 0u);
        landVor().clearCell(CX, CY);
    }
}

TEST_F(CraterTest, AnExplosionDigsACraterOfItsGroupWhereItGoesOff) {
    writeCraters({0, 0, 4});
    ASSERT_TRUE(loadType());
    Desc* digger = nullptr;
    ASSERT_TRUE(explosionsKind().find("digger", &digger, DescNone::REFUSED));
    // The pixels are 649 and 665, which must come back as cell 20 with offsets 9 and 25.
    explodeDesc(digger, pixel(CX, 9), pixel(CY, 25), 0, 0, 1);
    const std::vector<LandObject*> objects = cellObjects(CX, CY);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->type, LAND_VOR);
    // The four variants are sub-types 16 to 19, and each of them divided by 8 gives group 2,
    // whichever was drawn.
    EXPECT_EQ((objects[0]->data & CRATER_SUB_TYPE_MASK) / 8, 2u);
    EXPECT_EQ(objects[0]->offsetX, 9);
    EXPECT_EQ(objects[0]->offsetY, 25);
    EXPECT_EQ(craterMarks(), 1u << 2); // the lower left quarter
}

TEST_F(CraterTest, ANewCraterTakesTheCellsSightAndShowsOnlyWhereTheLocalSideLooks) {
    writeCraters({8});
    ASSERT_TRUE(loadType());
    // Side 1 looks now, while 0x10 says that side 0 revealed the cell earlier. The crater takes
    // over the current lookers alone, so its sides become 2 and the local view gets nothing.
    setVisibility(OTHER_HUMAN | 0x10);
    landVor().makeCrater(pixel(CX, 5), pixel(CY, 5), 0);
    ASSERT_EQ(cellObjects(CX, CY).size(), 1u);
    EXPECT_EQ(cellObjects(CX, CY)[0]->sides, OTHER_HUMAN);
    EXPECT_EQ(adds(), 0u);

    setVisibility(LOCAL_SIDE);
    // Dug in another quarter. The first crater is still there but was not notified, so the one add
    // belongs to this one.
    landVor().makeCrater(pixel(CX, 20), pixel(CY, 5), 0);
    ASSERT_EQ(adds(), 1u);
    EXPECT_EQ(g_sink[0].list, CRATER_LEVEL);
    EXPECT_NE(g_sink[0].sprite, nullptr);
}

// --- Filling ---

TEST_F(CraterTest, AShotThatDestroysCratersFillsThoseStrictlyWithinTheRadius) {
    // The 10 is the default radius in the description lines, and the cases below measure against
    // it.
    writeCraters({8}, {}, craterDescriptionLines(10));
    ASSERT_TRUE(loadType());
    struct Case {
        const char* what;
        const char* shot;
        int32_t dx;
        int32_t dy;
        bool filled;
    };
    // The distance is not the plain Euclidean one: (7, 6) is about 9.2 pixels away and still
    // counts as outside. The longer leg plus half the shorter fits both diagonal cases, with 7 + 3
    // = 10 refused and 6 + 3 = 9 filled.
    const Case cases[] = {
        {"on the crater", "filler", 0, 0, true},
        {"one short of the radius", "filler", 9, 0, true},
        {"exactly at the radius", "filler", 10, 0, false},
        {"at the radius diagonally", "filler", 7, 6, false},
        {"just inside diagonally", "filler", 6, 6, true},
        {"a shot that destroys other land", "axe", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With these sides the other human side still remembers the crater after it is filled, so
        // the object stays on the cell and its data can be read below.
        LandObject& crater = craterAt(8, 8, 1, LAND_SIDES_ALL);
        const Shot shot = shotAt(c.shot, pixel(CX, 8) + c.dx, pixel(CY, 8) + c.dy);
        // The result is -1 whether or not the crater was filled, so callers cannot learn the
        // outcome from it.
        EXPECT_EQ(shotImpactOnLandObject(CX, CY, crater, shot), -1);
        EXPECT_EQ((crater.data & CRATER_FILLED) != 0, c.filled);
        EXPECT_EQ(craterMarks(), c.filled ? 0u : 1u);
        landVor().clearCell(CX, CY);
    }
}

TEST_F(CraterTest, FillingRecomputesTheCellsCraterBitsFromTheOpenCraters) {
    writeCraters({8}, {}, craterDescriptionLines(4));
    ASSERT_TRUE(loadType());
    LandObject& upperLeft = craterAt(4, 4, 0, LAND_SIDES_ALL);
    craterAt(10, 10, 1, LAND_SIDES_ALL); // the same quarter
    LandObject& lowerRight = craterAt(24, 24, 2, LAND_SIDES_ALL);
    // Two craters share bit 1 and the third sets bit 8, which gives 9. Filling has to look at the
    // craters left open, since simply clearing the quarter's bit would lose the second one.
    EXPECT_EQ(craterMarks(), 0x9u);

    (void)landVor().shotImpact(CX, CY, lowerRight, shotAt("filler", pixel(CX, 24), pixel(CY, 24)));
    EXPECT_EQ(craterMarks(), 0x1u);
    (void)landVor().shotImpact(CX, CY, upperLeft, shotAt("filler", pixel(CX, 4), pixel(CY, 4)));
    EXPECT_EQ(craterMarks(), 0x1u); // the other crater of the quarter is still open
}

TEST_F(CraterTest, AnOpenCraterTakenOffTheMapTakesItsCraterBitAlong) {
    LandObject& upperLeft = craterAt(4, 4, 0, 0);
    LandObject& lowerRight = craterAt(24, 24, 1, 0);
    craterAt(20, 2, 2, 0);
    // Upper left 1, upper right 2 and lower right 8 make 0xB.
    ASSERT_EQ(craterMarks(), 0xBu);
    // As a full object list reclaims the least valuable objects.
    mapGrid.objects.remove(CX, CY, lowerRight);
    // Removal through the object list must update the marks too, although it goes around the
    // crater type's own clearCell; 0xB without 8 is 3.
    EXPECT_EQ(craterMarks(), 0x3u);
    mapGrid.objects.remove(CX, CY, upperLeft);
    EXPECT_EQ(craterMarks(), 0x2u);
}

TEST_F(CraterTest, AFilledCraterStaysForTheHumanSidesThatSawItOpenUntilTheyLookAgain) {
    writeCraters({8}, {}, craterDescriptionLines(10));
    ASSERT_TRUE(loadType());
    LandObject& crater = craterAt(8, 8, 0, LOCAL_SIDE | OTHER_HUMAN | COMPUTER_SIDE);
    const uint32_t key = mapGrid.objects.ownerKey(crater);
    // The local side and the computer look on while the crater is filled; the other human side
    // does not.
    setVisibility(LOCAL_SIDE | COMPUTER_SIDE);

    landVor().cellDestroyed(CX, CY, crater, 1);
    EXPECT_NE(crater.data & CRATER_FILLED, 0u);
    // From the sides 1 | 2 | 4, the computer drops out because it is not human and the local side
    // because it is looking, which leaves 2.
    EXPECT_EQ(crater.sides, OTHER_HUMAN);
    // The local side saw it filled: its picture went.
    ASSERT_EQ(g_sink.size(), 1u);
    EXPECT_FALSE(g_sink[0].added);
    EXPECT_EQ(g_sink[0].key, key);
    EXPECT_NE(g_sink[0].mask & (1u << CRATER_LEVEL), 0u);
    EXPECT_EQ(cellObjects(CX, CY).size(), 1u);

    // Filled once: destroying the cell again changes nothing.
    landVor().cellDestroyed(CX, CY, crater, 1);
    EXPECT_EQ(crater.sides, OTHER_HUMAN);

    // A look by a side that holds no memory of the crater changes nothing.
    notifyLandVisibility(CX, CY, COMPUTER_SIDE);
    EXPECT_EQ(cellObjects(CX, CY).size(), 1u);
    // The last side that remembered it now sees the filled ground, so the object itself goes.
    notifyLandVisibility(CX, CY, OTHER_HUMAN);
    EXPECT_TRUE(cellObjects(CX, CY).empty());
    EXPECT_EQ(removals(), 1u); // the local side had dropped out before
}

TEST_F(CraterTest, ACraterFilledWhereNoOtherHumanSideRemembersItLeavesAtOnce) {
    writeCraters({8}, {}, craterDescriptionLines(10));
    ASSERT_TRUE(loadType());
    // No human side except the one looking holds this crater, so filling leaves no memory and the
    // object is removed during the call. The reference must not be read after it.
    LandObject& crater = craterAt(8, 8, 0, LOCAL_SIDE | COMPUTER_SIDE);
    setVisibility(LOCAL_SIDE);
    (void)landVor().shotImpact(CX, CY, crater, shotAt("filler", pixel(CX, 8), pixel(CY, 8)));
    EXPECT_TRUE(cellObjects(CX, CY).empty());
    EXPECT_EQ(removals(), 1u);
    EXPECT_EQ(craterMarks(), 0u);
}

// --- Sight and drawing ---

TEST_F(CraterTest, AnOpenCraterGathersTheSidesThatSeeItAndShowsWhenTheLocalSideFirstSeesIt) {
    writeCraters({8});
    ASSERT_TRUE(loadType());
    LandObject& crater = craterAt(8, 8, 3, 0);
    // The high bit 0x20 is an earlier reveal and must not be recorded; side 1 alone is added.
    notifyLandVisibility(CX, CY, OTHER_HUMAN | 0x20);
    EXPECT_EQ(crater.sides, OTHER_HUMAN);
    EXPECT_EQ(adds(), 0u);
    notifyLandVisibility(CX, CY, LOCAL_SIDE);
    EXPECT_EQ(crater.sides, OTHER_HUMAN | LOCAL_SIDE);
    ASSERT_EQ(adds(), 1u);
    EXPECT_EQ(g_sink[0].sprite, landVor().sprite(3));
    // The local bit is already among the crater's sides, so this is not a first sight and adds no
    // second picture.
    notifyLandVisibility(CX, CY, LOCAL_SIDE | COMPUTER_SIDE);
    EXPECT_EQ(adds(), 1u); // drawn once
    EXPECT_EQ(crater.sides, OTHER_HUMAN | LOCAL_SIDE | COMPUTER_SIDE);
}

TEST_F(CraterTest, ReclaimPrioritiesFollowWhatHumanSidesSawAndSee) {
    struct Case {
        const char* what;
        bool filled;
        uint8_t sides;
        uint8_t visibility;
        int32_t priority;
    };
    // A human side looking now gives 16, open or filled. Otherwise a crater some human side
    // remembers gives 6 open and 4 filled, and the rest give 3 and 0. Higher values are kept
    // longer. The high bits in 0x30 do not count as looking.
    const Case cases[] = {
        {"open, never seen", false, 0, 0, 3},
        {"open, seen by a computer only", false, COMPUTER_SIDE, COMPUTER_SIDE, 3},
        {"open, remembered", false, OTHER_HUMAN, 0, 6},
        {"open, revealed earlier only", false, OTHER_HUMAN, 0x30, 6},
        {"open, in sight", false, 0, OTHER_HUMAN, 16},
        {"filled, never seen", true, 0, 0, 0},
        {"filled, remembered", true, LOCAL_SIDE, COMPUTER_SIDE, 4},
        {"filled, in sight", true, LOCAL_SIDE, LOCAL_SIDE, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LandObject& crater = craterAt(8, 8, 0, c.sides);
        // The flag is set by hand because filling through the type would also change the sides the
        // case has chosen.
        if (c.filled)
            crater.data |= CRATER_FILLED;
        setVisibility(c.visibility);
        EXPECT_EQ(landVor().reclaimPriority(CX, CY, crater), c.priority);
        landVor().clearCell(CX, CY);
    }
}

// --- Records and description ---

TEST_F(CraterTest, OpenCratersAreWrittenAsTheyWerePlacedAndFilledOnesAreNot) {
    // Offset (27, 3) lies in the upper right quarter, and sub-type 77 is group 9, variant 5. No
    // pack is loaded, so placing a record must not depend on its sprite.
    const LandObjectRecord record{.x = static_cast<uint16_t>(pixel(CX, 27)),
                                  .y = static_cast<uint16_t>(pixel(CY, 3)),
                                  .type = LAND_VOR,
                                  .valueA = 0,
                                  .valueB = 0,
                                  .reserved = 0,
                                  .subType = 77};
    LandObject* crater = placeLandFromRecord(record, LAND_SIDES_ALL);
    ASSERT_NE(crater, nullptr);
    EXPECT_EQ(craterMarks(), 1u << 1);
    LandObjectRecord written{};
    ASSERT_TRUE(writeLandRecord(CX, CY, *crater, written));
    EXPECT_EQ(written, record);
    // A filled crater remains only as a memory of the sides, so the writer returns false for it.
    crater->data |= CRATER_FILLED;
    EXPECT_FALSE(writeLandRecord(CX, CY, *crater, written));
}

TEST_F(CraterTest, RecordsOutsideTheMapOrPastTheSubTypesAreClipped) {
    makeFolder("game/xchng");
    // Opened before the records are refused, because the refused ones are to be written into it.
    ASSERT_TRUE(createClippedLandFile());
    const LandObjectRecord outside{.x = static_cast<uint16_t>(FRAMEWORK_MAP_CELLS * 32 + 1),
                                   .y = 40,
                                   .type = LAND_VOR,
                                   .valueA = 0,
                                   .valueB = 0,
                                   .reserved = 0,
                                   .subType = 1};
    // The position is inside the map, in cell 21, so the sub-type alone, one past the last valid
    // one, causes the refusal.
    const LandObjectRecord pastSubTypes{.x = 700,
                                        .y = 700,
                                        .type = LAND_VOR,
                                        .valueA = 0,
                                        .valueB = 0,
                                        .reserved = 0,
                                        .subType = CRATER_SUB_TYPES};
    EXPECT_EQ(landVor().placeFromRecord(outside, LAND_SIDES_ALL), nullptr);
    EXPECT_EQ(landVor().placeFromRecord(pastSubTypes, LAND_SIDES_ALL), nullptr);
    // Closed before reading it back, so that the records are complete on disk.
    closeClippedLandFile();
    std::vector<uint8_t> bytes = readFile("game/xchng/tmpgame/clipedland");
    ByteReader in(bytes.data(), bytes.size());
    LandObjectRecord first{}, second{};
    ASSERT_TRUE(readLandObjectRecord(in, first));
    ASSERT_TRUE(readLandObjectRecord(in, second));
    EXPECT_EQ(first, outside);
    EXPECT_EQ(second, pastSubTypes);
    // Nothing may follow the two records, so each refusal wrote exactly one.
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(CraterTest, ClearingACellRemovesItsCratersOnly) {
    writeCraters({8});
    ASSERT_TRUE(loadType());
    craterAt(4, 4, 0, LAND_SIDES_ALL);
    craterAt(20, 20, 1, LAND_SIDES_ALL);
    // An object of another land type in the same cell, which must survive the clearing of the
    // craters.
    LandObject* other = mapGrid.objects.add(pixel(CX, 16), pixel(CY, 16), LAND_FRE, 5, LAND_SIDES_ALL);
    ASSERT_NE(other, nullptr);
    landVor().clearCell(CX, CY);
    EXPECT_EQ(cellObjects(CX, CY), (std::vector<LandObject*>{other}));
    EXPECT_EQ(craterMarks(), 0u);
}

TEST_F(CraterTest, TheRadiusOfLoadedSubTypesComesFromTheirLines) {
    // The default is 7, with separate values for sub-types 3, 12 and 5000. Group 1 has two
    // variants, so sub-type 12, its variant 4, has no sprite, and 5000 is past the range; neither
    // stops the load.
    writeCraters({4, 2}, {}, craterDescriptionLines(7, {{3, 12}, {8 + 4, 9}, {5000, 1}}));
    ASSERT_TRUE(loadType());
    EXPECT_EQ(landVor().radius(0), 7);
    EXPECT_EQ(landVor().radius(3), 12);
    EXPECT_EQ(landVor().radius(9), 7);
    EXPECT_EQ(landVor().radius(8 + 4), 0); // no sprite: no value
    EXPECT_EQ(landVor().level, CRATER_LEVEL);
}

TEST_F(CraterTest, AnUnknownKeyOrALevelPastTheListsIsRefused) {
    struct Case {
        std::vector<std::string> lines;
        std::string reported;
    };
    // A list number past the last one, a key craters do not know, and a key without its value. The
    // report carries the refused line after the message.
    const Case cases[] = {
        {{"level 16"}, "invalid vor desc line\nlevel 16"},
        {{"hp default 5"}, "invalid vor desc line\nhp default 5"},
        {{"radius default"}, "invalid vor desc line\nradius default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        log_.clear();
        writeCraters({8}, {}, c.lines);
        EXPECT_FALSE(loadType());
        EXPECT_EQ(logged(LAND_BASE_TAG), (std::vector<std::string>{c.reported}));
        // Each pass starts with no graphics, whatever the refused load left behind.
        landVor().freeGraphics();
    }
}

} // namespace
