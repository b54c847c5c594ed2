// The house's and the portal's savegame records: 836 bytes of house fields whatever the garrison, a
// portal's length set by its containers alone, written, read into a unit made afresh, relocated and
// written again byte for byte; a storm and a journey under way go on after a load exactly as they
// would have; damaged records are refused.
#include "game/kinds/houses/portal_unit.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/kinds/portal_world.h"
#include "tests/game/kinds/record_round_trip.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace hw = house_world;
namespace pw = portal_world;
using namespace record_round_trip;

// The offsets below account for this size: the stormers begin at 484, and the 836 - 484 = 352
// bytes from there on hold 16 records of 21 bytes (336) with 16 bytes to spare.
constexpr uint32_t HOUSE_FIELDS = 836;
// Per portal place: journey 17, four crew records, two counts, two guns; then its two containers.
constexpr uint32_t PORTAL_ENTRY_FIXED = 4 + 4 + 4 + 4 + 1 + 4 * 21 + 2 + 2 * 21;
// The count closes the record, after the last entry and its containers, so the damage test finds
// it at size - 4 whatever the containers hold.
constexpr uint32_t PORTAL_COUNT_WORD = 4;
// Offsets inside the house fields.
constexpr size_t HOUSE_INDEX_AT = 16 * 21 + 16 + 16 * 3 + 16 * 4 + 2;
// Works out to 466 + 4 + 3 = 473, counted from the start of the house fields and not of the
// record; a test adds the common block and the container in front of them.
constexpr size_t DANGER_AT = HOUSE_INDEX_AT + 4 + 3;
constexpr size_t WAIT_LEADER_AT = DANGER_AT + 1;
// 475, the byte after the leader countdown at 474.
constexpr size_t CHOSEN_PLACE_AT = HOUSE_INDEX_AT + 4 + 5;
// 475 + 4 + 5 = 484. A field added to or dropped from the saved house fields ahead of this point
// shifts the offsets behind it and changes the 836 as well.
constexpr size_t STORMERS_AT = CHOSEN_PLACE_AT + 4 + 5;

// The record read back into the unit it was written from, with the relocators filled as the loading
// sections fill them; whether it was read and relocated.
bool reloadOne(Unit& unit, const Bytes& bytes) {
    // Both tables have to be filled before the reload, because relocation turns the stored
    // description and unit references back into pointers by looking them up there.
    enterDescs(saveRelocators().unitDescs, *unit.desc->kind);
    enterUnits();
    return reloadInPlace({{&unit, bytes}});
}

// Adds empty relocation tables and a log to either battlefield. The base world is built before
// this constructor runs and torn down after this destructor, so the tables drop their entries
// while the units and descriptions they refer to still exist.
template <class World> class RecordTest : public World {
  protected:
    // The relocators are reached through one shared accessor, so entries of an earlier test would
    // otherwise still be there to be looked up.
    RecordTest() { saveRelocators().freeAll(); }
    ~RecordTest() override { saveRelocators().freeAll(); }

    MemoryLog log_;
};

using HouseSaveTest = RecordTest<HouseWorld>;
using PortalSaveTest = RecordTest<PortalWorld>;

// Occupants enter as owner 0 and stormers as owner 1. The occupants have to go in first, so that
// the others find the house held and come in as attackers.
struct GarrisonCase {
    const char* name;
    int32_t occupants;
    int32_t stormers;
};

