// Trains arriving on the train battlefield: an entry whose first line is a wagon rolls in from the
// map border wagon by wagon as one consist, its lines given up when they cannot come that way; the
// same arrival runs alike twice, and the arrival section saved while the train rolls in and read back
// leaves the battle as it would have gone on.
#include "engine/file/memory_stream.h"
#include "game/flow/arrival.h"
#include "game/flow/depot_arrival.h"
#include "game/flow/flow.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame_file.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "tests/game/flow/support_world.h"
#include "tests/game/kinds/train_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace sw = support_world;

constexpr uint32_t US = 0;
constexpr int32_t ENTRY = 5;
constexpr int32_t ENTRY_ROW = 10;
constexpr int32_t ZONE = 3;
constexpr int32_t PLACE_TICKS = 400; // enough for a two-wagon train to roll clear of the border

class DepotArrivalTest : public TrainWorld {
  protected:
    DepotArrivalTest() {
        sw::setLeftEntryPoint(ENTRY, ENTRY_ROW, 1, 30, ENTRY_ROW);
        sw::markZone(ZONE, 28, 8, 34, 12);
        miscTables.settings.reinforcementFlagBusyWait = 5;
    }
    // Runs before TrainWorld's own destructor, so the support is freed while the base part of the
    // fixture still exists. The relocators and entry points are globals and would otherwise carry
    // over into the next test.
    ~DepotArrivalTest() override {
        freeSupport();
        saveRelocators().freeAll();
        g_entryPoints[ENTRY] = EntryPoint{};
    }

    void load(const MissionSupport& support) { ASSERT_TRUE(sw::loadEntries(path(GAME), support)); }
    void arrive(int32_t support) {
        const uint8_t zones[1] = {ZONE};
        createArrival(US, support, ENTRY, 1, zones, 0);
    }

    // Names come in unitList order. Dead units and turrets are left out, so a turret listed as a
    // unit of its own adds no name.
    static std::vector<std::string> unitNamesOf(uint32_t owner) {
        std::vector<std::string> names;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (unit->owner == owner && unit->isAlive() && !unit->desc->hasFlag(UDF_TURRET))
                names.emplace_back(unit->desc->name);
        return names;
    }
    // The first HugeUnit in unitList, picked out by the cast; null when there is none. One tick
    // into an arrival only the engine is placed, so that is what the first test gets.
    static HugeUnit* firstWagon() {
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (auto* wagon = dynamic_cast<HugeUnit*>(unit))
                return wagon;
        return nullptr;
    }
};

const MissionSupport TRAIN = {.entries = {{.lines = {sw::line("fx_engine", 2, {"rifleman", "rifleman"}),
                                                     sw::line("fx_wagon", 2, {"rifleman"})}}}};

TEST_F(DepotArrivalTest, AnEntryWhoseFirstLineIsAWagonRollsInAsOneTrain) {
    load(TRAIN);
    arrive(0);
    ASSERT_EQ(Arrivals::list.size(), 1u);
    // A plain pointer to an arrival the list holds, so it is used only before the loop that runs
    // until the list is empty.
    auto* depot = dynamic_cast<DepotArrival*>(Arrivals::list.front().get());
    ASSERT_NE(depot, nullptr);
    runTicks(1);
    HugeUnit* engine = firstWagon();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(engine->consist, nullptr);
    EXPECT_EQ(engine->consist->arrival, depot);
    // One tick places the engine alone: of the two lines only the wagon's still waits, now at
    // index 0.
    EXPECT_EQ(depotArrivalUnplacedCount(*depot), 1);
    ASSERT_NE(depotArrivalUnplacedDesc(*depot, 0), nullptr);
    EXPECT_STREQ(depotArrivalUnplacedDesc(*depot, 0)->name, "fx_wagon");
    EXPECT_EQ(engine->consist->direction, TRAIN_TOWARD_INCREASING_X);
    EXPECT_EQ(engine->container.crewCount, 2);
    for (int32_t t = 0; t < PLACE_TICKS && !Arrivals::list.empty(); ++t)
        runTicks(1);
    EXPECT_TRUE(Arrivals::list.empty()) << "every wagon placed";
    const std::vector<HugeUnit*> wagons = wagonsOf(*engine->consist);
    ASSERT_EQ(wagons.size(), 2u);
    EXPECT_STREQ(wagons[1]->desc->name, "fx_wagon");
    EXPECT_EQ(engine->consist->arrival, nullptr);
    EXPECT_GT(engine->centreX(), (MAP_BORDER + 2) * MAP_CELL_PIXELS) << "the train rolled in";
}

