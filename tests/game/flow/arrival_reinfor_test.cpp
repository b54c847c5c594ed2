// Reinforcements through an entry point on the van battlefield: the mission's support entries read
// from a written "mis_support", called by number or made from lost support, placed one by one on the
// entry line, hitched when a van brings a gun, sent to the zone of their class, held back by the retry
// delay while the line is full, and counted by the census while they are on their way.
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/flow/mission_group.h"
#include "game/flow/mission_stats.h"
#include "game/kinds/kinds.h"
#include "game/session/session.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "tests/game/flow/support_world.h"
#include "tests/game/kinds/van_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
namespace sw = support_world;

constexpr uint32_t US = 0;
constexpr int32_t ENTRY = 2;
constexpr int32_t ENTRY_ROW = 6; // the entry line: column MAP_BORDER, rows 6..9
constexpr int32_t ENTRY_WIDTH = 4;
// The two zones are disjoint cell rectangles, marked in the constructor, so the zone read back
// from an order's target cell tells which of the two numbers the arrival picked.
constexpr int32_t ZONE_A = 7, ZONE_B = 9;
constexpr int32_t RETRY_DELAY = 7;

// Each test gets a fresh instance. The constructor prepares the entry point, zones and retry
// delay, a test loads entries and creates arrivals, and runTicks drives them until units appear in
// the global unit list, which the helpers below search.
class ReinforArrivalTest : public VanWorld {
  protected:
    ReinforArrivalTest() {
        // Lost units are recorded against the tick count, so starting from 0 makes a later tick
        // count equal to the time elapsed since the loss.
        session.tickCount = 0;
        session.networkGame = 0;
        sw::setLeftEntryPoint(ENTRY, ENTRY_ROW, ENTRY_WIDTH, 12, 8);
        sw::markZone(ZONE_A, 15, 12, 17, 14);
        sw::markZone(ZONE_B, 19, 5, 21, 7);
        miscTables.settings.reinforcementFlagBusyWait = RETRY_DELAY;
    }
    // Arrivals, lost units and entry points live in globals that outlast the fixture, so they are
    // cleared here or the next test would start with them.
    ~ReinforArrivalTest() override {
        freeSupport();
        g_entryPoints[ENTRY] = EntryPoint{};
    }

    // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
    // whatever entries are loaded.
    void load(const MissionSupport& support) { ASSERT_TRUE(sw::loadEntries(path(GAME), support)); }

    // The living units of the owner, in unit-list order.
    static std::vector<Unit*> unitsOf(uint32_t owner) {
        std::vector<Unit*> units;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (unit->owner == owner && unit->isAlive())
                units.push_back(unit);
        return units;
    }
    // Gives the first living match in list order, or null when there is none, so tests assert the
    // result before they dereference it.
    static Unit* unitOf(const char* descName) {
        for (Unit* unit : unitsOf(US))
            if (std::string(unit->desc->name) == descName)
                return unit;
        return nullptr;
    }
    static bool onEntryLine(const Unit& unit) {
        // The row range is half open: with row 6 and width 4, rows 6 to 9 pass and row 10 does
        // not.
        return unit.cellX == MAP_BORDER && unit.cellY >= ENTRY_ROW && unit.cellY < ENTRY_ROW + ENTRY_WIDTH;
    }
};

TEST_F(ReinforArrivalTest, AnEntryWithoutWagonsArrivesThroughTheEntryPointAndEnds) {
    // Entry 0 is left empty, so support number 1 picks the second entry. The 4 is the group of the
    // line, which the placed soldier later shows as its squad.
    load({.entries = {{}, {.lines = {sw::line("fx_gunner", 4)}}}});
    const uint8_t zones[1] = {ZONE_A};
    createArrival(US, 1, ENTRY, 1, zones, 0);
    ASSERT_EQ(Arrivals::list.size(), 1u);
    EXPECT_EQ(Arrivals::list.front()->kindWord(), ARRIVAL_KIND_REINFOR);
    runTicks(1);
    Unit* soldier = unitOf("fx_gunner");
    ASSERT_NE(soldier, nullptr);
    EXPECT_TRUE(onEntryLine(*soldier));
    EXPECT_EQ(soldier->squad, 4);
    runTicks(1);
    EXPECT_TRUE(Arrivals::list.empty()) << "an arrival with every line placed is gone";
    // The entry of the mission stays in the table for the next call.
    createArrival(US, 1, ENTRY, 1, zones, 0);
    EXPECT_EQ(Arrivals::list.size(), 1u);
}