// Each case sets fields by hand, saves, reloads into the same unit and checks three things: the
// size, the digest, and a second save equal to the first.
TEST_F(HouseSaveTest, TheHouseFieldsAre836BytesEmptyOrFullAndComeBackByteForByte) {
    const GarrisonCase cases[] = {{"empty", 0, 0}, {"garrisoned", 3, 0}, {"stormed", 2, 2}};
    for (const GarrisonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new tower, so the reference is fetched again after it; one kept from
        // the case before would refer to a unit that is gone.
        restartBattle();
        HouseUnit& tower = house(hw::TOWER);
        Unit& enemy = makeSoldier(hw::THEM, at(1, 1));
        for (int32_t k = 0; k < c.occupants; ++k)
            ASSERT_NE(enter(tower, hw::US), 0u);
        for (int32_t k = 0; k < c.stormers; ++k)
            ASSERT_NE(enter(tower, hw::THEM), 0u);
        // A pointer cannot be stored as it is, so this field tests relocation: it has to come back
        // as the same soldier. Place 1 is set in the empty case too, which shows that a place's
        // fields are saved without an occupant.
        tower.targets[1] = &enemy;
        // Different places and different values, so that a field skipped or read from its
        // neighbour's slot shows up in the comparison.
        tower.flash[2] = 17;
        tower.reload[3] = FireTimer{.timer = 9, .burst = 2};
        tower.selectedPlace = 1;
        const Bytes bytes = written([&](SaveOut& out) { return tower.save(out); });
        EXPECT_EQ(bytes.size(), COMMON_BLOCK + containerBytes(tower.container) + HOUSE_FIELDS);
        // Taken before the reload, which overwrites the tower in place.
        const Bytes digest = digestOf(tower);
        ASSERT_TRUE(reloadOne(tower, bytes));
        // The references kept between reading and relocating must be released once they have been
        // turned into pointers.
        EXPECT_EQ(tower.savedRefs, nullptr);
        EXPECT_EQ(tower.targets[1], &enemy);
        EXPECT_EQ(digestOf(tower), digest);
        EXPECT_EQ(written([&](SaveOut& out) { return tower.save(out); }), bytes);
    }
}

// The computer player's danger count and leader countdown of a garrison are shared state: they are
// written in their two bytes, come back on load, and each one changes the house's digest.
TEST_F(HouseSaveTest, TheGarrisonsDangerCountAndLeaderCountdownAreSavedAndDigested) {
    HouseUnit& tower = house(hw::TOWER);
    ASSERT_NE(enter(tower, hw::THEM), 0u);
    const Bytes calm = digestOf(tower);
    tower.dangerCount = 27;
    const Bytes endangered = digestOf(tower);
    // The count is changed alone first and the countdown second, so each inequality proves that
    // its own field enters the digest.
    EXPECT_NE(endangered, calm);
    tower.waitLeader = 5;
    EXPECT_NE(digestOf(tower), endangered);
    const Bytes digest = digestOf(tower);
    const Bytes bytes = written([&](SaveOut& out) { return tower.save(out); });
    const size_t fields = COMMON_BLOCK + containerBytes(tower.container);
    // Guards the two indexed reads below: the countdown's offset, 474, is the higher one, so a
    // record long enough for it also covers 473.
    ASSERT_GT(bytes.size(), fields + WAIT_LEADER_AT);
    EXPECT_EQ(bytes[fields + DANGER_AT], 27);
    EXPECT_EQ(bytes[fields + WAIT_LEADER_AT], 5);
    // Cleared after saving; without this the reload in place could pass by leaving the old values
    // standing.
    tower.dangerCount = 0;
    tower.waitLeader = 0;
    ASSERT_TRUE(reloadOne(tower, bytes));
    EXPECT_EQ(tower.dangerCount, 27);
    EXPECT_EQ(tower.waitLeader, 5);
    EXPECT_EQ(digestOf(tower), digest);
}

