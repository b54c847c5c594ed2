// The land's dispatch: loading every type in order, the cell events handed to the types of a cell's
// objects (walks that survive objects removing themselves), the map records placed and written
// through their types with out-of-range sub-types set aside, the boom type of a landing shot, and the
// dispatch by building id on cells without a building.
#include "engine/file/file.h"
#include "game/flow/flow.h"
#include "game/units/order_pool.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_type.h"
#include "game/world/land/land_type_local.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/world/land/land_framework_fixture.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/mission/map_files.h"
#include "tools/sprite/rhombs_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the land's dispatch functions with probe types in place of the real ones. The fixture
// puts one probe at each type index; a probe notes the events it receives as text in g_calls, and
// the tests compare that text with the expected calls and their order. An object's data number
// steers its probe: it is the answer to a shot, the sub-type of a written record, or the signal to
// leave the map in the middle of a walk. Since g_calls and the type table outlive a single test,
// the fixture clears the one and restores the other.
constexpr int32_t PROBE_SUB_TYPES = 10;
// Data words of probe objects that do something when their cell is told of an event.
constexpr uint32_t DATA_REMOVES_ITSELF = 100;
// Just below DATA_REMOVES_ITSELF, so an object that writeRecord refuses is not also one that
// leaves the map.
constexpr uint32_t DATA_NOT_WRITTEN = 99;
// A destroyed object of this data takes every other object of its cell with it, as a sinking pontoon
// destroys its whole cell once more.
constexpr uint32_t DATA_CLEARS_CELL = 200;

// Every call the probe types saw, in order, across all types.
std::vector<std::string> g_calls;

void record(const std::string& call) {
    g_calls.push_back(call);
}

// Gives the tail of a recorded call, such as " 5,6 #100" for data 100 in cell 5,6. The leading
// space lets callers append it straight to the event's word.
std::string at(int32_t x, int32_t y, const LandObject& object) {
    return " " + std::to_string(x) + "," + std::to_string(y) + " #" + std::to_string(object.data);
}

// A land type of the tests, put into the table in place of a type of the system. Its objects are
// entries of the map's object list; those whose data is DATA_REMOVES_ITSELF or more leave the map
// when their cell is destroyed or a unit enters it.
class ProbeLandType final : public LandType {
  public:
    // Takes the table's own name for the index, so description files and recorded calls go by the
    // name of the type replaced.
    explicit ProbeLandType(int32_t typeIndex) : LandType(LAND_TYPE_NAMES[typeIndex], typeIndex) {}