TEST_F(ReinforArrivalTest, AnEmptyEntryOrABadNumberMakesNoArrival) {
    load({.entries = {{}, {.lines = {sw::line("fx_gunner")}}}});
    const uint8_t zones[1] = {ZONE_A};
    // Covers an entry with no lines, a number below the table and the first number past its end.
    for (const int32_t support : {0, -1, SUPPORT_ENTRY_COUNT})
        createArrival(US, support, ENTRY, 1, zones, 0);
    // Support number 1 is a filled entry, so the entry point number alone is what stops this call.
    createArrival(US, 1, ENTRY_POINT_COUNT, 1, zones, 0);
    EXPECT_TRUE(Arrivals::list.empty());
}

struct ZoneCase {
    const char* name;
    const char* desc;
    std::vector<uint8_t> zones;
    int32_t expectedZone;
};

const ZoneCase ZONE_CASES[] = {
    {"a soldier (class 5) given two zones takes z5 = z2 = z0", "fx_gunner", {ZONE_A, ZONE_B}, ZONE_A},
    {"a van (class 4) given two zones takes z4 = z3 = z1", "fx_van", {ZONE_A, ZONE_B}, ZONE_B},
    {"a soldier given five zones takes z5 = z2", "fx_gunner", {0, 0, ZONE_B, 0, 0}, ZONE_B},
    {"given no zones every class takes zone 0, the whole map", "fx_van", {}, 0},
};

TEST_F(ReinforArrivalTest, EachUnitHeadsForTheZoneOfItsClass) {
    for (const ZoneCase& c : ZONE_CASES) {
        SCOPED_TRACE(c.name);
        // The same unit kinds recur between cases, and unitOf returns the first match, so a unit
        // left from an earlier case could be checked instead of the new one.
        restartUnits();
        load({.entries = {{.lines = {sw::line(c.desc)}}}});
        // The empty case passes count 0, and data() may then be null, so the count must keep the
        // pointer from being read.
        createArrival(US, 0, ENTRY, static_cast<int32_t>(c.zones.size()), c.zones.data(), 0);
        runTicks(3); // placed, then its order starts
        Unit* unit = unitOf(c.desc);
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(unit->order == ORDER_ATTACK_MOVE || unit->order == ORDER_MOVE) << unit->order;
        EXPECT_EQ(sw::zoneOfCell(orderPointX(unit->orderPoint), orderPointY(unit->orderPoint)),
                  c.expectedZone);
        freeSupport();
    }
}

TEST_F(ReinforArrivalTest, AVanAndAGunOfOneEntryArriveHitched) {
    load({.entries = {
              {.lines = {sw::line("fx_atg", 0, {"fx_gunner"}), sw::line("fx_van", 0, {"fx_gunner"})}}}});
    const uint8_t zones[1] = {ZONE_A};
    createArrival(US, 0, ENTRY, 1, zones, 0);
    runTicks(1);
    Unit* van = unitOf("fx_van");
    Unit* gun = unitOf("fx_atg");
    ASSERT_NE(van, nullptr);
    ASSERT_NE(gun, nullptr) << "the pair comes in one placement";
    EXPECT_EQ(towedGunOf(*van), gun);
    EXPECT_TRUE(isGunHitched(*gun));
    EXPECT_TRUE(onEntryLine(*van));
    EXPECT_EQ(gun->cellX, van->cellX + 1) << "the gun stands one cell further in the entry direction";
}