// The storm runs in the unsaved battle and in one whose house was saved and loaded in the middle of
// it: the same world at every tick after.
TEST_F(HouseSaveTest, AStormGoesOnAfterALoadWithItsStormersOwnerAndDelay) {
    // 3 * 30 = 90 ticks, long enough for the storm to finish, which is checked after the loop;
    // otherwise two equal trails might just show a fight still waiting.
    constexpr int32_t TICKS = 3 * hw::DELAY_BEFORE_FIGHT;
    std::vector<uint64_t> trails[2];
    for (const bool load : {false, true}) {
        // Both runs must start from the same state, generator and record ids included, or their
        // digests would differ without any load.
        restartBattle();
        HouseUnit& tower = house(hw::TOWER);
        ASSERT_NE(enter(tower, hw::US), 0u);
        ASSERT_NE(enter(tower, hw::THEM), 0u);
        ASSERT_NE(enter(tower, hw::THEM), 0u);
        runTicks(5);
        ASSERT_EQ(tower.fighting, 1);
        // A delay still running at the moment of the save is what makes this the middle of a
        // storm; at 0 the countdown's return would not be tested.
        ASSERT_GT(tower.fightDelay, 0);
        if (load) {
            const Bytes bytes = written([&](SaveOut& out) { return tower.save(out); });
            const uint8_t delay = tower.fightDelay;
            ASSERT_TRUE(reloadOne(tower, bytes));
            EXPECT_EQ(tower.fighting, 1);
            EXPECT_EQ(tower.fightDelay, delay);
            EXPECT_EQ(tower.attackerOwner, hw::THEM);
            EXPECT_NE(tower.attackers[0].desc, nullptr);
        }
        for (int32_t t = 0; t < TICKS; ++t) {
            runTicks(1);
            // One digest per tick, so a mismatch shows the first tick at which the loaded battle
            // parts from the other.
            trails[load ? 1 : 0].push_back(worldDigest());
        }
        EXPECT_EQ(tower.fighting, 0) << "the storm came to its end";
    }
    EXPECT_EQ(trails[1], trails[0]);
}

// One good record of a stormed tower is damaged in one spot per row, and each copy must be refused
// with the fault named in its row.
TEST_F(HouseSaveTest, DamagedHouseRecordsAreRefused) {
    HouseUnit& tower = house(hw::TOWER);
    ASSERT_NE(enter(tower, hw::US), 0u);
    ASSERT_NE(enter(tower, hw::THEM), 0u);
    const Bytes good = written([&](SaveOut& out) { return tower.save(out); });
    const size_t fields = COMMON_BLOCK + containerBytes(tower.container);
    // A row with a length in second place cuts the record there; a row with 0 there puts the value
    // at the offset instead. The cuts are chosen by record: byte 100 falls in the fifth 21-byte
    // occupant (84 to 104), byte 30 of the stormers in the second. Places run from 0 to 15, so 16
    // is the first bad chosen place.
    const RecordDamage damages[] = {
        {"ends in the places", fields + 100, 0, 0, "the file ends early"},
        {"ends in the stormers", fields + STORMERS_AT + 30, 0, 0, "the file ends early"},
        {"a building index past the table", 0, fields + HOUSE_INDEX_AT, 5000, "a house's building index"},
        {"a chosen place past the places", 0, fields + CHOSEN_PLACE_AT, 16, "a house's chosen place"},
        {"a stormer of an unknown description", 0, fields + STORMERS_AT, 9999,
         "a stored soldier names an unknown description"},
    };
    // The descriptions are entered so that the rows fail for their own damage and not because the
    // intact soldiers cannot be found.
    enterDescs(saveRelocators().unitDescs, *tower.desc->kind);
    for (const RecordDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        expectRecordRefused(*tower.desc, damaged(good, damage), damage.fault, log_);
    }
}

