// Pontoons: their record pack and site kinds, the pontoons lorries lay, the shots that hit and sink
// them (killing what stands on them), the memory of sunk pontoons, their drawing and map records.
#include "engine/bytes/byte_reader.h"
#include "game/flow/flow.h"
#include "game/units/order_pool.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/land/land_memory.h"
#include "game/world/land/land_memory_local.h"
#include "game/world/land/land_ponton.h"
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
#include <utility>
#include <vector>

namespace {

// The cell lies well inside the margin where pontoons may be laid. Its centre in pixels is 20 * 32
// + 16 = 656 on both axes, which is where shotAtCentre aims.
constexpr int32_t CX = 20; // the cell of the tests
constexpr int32_t CY = 20;
// In pixels from the cell's centre. The hit cases further down are tuned to this value, so
// changing it means reworking their offsets.
constexpr int32_t RADIUS = 16;
// Side constants are bit masks, not side indexes: side n is 1 << n, so they can be joined and
// compared with an object's sides and a cell's visibility.
constexpr uint8_t LOCAL_SIDE = 1;  // side 0
constexpr uint8_t OTHER_HUMAN = 2; // side 1
// Side 2, left out of g_humanSides by the fixture, so the memory test can tell it from the two
// human sides.
constexpr uint8_t COMPUTER_SIDE = 4;
constexpr uint32_t SHOOTER = 2;
// The damage of the shots that the effects' explosions throw: which effect went off.
constexpr uint16_t HIT_SHOT = 11;
// Must differ from HIT_SHOT, because the damage value is all that tells the two explosions apart
// in thrown().
constexpr uint16_t DAMAGE_SHOT = 22;

// One call to the sprite sink, kept in call order. For a removal the sprite is null and the key
// alone says whose sprites went.
struct SinkCall {
    bool added;
    uint32_t key;
    const SpriteFrame* sprite;
};
std::vector<SinkCall> g_sink;

int32_t recordAdd(int32_t, const SpriteListEntry& entry) {
    g_sink.push_back({true, entry.ownerKey, entry.sprite});
    return 0;
}
void recordRemove(uint32_t key, uint32_t) {
    g_sink.push_back({false, key, nullptr});
}
// Has static lifetime because the land code is handed its address and uses it until the fixture
// puts null back.
const LandSpriteSink RECORDING_SINK = {.add = recordAdd, .removeOwner = recordRemove};

// Units whose deaths are counted by cell (a unit killed on a sinking pontoon is removed too).
std::vector<std::pair<int32_t, int32_t>> g_deaths;

class CrewUnit : public Unit {
  public:
    // Notes the cell at the moment of death, before the unit can be removed, and then marks the
    // unit dead itself since this override replaces the usual handling.
    void die(uint32_t, uint32_t) override {
        g_deaths.emplace_back(cellX, cellY);
        state |= UNIT_DEAD;
    }
};

class CrewDesc : public UnitDesc {
  public:
    CrewDesc() : UnitDesc("crew") {}
    // Makes units created from this description CrewUnits, so that a death caused by the land code
    // ends up in g_deaths.
    Unit* createUnit() const override { return new CrewUnit(); }
};

// Copies the cell's chain, head first, into a vector. Callers can therefore remove objects while
// looping over the result, which would break a walk along the next pointers.
std::vector<LandObject*> cellObjects(int32_t x, int32_t y) {
    std::vector<LandObject*> objects;
    for (LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr; object = object->next)
        objects.push_back(object);
    return objects;
}

uint32_t& flagsAt(int32_t x, int32_t y) {
    return mapGrid.cellFlags[cellIndex(x, y)];
}

void setSite(int32_t x, int32_t y, uint32_t kind) {
    // Replaces the site kind and keeps the cell's other flags. The shift binds tighter than the
    // OR, so the kind is moved into place first; it must fit the mask, and the tests use 0 to 7.
    flagsAt(x, y) = (flagsAt(x, y) & ~CELL_PONTON_SITE_MASK) | kind << CELL_PONTON_SITE_SHIFT;
}

// Sets up a local human side, a second human side, a recording sprite sink and two explosions
// whose thrown shots reveal which effect ran. Tests write a pack and description, call loadType,
// then lay pontoons and act on them.
class PontoonTest : public LandFrameworkTest {
  protected:
    PontoonTest() {
        // These are globals shared with other tests, so their values are kept here and put back by
        // the destructor.
        savedLocal_ = Net::localPlayer;
        savedSideBit_ = playerSideBit[0];
        savedHumans_ = g_humanSides;
        Net::localPlayer = 0;
        playerSideBit[0] = LOCAL_SIDE;
        g_humanSides = LOCAL_SIDE | OTHER_HUMAN;
        setLandSpriteSink(&RECORDING_SINK);
        g_sink.clear();
        g_deaths.clear();
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());