    int32_t subTypeCount() const override { return PROBE_SUB_TYPES; }
    bool loadGraphics() override {
        record(std::string(name) + " graphics");
        return graphicsLoad;
    }
    void freeGraphics() override { record(std::string(name) + " free"); }
    uint32_t makeObjectData(int32_t subType, uint8_t, uint8_t) override {
        return static_cast<uint32_t>(subType);
    }
    // Fills the record before deciding, so only the return value tells whether it is to be kept. x
    // and y are stored as passed, which lets a test see what the dispatch handed on.
    bool writeRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& out) override {
        out.x = static_cast<uint16_t>(x);
        out.y = static_cast<uint16_t>(y);
        out.subType = static_cast<uint16_t>(object.data);
        return object.data != DATA_NOT_WRITTEN;
    }
    // Takes map pixels, not cells. The object is stored under this probe's index, so later events
    // for it come back to this probe.
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override {
        return mapGrid.objects.add(px, py, static_cast<uint8_t>(index), data, sides);
    }
    LandObject* placeFromRecord(const LandObjectRecord& in, uint8_t sides) override {
        // The record's sub-type becomes the object's data, from which writeRecord later takes it
        // back.
        record(std::string(name) + " place " + std::to_string(in.subType));
        return createAt(in.x, in.y, in.subType, sides);
    }
    int32_t shotImpact(int32_t x, int32_t y, LandObject& object, const Shot&) override {
        record(std::string(name) + " shot" + at(x, y, object));
        // The data is the answer, so a test chooses an object's impact by the number it puts down.
        return static_cast<int32_t>(object.data);
    }
    void cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t owner) override {
        // The text is made first, since the object may have left the map by the end of this call.
        record(std::string(name) + " destroyed" + at(x, y, object) + " by " + std::to_string(owner));
        if (object.data == DATA_CLEARS_CELL) {
            // Removes the head of the list until this object is the head; each removal brings the
            // next one forward. The object must be in this cell's list, or the loop would run past
            // the end. In a list 3, 200, 2, 1 this step takes 3.
            while (mapGrid.cellLand[cellIndex(x, y)] != &object)
                mapGrid.objects.remove(x, y, *mapGrid.cellLand[cellIndex(x, y)]);
            // Then everything behind it goes, 2 and 1 in the same list, and the object stays alone
            // in its cell.
            while (object.next != nullptr)
                mapGrid.objects.remove(x, y, *object.next);
        } else if (object.data >= DATA_REMOVES_ITSELF) {
            mapGrid.objects.remove(x, y, object);
        }
    }
    void unitEnters(int32_t x, int32_t y, LandObject& object, Unit& unit) override {
        record(std::string(name) + " enters" + at(x, y, object) + " unit " + std::to_string(unit.owner));
        // Data 200 counts like 100 here: the object leaves alone and the rest of the cell stays.
        if (object.data >= DATA_REMOVES_ITSELF)
            mapGrid.objects.remove(x, y, object);
    }
    void visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) override {
        record(std::string(name) + " visibility" + at(x, y, object) + " " + std::to_string(visibility));
    }
    void draw(int32_t, int32_t, LandObject&) override {}
    void onRemove(int32_t x, int32_t y, LandObject& object) override {
        // Reached through the removal from the object list, so tests can count how many objects
        // left.
        record(std::string(name) + " removed" + at(x, y, object));
    }
    bool parseGlobalKey(const char*, const Tokenizer&, int32_t) override { return true; }
    bool parseSubTypeKey(const char* key, const Tokenizer&, int32_t, int32_t subType) override {
        // A default line may be offered for several sub-types; noting sub-type 0 alone keeps one
        // entry per line.
        if (subType == 0)
            record(std::string(name) + " applies " + key);
        // The key "bad" plays a line that the type refuses. It is recorded before the refusal, so
        // the expected calls include it.
        return std::string(key) != "bad";
    }

    // A test sets this to false to make the graphics step of this one type fail.
    bool graphicsLoad = true;
};

class LandDispatchTest : public LandFrameworkTest {
  protected:
    LandDispatchTest() {
        g_calls.clear();
        for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index) {
            probes_[index] = std::make_unique<ProbeLandType>(index);
            setLandTypeOverride(index, probes_[index].get());
        }
    }
    // Takes the overrides out while the probes still exist: probes_ is destroyed after this body,
    // and the table must not keep pointers to freed probes.
    ~LandDispatchTest() override {
        for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index)
            setLandTypeOverride(index, nullptr);
    }

    // An object of the probe of type index 1 ("fre") in the middle of the cell.
    static LandObject* put(int32_t x, int32_t y, uint32_t data, int32_t typeIndex = LAND_FRE) {
        // Positions are in pixels, 32 to a cell, so cell 5 gives 5 * 32 + 16 = 176, its middle.
        LandObject* object =
            mapGrid.objects.add(x * 32 + 16, y * 32 + 16, static_cast<uint8_t>(typeIndex), data, 0);
        // A function that returns a value cannot use the ASSERT macros, so this check lets the
        // test go on.
        EXPECT_NE(object, nullptr);
        return object;
    }
    static int32_t objectsOf(int32_t x, int32_t y) {
        int32_t count = 0;
        for (const LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr;
             object = object->next)
            ++count;
        return count;
    }
    // The calls of the probes that begin with the text.
    static std::vector<std::string> callsWith(const std::string& text) {
        // Keeps the order of g_calls. The text may stand anywhere in a call, so an event word
        // gathers the calls of different types together.
        std::vector<std::string> calls;
        for (const std::string& call : g_calls)
            if (call.find(text) != std::string::npos)
                calls.push_back(call);
        return calls;
    }

    std::array<std::unique_ptr<ProbeLandType>, LAND_TYPE_COUNT> probes_;
};