// A portal's record is the house's and 16 entries whose only variable parts are the 32 containers.
TEST_F(PortalSaveTest, APortalsLengthComesFromItsContainersOnly) {
    PortalUnit& depot = portal(pw::NEAR_DEPOT);
    // Captures the depot by reference and adds up its containers at each call, so the same formula
    // serves for the empty and the loaded portal.
    auto portalBytes = [&] {
        uint32_t containers = 0;
        for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
            containers += containerBytes(depot.contents[p]) + containerBytes(depot.attackerContents[p]);
        return COMMON_BLOCK + containerBytes(depot.container) + HOUSE_FIELDS +
               HOUSE_UNIT_PLACES * PORTAL_ENTRY_FIXED + containers + PORTAL_COUNT_WORD;
    };
    // Measured before anything enters, as the base from which the growth is counted further down.
    const Bytes empty = written([&](SaveOut& out) { return depot.save(out); });
    EXPECT_EQ(empty.size(), portalBytes());
    EXPECT_EQ(empty.size(), COMMON_BLOCK + containerBytes(depot.container) + HOUSE_FIELDS +
                                HOUSE_UNIT_PLACES * (PORTAL_ENTRY_FIXED + 2 * EMPTY_CONTAINER) +
                                PORTAL_COUNT_WORD);
    // A tank drives in: its container is kept in the place, and its crew with it.
    ASSERT_NE(enter(depot, hw::US, "tank"), 0u);
    ASSERT_NE(enter(depot, hw::US), 0u);
    UnitContainer* carried = nullptr;
    // The place the tank took is not assumed: the container with room for a crew is looked for,
    // and finding none fails the test.
    for (UnitContainer& contents : depot.contents)
        if (contents.crewCapacity > 0)
            carried = &contents;
    ASSERT_NE(carried, nullptr) << "the tank's container rides in its place";
    const Unit& crewman = makeSoldier(hw::US, at(1, 1));
    // The count is the loop variable itself, so it ends at the number stored: two, or the capacity
    // if that is smaller. The same soldier is stored each time, since just the number of records
    // matters for the length.
    for (carried->crewCount = 0; carried->crewCount < std::min(carried->crewCapacity, 2);
         ++carried->crewCount)
        carried->crew[carried->crewCount].storeUnit(crewman);
    const Bytes full = written([&](SaveOut& out) { return depot.save(out); });
    EXPECT_EQ(full.size(), portalBytes());
    // Two riders add 2 * CREW_RECORD bytes; the tank and the rifleman in their places add none, as
    // the crew records of a place are written even when empty.
    EXPECT_EQ(full.size(), empty.size() + static_cast<size_t>(carried->crewCount) * CREW_RECORD);
    const Bytes digest = digestOf(depot);
    ASSERT_TRUE(reloadOne(depot, full));
    EXPECT_EQ(digestOf(depot), digest);
    EXPECT_EQ(written([&](SaveOut& out) { return depot.save(out); }), full);
}

// Occupants on their way to the far gate arrive on the same ticks after a load as without it.
TEST_F(PortalSaveTest, ATravellerArrivesOnTheSameTickAfterALoad) {
    // The transfer delay for each step of the distance, two unload delays of 10 and 10 ticks to
    // spare, so both travellers arrive inside the loop.
    constexpr int32_t TICKS = pw::DISTANCE * hw::TRANSFER_DELAY + 2 * hw::UNLOAD_DELAY + 10;
    std::vector<uint64_t> trails[2];
    std::vector<int32_t> arrivals[2];
    for (const bool load : {false, true}) {
        restartBattle();
        PortalUnit& near = portal(pw::NEAR_GATE);
        PortalUnit& far = portal(pw::FAR_GATE);
        ASSERT_NE(enter(far, hw::US), 0u);
        const uint32_t first = enter(near, hw::US);
        const uint32_t second = enter(near, hw::US);
        send(near, exitOf(far), &far);
        // Seven ticks into the journey, both are still on the way, so the save catches their
        // remaining time partly spent.
        runTicks(7);
        ASSERT_EQ(near.transitCount, 2);
        if (load) {
            const Bytes bytes = written([&](SaveOut& out) { return near.save(out); });
            ASSERT_TRUE(reloadOne(near, bytes));
            // The destination is a pointer to another unit and must lead to the living far gate
            // again, not to a copy.
            EXPECT_EQ(near.destination[placeOf(near, first)], &far);
            EXPECT_EQ(written([&](SaveOut& out) { return near.save(out); }), bytes);
        }
        std::vector<int32_t>& arrived = arrivals[load ? 1 : 0];
        for (int32_t t = 1; t <= TICKS; ++t) {
            runTicks(1);
            trails[load ? 1 : 0].push_back(worldDigest());
            // Each arrival is kept as a pair, the negated id and then the tick. Ticks run from 1
            // upwards, so searching for a negative id cannot hit a tick by mistake; two travellers
            // make the 4 entries expected below.
            for (const uint32_t id : {first, second})
                if (placeOf(far, id) >= 0 &&
                    std::find(arrived.begin(), arrived.end(), -static_cast<int32_t>(id)) == arrived.end()) {
                    arrived.push_back(-static_cast<int32_t>(id));
                    arrived.push_back(t);
                }
        }
        EXPECT_EQ(arrived.size(), 4u) << "both arrived";
    }
    EXPECT_EQ(arrivals[1], arrivals[0]);
    EXPECT_EQ(trails[1], trails[0]);
}