TEST_F(ReinforArrivalTest, AFullEntryLineHoldsTheArrivalForTheRetryDelay) {
    load({.entries = {{.lines = {sw::line("fx_gunner")}}}});
    // The far corner is inclusive, hence the -1: rows 6 to 9 are blocked, which is the whole line.
    blockCells(MAP_BORDER, ENTRY_ROW, MAP_BORDER, ENTRY_ROW + ENTRY_WIDTH - 1);
    const uint8_t zones[1] = {ZONE_A};
    createArrival(US, 0, ENTRY, 1, zones, 0);
    runTicks(1);
    ASSERT_EQ(Arrivals::list.size(), 1u);
    EXPECT_EQ(Arrivals::list.front()->countdown, RETRY_DELAY);
    EXPECT_EQ(smallestArrivalCountdown(US), RETRY_DELAY);
    EXPECT_TRUE(unitsOf(US).empty());
    // The line clears while the arrival waits: it places on the tick after the delay.
    for (int32_t y = ENTRY_ROW; y < ENTRY_ROW + ENTRY_WIDTH; ++y)
        mapGrid.cellFlags[cellIndex(MAP_BORDER, y)] &= ~CELL_BLOCKED_QUARTERS;
    // The failed attempt set the countdown to 7. Seven ticks use it up without placing anything,
    // and the eighth tick places the soldier.
    runTicks(RETRY_DELAY);
    EXPECT_TRUE(unitsOf(US).empty());
    runTicks(1);
    EXPECT_EQ(unitsOf(US).size(), 1u);
}

TEST_F(ReinforArrivalTest, TheCensusCountsPendingLinesAndTheirPassengers) {
    load({.entries = {{.lines = {sw::line("fx_van", 5, {"fx_gunner"}, {"fx_gunner", "fx_gunner"}),
                                 sw::line("fx_gunner", 5)}}}});
    const uint8_t zones[1] = {ZONE_A};
    // The countdown of 100, with no tick run, keeps both lines pending while the census is taken.
    createArrival(US, 0, ENTRY, 1, zones, 100);
    supportUnitLost(sw::unitDescNamed("fx_gunner"), US, 6, 1);
    // Clearing first makes the figures below come from this one countArrivals call.
    MissionStats::clear();
    countArrivals();
    EXPECT_EQ(g_playerStats[US].arriving, 4) << "two lines and two passengers, the crew not counted";
    EXPECT_EQ(g_missionGroups[5].arriving, 4);
    // The lost gunner counts as available support under its own group 6, and adds nothing to the
    // arriving figures.
    EXPECT_EQ(g_playerStats[US].supportAvailable, 1);
    EXPECT_EQ(g_missionGroups[6].supportAvailable, 1);
    EXPECT_EQ(smallestArrivalCountdown(US), 100);
    // Player 1 has no arrival, and 0 is the answer for that.
    EXPECT_EQ(smallestArrivalCountdown(1), 0);
}

TEST_F(ReinforArrivalTest, OnlyVehiclesWalkersAndPlanesAreRememberedAsLost) {
    for (const char* name : {"fx_van", "fx_gunner", "fx_atg", "supply"})
        supportUnitLost(sw::unitDescNamed(name), US, 3, 0);
    std::vector<std::string> kept;
    for (const LostSupportRecord& record : Support::lost[US])
        kept.emplace_back(record.desc->name);
    EXPECT_EQ(kept, (std::vector<std::string>{"fx_atg", "fx_gunner", "fx_van"})) << "newest first";
    // This owner number is one past the last list, so the loss is dropped and the list of US keeps
    // its three records.
    supportUnitLost(sw::unitDescNamed("fx_van"), LOST_SUPPORT_LIST_COUNT, 3, 0);
    EXPECT_EQ(Support::lost[US].size(), 3u);
}

struct CallCase {
    const char* name;
    int32_t lost;
    int32_t minCount, maxCount;
    std::vector<std::string> sent; // the lines of the arrival, none when nothing is called
};

// Lost in this order, so the list holds them newest first.
const char* const LOST_ORDER[] = {"fx_gunner", "fx_van", "fx_atg", "fx_rifleman", "fx_gaub"};