// Units of the tests: a death is recorded with what killed it.
std::vector<std::string> g_deaths;

class CellUnit final : public Unit {
  public:
    // Notes the cell, the kind of death and the killer, then sets the dead bit beside the other
    // state bits. It neither takes the unit off its cell nor deletes it.
    void die(uint32_t flags, uint32_t killerOwner) override {
        g_deaths.push_back(std::to_string(cellX) + "," + std::to_string(cellY) + " kind " +
                           std::to_string(flags) + " by " + std::to_string(killerOwner));
        state |= UNIT_DEAD;
    }
};

class CellUnitDesc final : public UnitDesc {
  public:
    CellUnitDesc() : UnitDesc("cellunit") {}
    Unit* createUnit() const override { return new CellUnit(); }
};

class LandCellEventTest : public LandDispatchTest {
  protected:
    LandCellEventTest() {
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        g_deaths.clear();
    }
    ~LandCellEventTest() override {
        // Runs while desc_ is still alive, as members are destroyed after this body. The registry
        // is reset before the order pool is freed.
        resetUnitRegistry();
        g_orderPool.free();
    }
    Unit& unitOn(int32_t x, int32_t y, uint32_t owner) {
        Unit* unit = createUnit(&desc_, owner);
        EXPECT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(x);
        unit->cellY = static_cast<int16_t>(y);
        // Positions inside a cell carry 8 fractional bits: 16 << 8 is 4096, the middle of a
        // 32-pixel cell.
        unit->subX = static_cast<int16_t>(16 << 8);
        unit->subY = static_cast<int16_t>(16 << 8);
        // The position is set first, so the unit already holds its place when it enters the cell.
        unit->enterCell(x, y);
        return *unit;
    }

    CellUnitDesc desc_;
};

// Each object unlinks itself while it is being told, so the walk cannot read its next step from
// the object just told. The object in cell 6,6 shows that the neighbour is left alone.
TEST_F(LandCellEventTest, DestroyedCellIsWalkedToItsEndThoughEveryObjectRemovesItself) {
    put(5, 6, DATA_REMOVES_ITSELF + 2);
    put(5, 6, DATA_REMOVES_ITSELF + 1);
    put(5, 6, DATA_REMOVES_ITSELF);
    put(6, 6, 7);
    destroyCellContents(5, 6, 3, 0, 2);
    // The newest object heads the cell's list.
    EXPECT_EQ(callsWith("destroyed"),
              (std::vector<std::string>{"fre destroyed 5,6 #100 by 2", "fre destroyed 5,6 #101 by 2",
                                        "fre destroyed 5,6 #102 by 2"}));
    EXPECT_EQ(callsWith("removed").size(), 3u);
    EXPECT_EQ(objectsOf(5, 6), 0);
    EXPECT_EQ(objectsOf(6, 6), 1);
}

// Newest first, the list is 3, 200, 2, 1. Object 3 is told and stays, then 200 removes 3, 2 and 1
// and remains. A walk that had merely remembered 2 as its next object would go on into a removed
// one.
TEST_F(LandCellEventTest, ObjectsThatAnEarlierOneTookAlongAreNotVisited) {
    put(5, 6, 1);
    put(5, 6, 2);
    put(5, 6, DATA_CLEARS_CELL);
    put(5, 6, 3);
    destroyCellContents(5, 6, 3, 0, 2);
    EXPECT_EQ(callsWith("destroyed"),
              (std::vector<std::string>{"fre destroyed 5,6 #3 by 2", "fre destroyed 5,6 #200 by 2"}));
    EXPECT_EQ(callsWith("removed").size(), 3u);
    EXPECT_EQ(objectsOf(5, 6), 1);
}