        // Empties both kinds first, so that the lists loaded below hold just the entries written
        // here.
        explosionsKind().freeAll();
        shotsKind().freeAll();
        writer_.writeList("shots", {{"invis", "frag"}, {"invis", "sinker"}, {"invis", "filler"}});
        // The sinker carries the all mask, which sinks a pontoon. The filler names three
        // particular kinds of land instead, so it hits a pontoon without sinking it.
        writer_.writeDesc("shots", "sinker", {"destroyland all"});
        writer_.writeDesc("shots", "filler", {"destroyland vor zabor most"});
        writer_.writeList("explosions", {{"standart", "hitboom"}, {"standart", "dmgboom"}});
        writer_.writeDesc("explosions", "hitboom", thrower(HIT_SHOT));
        writer_.writeDesc("explosions", "dmgboom", thrower(DAMAGE_SHOT));
        // The files have to be written before this remount, and the remount has to come before the
        // lists are loaded from them.
        remount();
        EXPECT_TRUE(shotsKind().loadList());
        EXPECT_TRUE(explosionsKind().loadList());
        // Both lists are loaded before either is linked, because the explosions refer to the shot
        // "frag" by name.
        EXPECT_TRUE(explosionsKind().linkAll());
        EXPECT_TRUE(shotsKind().linkAll());
    }
    ~PontoonTest() override {
        // Drops the description's radius and stage along with the sprites, so nothing of this
        // test's pontoon type reaches the next one.
        landPonton().freeGraphics();
        landPonton().level = 0;
        resetUnitRegistry();
        g_orderPool.free();
        setLandSpriteSink(nullptr);
        Net::localPlayer = savedLocal_;
        playerSideBit[0] = savedSideBit_;
        g_humanSides = savedHumans_;
    }

    // Description of an explosion that throws one "frag" shot with the given damage. With 11 the
    // last line reads "addshotdmg 11", and thrown(11) then counts how often that explosion went
    // off.
    static std::vector<std::string> thrower(uint16_t damage) {
        return {"addshot frag", "addshotrnd 1.0", "addshotnum 1 1", "addshotdmg " + std::to_string(damage)};
    }
    static PontoonStageDesc usualStage() {
        return {
            .hp = 5, .explosionType = "planks", .onHitExplosion = "hitboom", .onDamageExplosion = "dmgboom"};
    }
    // "pont.res" and "pont.pl" with the leading variants of each site kind, and "land\ponton".
    GroundFrames
    writePontoons(const std::vector<int32_t>& variants, const GroundPackDamage& damage = {},
                  const std::vector<std::string>& lines = pontoonDescriptionLines(RADIUS, usualStage())) {
        GroundFrames frames = pontoonFrames(variants);
        writeFile("game/pont.res", writeGroundPack(frames.frames, damage));
        writeFile("game/pont.pl", writeGroundPalette(frames.palette));
        // Comes last because it remounts, which also makes the pack and palette written above
        // visible.
        writeDescription(lines);
        return frames;
    }
    void writeDescription(const std::vector<std::string>& lines) {
        EXPECT_TRUE(
            writer_.writeLines(landDescriptionFile(LAND_PONTON), landDescriptionLines(LAND_PONTON, lines)));
        // Without the remount a rewritten description or pack would not be picked up by the next
        // load.
        remount();
    }
    static bool loadType() {
        // The three steps run in this order and stop at the first that fails, so a damaged pack
        // means applyDescription is not reached.
        return landPonton().readDescription() && landPonton().loadGraphics() &&
               landPonton().applyDescription();
    }
    static Shot shotAt(const char* name, int32_t px, int32_t py) {
        Desc* desc = nullptr;
        EXPECT_TRUE(shotsKind().find(name, &desc, DescNone::REFUSED));
        Shot shot;
        shot.desc = desc;
        shot.targetX = static_cast<int16_t>(px);
        // Targets are map pixels in 16 bits; the test cell's centre, 656, is far inside that
        // range.
        shot.targetY = static_cast<int16_t>(py);
        shot.owner = SHOOTER;
        return shot;
    }
    static Shot shotAtCentre(const char* name, int32_t dx = 0, int32_t dy = 0) {
        return shotAt(name, CX * 32 + 16 + dx, CY * 32 + 16 + dy);
    }
    // Counts over all shots thrown since the test began. A test that fires more than once has to
    // compare the count before and after.
    static int32_t thrown(uint16_t damage) {
        int32_t count = 0;
        for (const Shot* shot : thrownShots())
            count += shot->damage == damage ? 1 : 0;
        return count;
    }
    // A pontoon laid on the test cell of site kind 1.
    static LandObject& laid() {
        // The cell must be empty beforehand, since exactly one object is expected after the build.
        // The returned reference points at the list's own entry, so it must not be used once that
        // entry is removed and reused.
        setSite(CX, CY, 1);
        EXPECT_TRUE(landPonton().build(CX, CY));
        EXPECT_EQ(cellObjects(CX, CY).size(), 1u);
        return *cellObjects(CX, CY).front();
    }
    static Unit* unitOn(const CrewDesc& desc, int32_t x, int32_t y) {
        Unit* unit = createUnit(&desc, 0);
        EXPECT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(x);
        unit->cellY = static_cast<int16_t>(y);
        // Half of a 32 pixel cell with 8 fractional bits, which is 4096: the unit stands in the
        // middle of its cell.
        unit->subX = 16 << 8;
        unit->subY = 16 << 8;
        // The position fields are filled in first, so the unit already agrees with the cell it is
        // entered into.
        unit->enterCell(x, y);
        return unit;
    }
    static size_t adds() {
        return static_cast<size_t>(
            std::count_if(g_sink.begin(), g_sink.end(), [](const SinkCall& c) { return c.added; }));
    }