// The first line settles how the entry comes, and a line unfit for that way is dropped: walker
// first loses the engine, engine first loses the walker. In the last case the entry point starts
// at x 10, inside the 40-cell map, and nothing arrives.
TEST_F(DepotArrivalTest, LinesThatCannotComeTheirWayAreGivenUp) {
    struct Case {
        const char* name;
        SupportEntryRecord entry;
        bool innerEntryPoint;
        std::vector<std::string> arrived;
    };
    const Case cases[] = {
        {"a wagon cannot come through an entry point",
         {.lines = {sw::line("fx_walker"), sw::line("fx_engine")}},
         false,
         {"fx_walker"}},
        {"a walker cannot come on rails",
         {.lines = {sw::line("fx_engine"), sw::line("fx_walker")}},
         false,
         {"fx_engine"}},
        {"a train does not come through an entry point inside the map",
         {.lines = {sw::line("fx_engine")}},
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case expects exactly its own units, so those the case before brought in must be
        // gone.
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        // Both branches set the entry point, so a case added after the inner one does not inherit
        // it.
        if (c.innerEntryPoint)
            g_entryPoints[ENTRY] =
                EntryPoint{.x0 = 10, .y0 = ENTRY_ROW, .width = 1, .x1 = 20, .y1 = ENTRY_ROW};
        else
            sw::setLeftEntryPoint(ENTRY, ENTRY_ROW, 1, 30, ENTRY_ROW);
        load({.entries = {c.entry}});
        arrive(0);
        for (int32_t t = 0; t < PLACE_TICKS && !Arrivals::list.empty(); ++t)
            runTicks(1);
        EXPECT_TRUE(Arrivals::list.empty());
        EXPECT_EQ(unitNamesOf(US), c.arrived);
        freeSupport();
    }
}

class DepotArrivalRunTest : public DepotArrivalTest {
  protected:
    // Repeats the constructor's entry point and zone on a new map, so that each run starts from
    // the same state.
    void restart() {
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        sw::setLeftEntryPoint(ENTRY, ENTRY_ROW, 1, 30, ENTRY_ROW);
        sw::markZone(ZONE, 28, 8, 34, 12);
        load(TRAIN);
        arrive(0);
    }

    // Saves section 12, empties the support state and reads the bytes back with the relocation.
    void saveAndLoad() {
        MemoryStream stream;
        SaveOut out(stream);
        ASSERT_TRUE(saveArrivals(out));
        std::vector<uint8_t> bytes = stream.take();
        // The consist keeps its arrival by key, as the units section saves it.
        const uint32_t consistArrival = depotArrivalSaveKey(trainConsists->arrival);
        ASSERT_NE(consistArrival, 0u);
        // This leaves the consist's arrival pointer stale until it is set again below, which is
        // why its key was taken first.
        freeSupport();
        sw::fillUnitDescRelocator();
        int32_t count = 0;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            ++count;
        // The units stay alive and are not reloaded: each one's save key is mapped to that same
        // unit, so that references in the arrival section find it again. The table needs its size
        // first, hence two walks of the list.
        ASSERT_TRUE(saveRelocators().units.init(count));
        int32_t index = 0;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit, ++index)
            saveRelocators().units.set(index, unitSaveKey(unit), unit);
        MemoryStream input(bytes);
        SaveIn in(input, SAVE_VERSION);
        ASSERT_TRUE(loadArrivals(in));
        // Keys become pointers only after the arrivals are read and the tables above are filled.
        // The consist's key is looked up after that, and the tables are freed last.
        ASSERT_TRUE(relocateArrivals());
        trainConsists->arrival = relocatedDepotArrival(consistArrival);
        ASSERT_NE(trainConsists->arrival, nullptr);
        saveRelocators().freeAll();
    }

    // The train's run as digests, one a tick; at tick saveAt the arrival section is saved and read back.
    std::vector<uint64_t> run(int32_t saveAt, int32_t ticks) {
        restart();
        std::vector<uint64_t> digests;
        for (int32_t t = 0; t < ticks; ++t) {
            // The save comes before tick saveAt runs: with 3, digests 0 to 2 precede it and digest
            // 3 is the first after it. With -1 no tick matches and nothing is saved.
            if (t == saveAt)
                saveAndLoad();
            runTicks(1);
            digests.push_back(worldDigest());
        }
        return digests;
    }
};

TEST_F(DepotArrivalRunTest, TheTrainArrivesAlikeInTwoRunsAndAfterASaveWhileItRollsIn) {
    constexpr int32_t TICKS = 300;
    const std::vector<uint64_t> first = run(-1, TICKS);
    // Two unsaved runs must agree first; otherwise a difference in the saved run could not be put
    // down to the save.
    EXPECT_EQ(run(-1, TICKS), first);
    // Saved while the second wagon still waits at the border.
    const std::vector<uint64_t> saved = run(3, TICKS);
    ASSERT_EQ(saved.size(), first.size());
    // Going tick by tick makes the failure name the first tick at which the loaded battle departs.
    for (size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(saved[t], first[t]) << "tick " << t;
}

} // namespace