TEST_F(LandCellEventTest, DestroyedCellLosesItsMineAndItsUnitsBeforeItsObjectsHear) {
    // These bits share the flag word with the mine and must survive; the comparison after the call
    // would catch a clearing of the whole word.
    const uint32_t kept = CELL_BLOCKED_QUARTERS | CELL_HIGH_GROUND | (5u << CELL_ZONE_SHIFT);
    mapGrid.cellFlags[cellIndex(5, 6)] = kept | CELL_MINE_BITS;
    mapGrid.cellFlags[cellIndex(6, 6)] = CELL_MINE_BITS;
    unitOn(5, 6, 1);
    unitOn(6, 6, 1);
    put(5, 6, 4);
    destroyCellContents(5, 6, 3, 0, 2);
    EXPECT_EQ(mapGrid.cellFlags[cellIndex(5, 6)], kept);
    EXPECT_EQ(mapGrid.cellFlags[cellIndex(6, 6)], CELL_MINE_BITS);
    // The third argument arrives as the kind of death and the last as the killer. The unit on the
    // neighbouring cell lives.
    EXPECT_EQ(g_deaths, (std::vector<std::string>{"5,6 kind 3 by 2"}));
    EXPECT_EQ(callsWith("destroyed"), (std::vector<std::string>{"fre destroyed 5,6 #4 by 2"}));
}

TEST_F(LandCellEventTest, EnteringUnitReachesEveryObjectOfTheCellThoughOneLeaves) {
    Unit& unit = unitOn(8, 8, 3);
    put(8, 8, 1, LAND_TREE);
    put(8, 8, DATA_REMOVES_ITSELF);
    put(8, 8, 2);
    unitEntersCell(8, 8, unit);
    // Objects of two types share one list, so the order of the calls follows the list and not the
    // type index.
    EXPECT_EQ(callsWith("enters"),
              (std::vector<std::string>{"fre enters 8,8 #2 unit 3", "fre enters 8,8 #100 unit 3",
                                        "tree enters 8,8 #1 unit 3"}));
    EXPECT_EQ(objectsOf(8, 8), 2);
}

TEST_F(LandDispatchTest, VisibilityChangeReachesEveryObjectOfTheCellWithTheNewByte) {
    put(3, 4, 1);
    put(3, 4, 2, LAND_CLIFF);
    put(4, 4, 3);
    // 0x51 is 81 in decimal, the form in which the probe records it.
    notifyLandVisibility(3, 4, 0x51);
    EXPECT_EQ(callsWith("visibility"),
              (std::vector<std::string>{"cliff visibility 3,4 #2 81", "fre visibility 3,4 #1 81"}));
}

TEST_F(LandDispatchTest, RecordsArePlacedAndWrittenThroughTheTypeOfTheirIndex) {
    // Pixel 100,200 divided by 32 lies in cell 3,6, the cell passed when writing back below.
    // Sub-type 9 is the highest of the 10 a probe has.
    LandObjectRecord in{
        .x = 100, .y = 200, .type = LAND_LAY, .valueA = 0, .valueB = 0, .reserved = 0, .subType = 9};
    LandObject* object = placeLandFromRecord(in, LAND_SIDES_ALL);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->type, LAND_LAY);
    EXPECT_EQ(object->sides, LAND_SIDES_ALL);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"lay place 9"}));
    LandObjectRecord out{};
    EXPECT_TRUE(writeLandRecord(3, 6, *object, out));
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(out.subType, 9);
    object->data = DATA_NOT_WRITTEN;
    EXPECT_FALSE(writeLandRecord(3, 6, *object, out));
}

// A record whose type index or sub-type no type has.
struct OutOfRangeCase {
    const char* what;
    uint8_t type;
    uint16_t subType;
};

// GoogleTest finds this function by argument lookup and shows the case's text instead of the raw
// bytes of the structure.
void PrintTo(const OutOfRangeCase& c, std::ostream* out) {
    *out << c.what;
}