// With five lost, fx_gaub went last and heads the list, so a maximum of 2 takes it and
// fx_rifleman. In the last case nothing is lost: a minimum of 0 would be met by zero units, but
// raised to 1 it is not, so no empty arrival is made.
const CallCase CALL_CASES[] = {
    {"min 3 with two ready does nothing", 2, 3, 5, {}},
    {"max 2 with five ready sends the two most recently lost", 5, 1, 2, {"fx_gaub", "fx_rifleman"}},
    {"min 0 is raised to 1", 0, 0, 5, {}},
};

TEST_F(ReinforArrivalTest, ASupportCallSendsTheReadyLostUnitsInListOrder) {
    for (const CallCase& c : CALL_CASES) {
        SCOPED_TRACE(c.name);
        // Drops the arrivals and lost records of the previous case, since the sizes checked below
        // are exact.
        freeSupport();
        for (int32_t i = 0; i < c.lost; ++i)
            supportUnitLost(sw::unitDescNamed(LOST_ORDER[i]), US, 3, 2);
        // The group is 3 and the return time 0, so each recorded loss is ready at once. The 80
        // comes back as the health of the lines and the 10 as the countdown of the arrival.
        callSupport(US, 3, 0, ENTRY, ZONE_A, 80, 60, 40, 50, 10, c.minCount, c.maxCount);
        if (c.sent.empty()) {
            EXPECT_TRUE(Arrivals::list.empty());
            // A call that falls short of its minimum must leave the records in place for a later
            // call.
            EXPECT_EQ(Support::lost[US].size(), static_cast<size_t>(c.lost));
            continue;
        }
        ASSERT_EQ(Arrivals::list.size(), 1u);
        const Arrival& arrival = *Arrivals::list.front();
        EXPECT_EQ(arrival.countdown, 10);
        std::vector<std::string> sent;
        for (const SupportUnitLine& line : arrival.entry->lines) {
            sent.emplace_back(line.desc->name);
            EXPECT_EQ(line.values[SUPPORT_GROUP], 3);
            EXPECT_EQ(line.values[SUPPORT_HEALTH], 80);
            EXPECT_EQ(line.values[SUPPORT_NUMBER], 2) << "the lost record's support number";
            // A crew number below zero means no crew here; without the max, the cast to size_t
            // would turn it into a huge count.
            EXPECT_EQ(line.crew.size(), static_cast<size_t>(std::max(line.desc->crewNumber, 0)));
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(arrival.entry->useCount, 1u) << "only the arrival holds a called entry";
        // Sent units leave the lost list, so they cannot be called twice: 5 lost less 2 sent
        // leaves 3.
        EXPECT_EQ(Support::lost[US].size(), static_cast<size_t>(c.lost) - c.sent.size());
    }
}

TEST_F(ReinforArrivalTest, ALostUnitReturnsOnlyAfterFactorTimesItsReturnTime) {
    // This is a reference to the shared description, so the changed factor would reach later tests
    // if it were not set back at the end. The checks in between are EXPECTs, which do not leave
    // the test early.
    UnitDesc& gunner = sw::unitDescNamed("fx_gunner");
    gunner.hellTimeFactor = 2.5f;
    supportUnitLost(gunner, US, 3, 0);
    session.tickCount = 24; // 10 x 2.5 = 25 ticks are needed
    callSupport(US, 3, 10, ENTRY, ZONE_A, 100, 100, 100, 50, 0, 1, 5);
    EXPECT_TRUE(Arrivals::list.empty());
    // The return time is 0 here, so only the differing group can keep the unit back.
    callSupport(US, 4, 0, ENTRY, ZONE_A, 100, 100, 100, 50, 0, 1, 5);
    EXPECT_TRUE(Arrivals::list.empty()) << "another group's call leaves it";
    session.tickCount = 25;
    // Group -1 matches the record of group 3, and exactly 25 elapsed ticks are already enough.
    callSupport(US, -1, 10, ENTRY, ZONE_A, 100, 100, 100, 50, 0, 1, 5);
    EXPECT_EQ(Arrivals::list.size(), 1u);
    gunner.hellTimeFactor = 1.0f;
}

} // namespace