    uint32_t savedLocal_ = 0;
    uint8_t savedSideBit_ = 0;
    uint8_t savedHumans_ = 0;
};

// --- The pack ---

TEST_F(PontoonTest, EveryRecordIsLoadedAndASiteKindsVariantsAreItsLeadingRecords) {
    GroundFrames frames = pontoonFrames({2, 0, 8, 1, 3, 5});
    // Index 10 is the third record of kind 2, while 8 and 9 stay empty. Variants are counted from
    // the first record up to a gap, so kind 2 still counts 0 although this record itself is
    // loaded.
    frames.frames[1 * 8 + 2] = frames.frames[0]; // kind 2 lacks its first variant
    writeFile("game/pont.res", writeGroundPack(frames.frames));
    writeDescription({});

    ASSERT_TRUE(loadType()); // no pontoon on the map, yet the pack is read

    const int32_t expected[] = {2, 0, 8, 1, 3, 5};
    for (int32_t kind = 1; kind <= PONTOON_SITE_KINDS; ++kind)
        EXPECT_EQ(landPonton().variantCount(kind), expected[kind - 1]) << kind;
    // Kinds 0 and 7 lie just outside the range 1 to 6 and give 0 instead of reading a neighbouring
    // count.
    EXPECT_EQ(landPonton().variantCount(0), 0);
    EXPECT_EQ(landPonton().variantCount(7), 0);
    for (int32_t t = 0; t < PONTOON_SUB_TYPES; ++t) {
        const auto& frame = frames.frames[static_cast<size_t>(t)];
        const auto* bytes = reinterpret_cast<const uint8_t*>(landPonton().sprite(t));
        // An empty record must give a null sprite and a filled one must not, which also covers the
        // lone record at index 10.
        ASSERT_EQ(bytes != nullptr, !frame.empty()) << t;
        if (bytes != nullptr) {
            EXPECT_TRUE(std::equal(frame.begin(), frame.end(), bytes)) << t;
        }
    }
}