class OutOfRangeRecord : public LandDispatchTest, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(OutOfRangeRecord, IsSetAsideUnchangedAndNotPlaced) {
    // The exchange folder is there whenever a map is loaded.
    makeFolder("game/xchng");
    ASSERT_TRUE(createClippedLandFile());
    const LandObjectRecord in{.x = 300,
                              .y = 310,
                              .type = GetParam().type,
                              .valueA = 1,
                              .valueB = 2,
                              .reserved = 3,
                              .subType = GetParam().subType};
    EXPECT_EQ(placeLandFromRecord(in, LAND_SIDES_ALL), nullptr);
    closeClippedLandFile();
    EXPECT_TRUE(g_calls.empty());
    // Pixel 300,310 would fall into cell 9,9.
    EXPECT_EQ(objectsOf(9, 9), 0);
    // Whole records are compared, so the values 1, 2 and 3 show that the remaining fields are kept
    // as well.
    EXPECT_EQ(landRecordsOf(readFile("game/xchng/tmpgame/clipedland")), (std::vector<LandObjectRecord>{in}));
}

// Two cases sit right at a limit: sub-type 10, where 0 to 9 are valid, and type 12, where 0 to 11
// are. The type cases use sub-type 0, so the type alone is out of range.
INSTANTIATE_TEST_SUITE_P(Cases, OutOfRangeRecord,
                         ::testing::Values(OutOfRangeCase{"sub-type of the count", LAND_FRE, PROBE_SUB_TYPES},
                                           OutOfRangeCase{"sub-type 5000", LAND_TREE, 5000},
                                           OutOfRangeCase{"largest sub-type", LAND_PONTON, 0xFFFF},
                                           OutOfRangeCase{"type index 12", LAND_TYPE_COUNT, 0},
                                           OutOfRangeCase{"type index 255", 255, 0}));

TEST_F(LandDispatchTest, ShotOnAnObjectIsAnsweredByItsType) {
    LandObject* object = put(2, 3, 6, LAND_ZABOR);
    const Shot shot;
    EXPECT_EQ(shotImpactOnLandObject(2, 3, *object, shot), 6);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"zabor shot 2,3 #6"}));
}

// Aims at the middle of the cell in map pixels: cell 10 gives 336.
Shot shotOnCell(int32_t x, int32_t y) {
    Shot shot;
    shot.targetX = static_cast<int16_t>(x * 32 + 16);
    shot.targetY = static_cast<int16_t>(y * 32 + 16);
    return shot;
}

void setGround(int32_t x, int32_t y, int32_t kind) {
    uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
    // Clears the old kind before setting the new one, as OR alone would mix the two; the cell's
    // other flags stay.
    flags = (flags & ~CELL_GROUND_KIND_MASK) | static_cast<uint32_t>(kind) << CELL_GROUND_KIND_SHIFT;
}

TEST_F(LandDispatchTest, ShotUnderAShipOrTrainHitsItAndNotWhatLiesBelow) {
    setGround(10, 10, GROUND_KIND_WATER);
    setGround(20, 20, GROUND_KIND_EARTH);
    // Over water a covered cell answers with the ship's explosion, over earth with the ground's
    // own kind. The objects one cell away would answer 30 but are not asked.
    mapGrid.cellHugeCover[cellIndex(10, 10)] = 1;
    mapGrid.cellHugeCover[cellIndex(20, 20)] = 1;
    put(10, 11, 30);
    put(20, 21, 30);
    EXPECT_EQ(impactExplosionType(10, 10, shotOnCell(10, 10)), BOOM_SHIP);
    EXPECT_EQ(impactExplosionType(20, 20, shotOnCell(20, 20)), GROUND_KIND_EARTH);
    EXPECT_TRUE(callsWith("shot").empty());
    // Without the ship the water's own kind is raised by the object next to it.
    mapGrid.cellHugeCover[cellIndex(10, 10)] = 0;
    EXPECT_EQ(impactExplosionType(10, 10, shotOnCell(10, 10)), 30);
}