// The traveller must survive in its place while its journey is dropped, and the journey count must
// follow, or the portal would go on counting someone who no longer travels.
TEST_F(PortalSaveTest, AJourneyToAPortalThatDidNotComeBackEnds) {
    PortalUnit& near = portal(pw::NEAR_GATE);
    PortalUnit& far = portal(pw::FAR_GATE);
    ASSERT_NE(enter(far, hw::US), 0u);
    const uint32_t id = enter(near, hw::US);
    send(near, exitOf(far), &far);
    ASSERT_EQ(near.transitCount, 1);
    const Bytes bytes = written([&](SaveOut& out) { return near.save(out); });
    enterDescs(saveRelocators().unitDescs, *near.desc->kind);
    // Leaves the far gate out of the unit table, so the stored destination finds nothing when it
    // is relocated.
    enterUnits(&far);
    // Reads into a fresh unit and not into the near gate, whose own destination pointer is still
    // set and could hide a failure.
    std::unique_ptr<Unit> unit = unitForRecord(*near.desc);
    ASSERT_TRUE(readInto(*unit, bytes));
    ASSERT_TRUE(unit->relocate());
    auto& loaded = static_cast<PortalUnit&>(*unit);
    const int32_t place = placeOf(loaded, id);
    ASSERT_GE(place, 0);
    EXPECT_FALSE(loaded.isTravelling(place));
    EXPECT_EQ(loaded.remaining[place], 0);
    EXPECT_EQ(loaded.transitCount, 0);
}

TEST_F(PortalSaveTest, DamagedPortalRecordsAreRefused) {
    PortalUnit& depot = portal(pw::NEAR_DEPOT);
    const Bytes good = written([&](SaveOut& out) { return depot.save(out); });
    const size_t entries = COMMON_BLOCK + containerBytes(depot.container) + HOUSE_FIELDS;
    // 17 journey bytes and four crew records of 21 come before the two counts: 17 + 84 = 101 bytes
    // into the first entry.
    const size_t crewCountAt = entries + 17 + 4 * 21;
    // Byte 50 lies in the second crew record (38 to 58). The cargo row's offset is 101 + 2 + 42 +
    // 12 = 157, which is 12 bytes into the container that follows the 145 fixed bytes; the place
    // is empty, so a crew of 1 is already too many. A journey count of 17 exceeds the 16 places.
    const RecordDamage damages[] = {
        {"ends in an entry", entries + 50, 0, 0, "the file ends early"},
        {"a gun crew over two", 0, crewCountAt, 3, "a portal place's gun crew count"},
        {"a cargo over its capacity", 0, crewCountAt + 2 + 42 + 12, 1,
         "a container's crew is over its capacity"},
        {"a journey count over the places", 0, good.size() - 4, 17, "a portal's journey count"},
    };
    enterDescs(saveRelocators().unitDescs, *depot.desc->kind);
    for (const RecordDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        expectRecordRefused(*depot.desc, damaged(good, damage), damage.fault, log_);
    }
}

} // namespace