TEST_F(PontoonTest, ADamagedPackFailsTheLoad) {
    for (GroundPackFault fault : {GroundPackFault::BROKEN_FRAME, GroundPackFault::FILE_CUT}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Cleared in each round, so the message of the first fault cannot satisfy the check for
        // the second.
        log_.clear();
        // Record 17 is the second variant of kind 3 (2 * 8 + 1). Sixteen intact records of kinds 1
        // and 2 precede it, yet the checks below expect that not even record 0 is kept.
        writePontoons({8, 8, 8}, {.index = 17, .fault = fault});
        EXPECT_FALSE(loadType());
        EXPECT_EQ(landPonton().sprite(0), nullptr);
        EXPECT_EQ(landPonton().variantCount(1), 0);
        EXPECT_FALSE(log_.linesStartingWith("KZFILE: Damaged file pont.res").empty());
        landPonton().freeGraphics();
    }
}

TEST_F(PontoonTest, WithoutThePackPontoonsAreLaidUnseenButOneOfTheMapNeedsIt) {
    writeDescription({});
    ASSERT_TRUE(loadType());
    EXPECT_TRUE(log_.linesStartingWith("KZFILE").empty());
    LandObject& pontoon = laid();
    EXPECT_EQ(pontoon.data, 0u); // variant 0 of kind 1

    // The same call passed inside loadType while the map had no pontoon. Now that one has been
    // laid, the absent pack is an error and is logged.
    EXPECT_FALSE(landPonton().loadGraphics());
    EXPECT_FALSE(log_.linesStartingWith("KZFILE: File not found pont.res").empty());
}

// --- Laying ---