TEST_F(LandDispatchTest, ShotFindsTheLargestAnswerOfTheObjectsOfTheFiveByFiveSquare) {
    setGround(10, 10, GROUND_KIND_WATER);
    EXPECT_EQ(impactExplosionType(10, 10, shotOnCell(10, 10)), GROUND_KIND_WATER);
    // This object and the next stand at opposite corners of the square, which runs from 8 to 12
    // both ways; 13 and 7 are the first positions outside it.
    put(12, 8, 20);
    put(8, 12, 25);
    put(13, 10, 90); // outside the square
    put(10, 7, 90);
    put(10, 10, 0);
    EXPECT_EQ(impactExplosionType(10, 10, shotOnCell(10, 10)), 25);
    // The three objects inside answer 20, 25 and 0. The largest counts, although the one on the
    // target cell itself says 0.
    EXPECT_EQ(callsWith("shot").size(), 3u);
    // Cells at the map's corner: the square is clipped to the map.
    put(0, 0, 40);
    put(1, 1, 41);
    // Around 0,0 only columns and rows 0 to 2 exist. Both objects lie there, and 41 beats 40.
    EXPECT_EQ(impactExplosionType(0, 0, shotOnCell(0, 0)), 41);
    put(FRAMEWORK_MAP_CELLS - 1, FRAMEWORK_MAP_CELLS - 1, 42);
    EXPECT_EQ(impactExplosionType(FRAMEWORK_MAP_CELLS - 1, FRAMEWORK_MAP_CELLS - 2,
                                  shotOnCell(FRAMEWORK_MAP_CELLS - 1, FRAMEWORK_MAP_CELLS - 2)),
              42);
}

TEST_F(LandDispatchTest, CellsWithoutABuildingAnswerForNoBuilding) {
    EXPECT_EQ(buildingImpact(shotOnCell(5, 5)), -1);
    // The two answers differ: -1 is for a map cell without a building, 0 for a target off the map,
    // here one column past the last.
    EXPECT_EQ(buildingImpact(shotOnCell(FRAMEWORK_MAP_CELLS, 5)), 0);
    Shot west;
    // Integer division would turn -5 / 32 into column 0, a cell of the map. The expected 0 shows
    // that the target counts as off the map instead.
    west.targetX = -5;
    west.targetY = 40;
    EXPECT_EQ(buildingImpact(west), 0);
    // An id beyond the houses' is no building either.
    mapGrid.cellBuildings[cellIndex(5, 5)] = BUILDING_HOUSE_END;
    EXPECT_EQ(buildingImpact(shotOnCell(5, 5)), -1);
    // Covers a cell with an id past the houses, an empty one, one before the first column and one
    // past the last row.
    for (const auto& [x, y] :
         {std::pair{5, 5}, std::pair{6, 5}, std::pair{-1, 5}, std::pair{5, FRAMEWORK_MAP_CELLS}}) {
        EXPECT_TRUE(isBuildingDestroyedAt(x, y)) << x << "," << y;
        EXPECT_FALSE(isBridgeDamagedAt(x, y)) << x << "," << y;
        EXPECT_FALSE(repairBridgeStepAt(x, y)) << x << "," << y;
        buildingVisibilityChanged(x, y, 0xFF);
    }
}

// Where the land load fails: the type index and the step.
enum class FailingStep : uint8_t { NONE, DESCRIPTION, GRAPHICS, APPLY };

// failingType is -1 when no step fails; it is used as an index only for the other steps.
struct LoadCase {
    const char* what;
    int32_t failingType;
    FailingStep step;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.what;
}

class LandLoad : public LandDispatchTest, public ::testing::WithParamInterface<LoadCase> {
  protected:
    LandLoad() {
        // Every type's description takes one sub-type line, applied after its graphics.
        for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index)
            writeDescription(index, {"level 1", "hp default 5"});
        remount();
    }
    // A separate void function, because ASSERT_TRUE returns from the function it stands in, which
    // a constructor does not allow.
    void writeDescription(int32_t index, const std::vector<std::string>& lines) {
        ASSERT_TRUE(writer_.writeLines(std::string("land\\") + LAND_TYPE_NAMES[index], lines));
    }
};

TEST_P(LandLoad, StopsAtTheFirstTypeThatFails) {
    const LoadCase& c = GetParam();
    switch (c.step) {
    case FailingStep::DESCRIPTION:
        std::filesystem::remove(writer_.pathOf(std::string("land\\") + LAND_TYPE_NAMES[c.failingType]));
        break;
    case FailingStep::GRAPHICS:
        probes_[c.failingType]->graphicsLoad = false;
        break;
    case FailingStep::APPLY:
        writeDescription(c.failingType, {"bad default 1"});
        break;
    case FailingStep::NONE:
        break;
    }
    remount();
    // loadLand needs the tile files as well, so without them even the case with no failing type
    // would fail.
    ASSERT_TRUE(writeRhombsFiles(path("game"), {flatRhomb(1)}, RhombColours{}));
    remount();
    EXPECT_EQ(loadLand(), c.step == FailingStep::NONE);
    // Each type before the failing one read its description, loaded its graphics and applied its lines.
    std::vector<std::string> expected;
    // A type that loads adds two calls. Failing at index 4 in the graphics step gives 4 * 2 + 1 =
    // 9 calls; a description missing at index 0 gives none.
    const int32_t last = c.step == FailingStep::NONE ? LAND_TYPE_COUNT - 1 : c.failingType;
    for (int32_t index = 0; index <= last; ++index) {
        const std::string name = LAND_TYPE_NAMES[index];
        if (index == c.failingType && c.step == FailingStep::DESCRIPTION)
            break;
        expected.push_back(name + " graphics");
        if (index == c.failingType && c.step == FailingStep::GRAPHICS)
            break;
        expected.push_back(
            name + (index == c.failingType && c.step == FailingStep::APPLY ? " applies bad" : " applies hp"));
    }
    // Compared before freeLand, which adds its own calls to the same list.
    EXPECT_EQ(g_calls, expected);
    if (c.step == FailingStep::APPLY) {
        EXPECT_EQ(logged(LAND_BASE_TAG),
                  (std::vector<std::string>{std::string("invalid ") + LAND_TYPE_NAMES[c.failingType] +
                                            " desc line\nbad default 1"}));
    }
    // Called after failed loads too, when only some of the types have been loaded.
    freeLand();
}

INSTANTIATE_TEST_SUITE_P(Cases, LandLoad,
                         ::testing::Values(LoadCase{"every type loads", -1, FailingStep::NONE},
                                           LoadCase{"first description missing", 0, FailingStep::DESCRIPTION},
                                           LoadCase{"fifth type's graphics fail", 4, FailingStep::GRAPHICS},
                                           LoadCase{"last type refuses a line", 11, FailingStep::APPLY},
                                           LoadCase{"houses' description missing", LAND_DOM,
                                                    FailingStep::DESCRIPTION}));

TEST_F(LandDispatchTest, LandLoadNeedsTheTilesAfterTheTypes) {
    for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index)
        ASSERT_TRUE(writer_.writeLines(std::string("land\\") + LAND_TYPE_NAMES[index], {"level 1"}));
    remount();
    EXPECT_FALSE(loadLand());
    // The tile files are left out, so the load fails, yet every type has already been through its
    // graphics step: the tiles come after the types.
    EXPECT_EQ(callsWith("graphics").size(), static_cast<size_t>(LAND_TYPE_COUNT));
}

TEST_F(LandDispatchTest, FreeingTheLandFreesEveryTypesGraphics) {
    // No land was loaded in this test, and still each type is told to free, in index order.
    freeLand();
    std::vector<std::string> expected;
    for (const char* name : LAND_TYPE_NAMES)
        expected.push_back(std::string(name) + " free");
    EXPECT_EQ(g_calls, expected);
}

} // namespace