TEST_F(PontoonTest, APontoonIsLaidOnSitesOfKindsOneToSixOnly) {
    writePontoons({8, 8, 3, 8, 8, 1});
    ASSERT_TRUE(loadType());
    struct Case {
        const char* what;
        int32_t x;
        int32_t y;
        uint32_t kind;
        bool built;
    };
    const Case cases[] = {
        {"no site", CX, CY, 0, false},
        {"kind 1", CX, CY, 1, true},
        {"kind 6", CX, CY, 6, true},
        {"kind 7, past the pontoons", CX, CY, 7, false},
        {"outside the margin", 2, CY, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSite(c.x, c.y, c.kind);
        // Set to 240 before every case, so a refused build can be seen to leave the obstacles
        // alone while a successful one turns them into 15.
        mapGrid.cellObstacles[cellIndex(c.x, c.y)] = 240;
        EXPECT_EQ(landPonton().build(c.x, c.y), c.built);
        const std::vector<LandObject*> objects = cellObjects(c.x, c.y);
        ASSERT_EQ(objects.size(), c.built ? 1u : 0u);
        EXPECT_EQ((flagsAt(c.x, c.y) & CELL_PONTON_BUILT) != 0, c.built);
        EXPECT_EQ(mapGrid.cellObstacles[cellIndex(c.x, c.y)], c.built ? 15 : 240);
        if (c.built) {
            // The data word is (kind - 1) * 8 + variant. Kind 6 has a single variant here, so its
            // pontoon holds 40, and 40 / 8 = 5.
            EXPECT_EQ(objects[0]->data / 8, c.kind - 1);
            EXPECT_EQ(objects[0]->offsetX, 0); // the cell's corner
            EXPECT_EQ(objects[0]->offsetY, 0);
            mapGrid.objects.remove(c.x, c.y, *objects[0]);
        }
        // Clears the site kind and the built flag, because four of the five cases use the same
        // cell.
        flagsAt(c.x, c.y) = 0;
    }
}

TEST_F(PontoonTest, ASiteKindOfThreeVariantsYieldsEachOfThemAndNoOther) {
    writePontoons({8, 8, 3});
    ASSERT_TRUE(loadType());
    std::set<uint32_t> variants;
    // The variant is drawn at random, so many rounds are needed to see all three. With even odds
    // the chance of missing a given one in 300 draws is (2/3)^300, practically nil.
    for (int32_t i = 0; i < 300; ++i) {
        setSite(CX, CY, 3);
        ASSERT_TRUE(landPonton().build(CX, CY));
        LandObject* pontoon = cellObjects(CX, CY).front();
        ASSERT_EQ(pontoon->data / 8, 2u);
        // Kind 3 starts at 16, so the data word is 16, 17 or 18. A remainder of 3 or more would
        // point at an empty record.
        variants.insert(pontoon->data % 8);
        mapGrid.objects.remove(CX, CY, *pontoon);
    }
    EXPECT_EQ(variants, (std::set<uint32_t>{0, 1, 2}));
}

// --- Shots and sinking ---

TEST_F(PontoonTest, ASinkingPontoonKillsTheUnitOnItAndLeavesDeepWater) {
    writePontoons({8});
    ASSERT_TRUE(loadType());
    laid().sides = OTHER_HUMAN; // seen afloat by a side that does not see the cell now
    CrewDesc crew;
    // Handles are kept instead of pointers because a killed unit may be removed, and a stale
    // pointer could not be checked afterwards.
    const UnitHandle aboard = unitHandle(unitOn(crew, CX, CY));
    const UnitHandle ashore = unitHandle(unitOn(crew, CX + 1, CY));

    // Goes through the general entry for land objects, so the dispatch from the object's type to
    // the pontoon code is tested as well.
    EXPECT_EQ(shotImpactOnLandObject(CX, CY, *cellObjects(CX, CY).front(), shotAtCentre("sinker", 5, -5)),
              BOOM_PLANKS);

    EXPECT_EQ(g_deaths, (std::vector<std::pair<int32_t, int32_t>>{{CX, CY}}));
    const Unit* drowned = unitByHandle(aboard);
    // Either outcome counts as killed: the unit is already gone from the registry, or it is still
    // there and marked dead.
    EXPECT_TRUE(drowned == nullptr || (drowned->state & UNIT_DEAD) != 0);
    EXPECT_NE(unitByHandle(ashore), nullptr);
    // The cell is back to the obstacles it has without a pontoon, the reverse of the change to 15
    // that a build makes.
    EXPECT_EQ(mapGrid.cellObstacles[cellIndex(CX, CY)], 240);
    EXPECT_EQ(flagsAt(CX, CY) & CELL_PONTON_BUILT, 0u);
    // The sunk pontoon stays for the sides that saw it afloat and do not see the water now.
    ASSERT_EQ(cellObjects(CX, CY).size(), 1u);
    EXPECT_NE(cellObjects(CX, CY).front()->data & PONTOON_DESTROYED, 0u);
    EXPECT_EQ(thrown(DAMAGE_SHOT), 1);
    // The sinking shot sets off the damage effect in place of the hit effect, not both.
    EXPECT_EQ(thrown(HIT_SHOT), 0);
}

TEST_F(PontoonTest, ASunkPontoonIsHitNoMoreAndItsEffectsCameOnce) {
    writePontoons({8});
    ASSERT_TRUE(loadType());
    LandObject& pontoon = laid();
    (void)landPonton().shotImpact(CX, CY, pontoon, shotAtCentre("sinker"));
    ASSERT_EQ(thrown(DAMAGE_SHOT), 1);
    // A result of -1 means the shot hit nothing. The destroyed flag decides this before the mask
    // matters, so the sinker and the filler get the same answer.
    EXPECT_EQ(landPonton().shotImpact(CX, CY, pontoon, shotAtCentre("sinker")), -1);
    EXPECT_EQ(landPonton().shotImpact(CX, CY, pontoon, shotAtCentre("filler")), -1);
    // Destroying the whole cell is a second way to reach the pontoon, and it must not repeat the
    // effects either.
    destroyCellContents(CX, CY, 15, 1, SHOOTER);
    EXPECT_EQ(thrown(DAMAGE_SHOT), 1);
    EXPECT_EQ(thrown(HIT_SHOT), 0);
}

TEST_F(PontoonTest, OnlyShotsWithinTheRadiusOfTheCellsCentreHitAndOnlyTheAllMaskSinks) {
    writePontoons({8});
    ASSERT_TRUE(loadType());
    struct Case {
        const char* what;
        const char* shot;
        int32_t dx;
        int32_t dy;
        int32_t result;
        bool sunk;
        int32_t hits;
    };
    const Case cases[] = {
        {"at the centre, another mask", "filler", 0, 0, BOOM_PLANKS, false, 1},
        {"one short of the radius", "filler", RADIUS - 1, 0, BOOM_PLANKS, false, 1},
        {"exactly at the radius", "sinker", RADIUS, 0, -1, false, 0},
        {"at the radius diagonally", "sinker", 11, 10, -1, false, 0},
        {"inside, the all mask", "sinker", 10, 10, BOOM_PLANKS, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t hitsBefore = thrown(HIT_SHOT);
        const int32_t damagesBefore = thrown(DAMAGE_SHOT);
        LandObject& pontoon = laid();
        EXPECT_EQ(landPonton().shotImpact(CX, CY, pontoon, shotAtCentre(c.shot, c.dx, c.dy)), c.result);
        EXPECT_EQ((pontoon.data & PONTOON_DESTROYED) != 0, c.sunk);
        EXPECT_EQ(thrown(HIT_SHOT) - hitsBefore, c.hits);
        EXPECT_EQ(thrown(DAMAGE_SHOT) - damagesBefore, c.sunk ? 1 : 0);
        // Empties the cell for the next laid(), which expects to find just its own pontoon there.
        for (LandObject* object : cellObjects(CX, CY))
            mapGrid.objects.remove(CX, CY, *object);
    }
}

// --- Memory and drawing ---

TEST_F(PontoonTest, ASunkPontoonIsForgottenSideBySideAsHumanSidesLookAgain) {
    writePontoons({8});
    ASSERT_TRUE(loadType());
    LandObject& pontoon = laid();
    pontoon.sides = LOCAL_SIDE | OTHER_HUMAN | COMPUTER_SIDE;
    // Read before the destruction, so it can be compared with the key that the sink is told to
    // remove.
    const uint32_t key = mapGrid.objects.ownerKey(pontoon);
    mapGrid.cellVisibility[cellIndex(CX, CY)] = LOCAL_SIDE;

    landPonton().cellDestroyed(CX, CY, pontoon, SHOOTER);
    // The local side sees the cell as the pontoon sinks, so its bit goes at once: 7 becomes 6. The
    // others still believe in the pontoon, and the object stays for them.
    EXPECT_EQ(pontoon.sides, OTHER_HUMAN | COMPUTER_SIDE);
    ASSERT_EQ(g_sink.size(), 1u);
    EXPECT_FALSE(g_sink[0].added);
    EXPECT_EQ(g_sink[0].key, key);

    notifyLandVisibility(CX, CY, COMPUTER_SIDE);
    EXPECT_EQ(pontoon.sides, OTHER_HUMAN);
    notifyLandVisibility(CX, CY, OTHER_HUMAN | LOCAL_SIDE);
    // The sides went from 7 to 6, then 2, and now 0. With no side left to remember it, the object
    // leaves the cell.
    EXPECT_TRUE(cellObjects(CX, CY).empty());
}

TEST_F(PontoonTest, AFloatingPontoonShowsWhenTheLocalSideFirstSeesIt) {
    writePontoons({8});
    ASSERT_TRUE(loadType());
    LandObject& pontoon = laid(); // nobody sees the cell: no sides, not drawn
    EXPECT_EQ(pontoon.sides, 0);
    EXPECT_EQ(adds(), 0u);
    notifyLandVisibility(CX, CY, OTHER_HUMAN);
    EXPECT_EQ(adds(), 0u);
    notifyLandVisibility(CX, CY, LOCAL_SIDE);
    ASSERT_EQ(adds(), 1u);
    // While a pontoon is afloat its data word is directly the index of its sprite.
    EXPECT_EQ(g_sink[0].sprite, landPonton().sprite(static_cast<int32_t>(pontoon.data)));
    notifyLandVisibility(CX, CY, LOCAL_SIDE | OTHER_HUMAN);
    // The local side had already seen it, so a further notice adds the other side's bit without
    // adding the sprite a second time.
    EXPECT_EQ(adds(), 1u);
    EXPECT_EQ(pontoon.sides, LOCAL_SIDE | OTHER_HUMAN);

    // Laid where the local side looks: drawn at once.
    setSite(CX + 2, CY, 1);
    // Must be set before the build, since the new pontoon takes its first viewers from the cell's
    // visibility.
    mapGrid.cellVisibility[cellIndex(CX + 2, CY)] = LOCAL_SIDE;
    ASSERT_TRUE(landPonton().build(CX + 2, CY));
    EXPECT_EQ(adds(), 2u);
}

// --- Records and description ---

TEST_F(PontoonTest, FloatingPontoonsAreWrittenAtTheirCellsCornerAndSunkOnesAreNot) {
    // The pixels are 653 and 669, so the record points 13 and 29 pixels into the cell. Pontoons
    // sit at the corner, and the record written back has 640 for both.
    const LandObjectRecord record{.x = static_cast<uint16_t>(CX * 32 + 13),
                                  .y = static_cast<uint16_t>(CY * 32 + 29),
                                  .type = LAND_PONTON,
                                  .valueA = 0,
                                  .valueB = 0,
                                  .reserved = 0,
                                  .subType = 42};
    LandObject* pontoon = placeLandFromRecord(record, LAND_SIDES_ALL);
    ASSERT_NE(pontoon, nullptr);
    // Sub type 42 is 5 * 8 + 2: class 5, which is site kind 6, and its third variant.
    EXPECT_EQ(landPonton().subTypeClass(42), 5);
    LandObjectRecord written{};
    ASSERT_TRUE(writeLandRecord(CX, CY, *pontoon, written));
    LandObjectRecord expected = record;
    expected.x = CX * 32;
    expected.y = CY * 32;
    EXPECT_EQ(written, expected);
    pontoon->data |= PONTOON_DESTROYED;
    EXPECT_FALSE(writeLandRecord(CX, CY, *pontoon, written));
}

TEST_F(PontoonTest, RecordsOutsideTheMarginOrPastTheSubTypesAreClipped) {
    makeFolder("game/xchng");
    ASSERT_TRUE(createClippedLandFile());
    // Cell 3 is still in the margin. The sub type is valid, so the position alone causes the
    // refusal.
    const LandObjectRecord border{.x = 3 * 32,
                                  .y = CY * 32,
                                  .type = LAND_PONTON,
                                  .valueA = 0,
                                  .valueB = 0,
                                  .reserved = 0,
                                  .subType = 1};
    const LandObjectRecord pastSubTypes{.x = CX * 32,
                                        .y = CY * 32,
                                        .type = LAND_PONTON,
                                        .valueA = 0,
                                        .valueB = 0,
                                        .reserved = 0,
                                        .subType = PONTOON_SUB_TYPES};
    EXPECT_EQ(landPonton().placeFromRecord(border, LAND_SIDES_ALL), nullptr);
    EXPECT_EQ(landPonton().placeFromRecord(pastSubTypes, LAND_SIDES_ALL), nullptr);
    // Closed before the file is read back, so that both records are in it.
    closeClippedLandFile();
    const std::vector<uint8_t> bytes = readFile("game/xchng/tmpgame/clipedland");
    ByteReader in(bytes.data(), bytes.size());
    LandObjectRecord first{}, second{};
    ASSERT_TRUE(readLandObjectRecord(in, first));
    ASSERT_TRUE(readLandObjectRecord(in, second));
    // Clipped records are stored unchanged and in the order they were refused.
    EXPECT_EQ(first, border);
    EXPECT_EQ(second, pastSubTypes);
    EXPECT_TRUE(cellObjects(3, CY).empty());
    EXPECT_TRUE(cellObjects(CX, CY).empty());
}

TEST_F(PontoonTest, TheDescriptionGivesTheRadiusAndTheOneStage) {
    // 255 is the largest radius accepted; the next test shows 256 refused.
    writePontoons({8}, {}, pontoonDescriptionLines(255, usualStage()));
    ASSERT_TRUE(loadType());
    EXPECT_EQ(landPonton().radius(), 255);
    EXPECT_EQ(landPonton().stage().hp, 5);
    EXPECT_EQ(landPonton().stage().explosionType, BOOM_PLANKS);
    EXPECT_NE(landPonton().stage().onHit.explosion, nullptr);
    // The stage written above gives no chance for its effects, and 255 is what the description
    // then yields.
    EXPECT_EQ(landPonton().stage().onHit.chance, 255);
    EXPECT_NE(landPonton().stage().onDamage.explosion, nullptr);

    // The next session starts from nothing.
    landPonton().freeGraphics();
    EXPECT_EQ(landPonton().radius(), 0);
    EXPECT_EQ(landPonton().stage().onHit.explosion, nullptr);
}

TEST_F(PontoonTest, ARadiusPastAByteAnUnknownKeyOrALevelPastTheListsIsRefused) {
    // One faulty line per round: two radii just outside 0 to 255, an unknown key, and a level that
    // is too high. Each has to be refused by itself.
    for (const char* line : {"radius 256", "radius -1", "zap 1", "level 16"}) {
        SCOPED_TRACE(line);
        log_.clear();
        writePontoons({8}, {}, {line});
        EXPECT_FALSE(landPonton().readDescription());
        // The message repeats the offending line, so the log shows which line was refused.
        EXPECT_EQ(logged(LAND_BASE_TAG),
                  (std::vector<std::string>{std::string("invalid ponton desc line\n") + line}));
    }
}

} // namespace
