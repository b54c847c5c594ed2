// The armoured vehicles' savegame records: each kind written from a battlefield state, read into a
// unit made afresh for it, relocated and written again gives the same bytes, at the record sizes of
// the format; references are mapped by kind, and damaged records are refused without a crash.
#include "engine/bytes/little_endian.h"
#include "engine/file/memory_stream.h"
#include "game/flow/savegame.h"
#include "game/kinds/avia.h"
#include "game/units/cell_unit.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_save_records.h"
#include "tests/game/kinds/armour_world.h"
#include "tests/game/kinds/record_round_trip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using record_round_trip::Bytes;
using record_round_trip::COMMON_BLOCK;
using record_round_trip::CREW_RECORD;
using record_round_trip::EMPTY_CONTAINER;
using record_round_trip::PASSENGER_ENTRY;
using record_round_trip::SAVE_VERSION;
using record_round_trip::written;

// Bytes that saveVehiclePart and saveMotionTail write together; neither has a size of its own
// here.
constexpr uint32_t VEHICLE_PART = 81;
// What the armoured family's saveCommon adds after the common block, the container and the vehicle
// part. With VEHICLE_PART it makes 127 bytes; a tank's class part of 5 brings that to 132.
constexpr uint32_t ARMOUR_PART = 46;
// Must stay within the passenger room of 4 that the fixture's descriptions give, or busyVehicle's
// addPassengers check fails.
constexpr int32_t PASSENGERS = 2;
// Offsets inside a record.
constexpr size_t NEXT_IN_GROUP_AT = 10;
constexpr size_t CREW_CAPACITY_AT = COMMON_BLOCK + 4;
constexpr size_t PASSENGER_CAPACITY_AT = COMMON_BLOCK + 8;
constexpr size_t CREW_COUNT_AT = COMMON_BLOCK + 12;
constexpr size_t PASSENGER_COUNT_AT = COMMON_BLOCK + 16;
// The fixed bytes of a container do not all come before the soldiers: one of them follows, so the
// first crew record starts one byte before the size of an empty container.
constexpr size_t FIRST_CREW_AT = COMMON_BLOCK + EMPTY_CONTAINER - 1;

// A plain value in argument 2 of an order that carries none: never taken for a unit.
constexpr uint32_t PLAIN_VALUE = 0x00770005;

// One expected size per kind. Only the class part differs between kinds, because busyVehicle gives
// each vehicle the same crew and passengers.
struct KindRow {
    ArmourType type;
    uint32_t classBytes; // after the armed vehicle part
};
constexpr KindRow KIND_ROWS[] = {{ArmourType::TANK, 5},
                                 {ArmourType::TANK2, 5},
                                 {ArmourType::SAMO, 2},
                                 {ArmourType::MZENIT, 14},
                                 {ArmourType::APC, 9}};

// Writes a record, reads it into one made afresh (relocated, when it carries references) and writes
// that again: the same bytes, of the record's size.
template <class Record> void expectRoundTrip(const char* name, const Record& record, size_t size) {
    SCOPED_TRACE(name);
    // The result of save is dropped so that the template accepts records whose save returns a
    // verdict as well as those that return nothing; the stream's own ok() decides instead.
    const Bytes first = written([&](SaveOut& out) {
        static_cast<void>(record.save(out));
        return out.ok();
    });
    EXPECT_EQ(first.size(), size);
    MemoryStream stream(first);
    SaveIn in(stream, SAVE_VERSION);
    Record read{};
    static_cast<void>(read.load(in));
    EXPECT_TRUE(in.ok());
    // Only record types that have a relocate method are relocated. Such a record looks its
    // references up in the global relocation tables, so the caller must have run fillRelocators
    // first.
    if constexpr (requires { read.relocate(); })
        read.relocate();
    // Comparing bytes rather than fields needs no equality operator on the record, and a reference
    // that relocated to the wrong unit shows up as a different key.
    EXPECT_EQ(written([&](SaveOut& out) {
                  static_cast<void>(read.save(out));
                  return out.ok();
              }),
              first);
}

class ArmourSaveTest : public ArmourWorld {
  protected:
    // The relocation tables are global and hold plain pointers to units. They are emptied before a
    // test so that nothing from an earlier one resolves, and again afterwards; this destructor
    // runs before the base class closes the world those pointers lead into.
    ArmourSaveTest() { saveRelocators().freeAll(); }
    ~ArmourSaveTest() override { saveRelocators().freeAll(); }

    // The unit descriptions as the description references section enters them, and every
    // registered unit but `missing` under its own handle, as the units section does when it loads
    // each unit into its saved slot.
    void fillRelocators(const Unit* missing = nullptr) {
        // The tank description serves only to reach its kind, from which the descriptions are
        // entered.
        record_round_trip::enterDescs(saveRelocators().unitDescs, *desc(ArmourType::TANK).kind);
        record_round_trip::enterUnits(missing);
    }

    // A vehicle of the kind in a state where every reference of its record names something, with
    // fields away from their creation values.
    // Each vehicle of a test stands in a row of its own.
    GunVehicleUnit& busyVehicle(ArmourType type) {
        // Each vehicle takes two rows: its own with the enemy, and the one below for the friend.
        // Five vehicles use rows 0 to 9 of the 12-row default map; a sixth still fits on 10 and
        // 11, a seventh does not.
        const int32_t row = 2 * rowsUsed_++;
        enemy_ = &makeSoldier(1, TextMap::at(9, row));
        friend_ = &makeSoldier(0, TextMap::at(2, row + 1));
        GunVehicleUnit& v = makeArmour(type, 0, TextMap::at(4, row), 5);
        EXPECT_TRUE(addPassengers(v, PASSENGERS));
        v.attacker = enemy_;
        v.aiUnit = friend_;
        v.targets[0] = enemy_;
        // The anti-aircraft kind keeps its weapon 2 cleared, so it is given no second target; its
        // plane is a separate field, set by the test that needs one.
        v.targets[1] = type == ArmourType::MZENIT ? nullptr : enemy_;
        v.container.targets[1] = enemy_;
        v.container.animShots[1] = 7;
        // A negative timer here and the negative morale below take signed fields through the write
        // and the read.
        v.container.fireTimers[0] = FireTimer{.timer = -3, .burst = 2};
        v.fireTimers[1] = FireTimer{.timer = 12, .burst = 1};
        // The order and its target belong together: the order decides whether the target is mapped
        // as a unit or kept as a plain number.
        v.order = ORDER_ATTACK_UNIT;
        v.orderTarget = unitHandle(enemy_);
        v.speechTimers[3] = 99;
        v.morale = -1200;
        v.scanCountdown = 17;
        v.aiWaitRandomMove = 300;
        // Index 2 is the last of the fixture's three rider places, one more than the two
        // passengers fill.
        v.riderDirs[2] = 6;
        v.riderAnims[2] = HullFigure{.animation = 3, .progress = 128};
        v.turretDir = 11;
        v.wantedTurretDir = 13;
        v.flash2 = 9;
        v.setGoalUnit(GOAL_KIND_FOLLOW, enemy_);
        (void)v.plannedRoute.append(3);
        (void)v.plannedRoute.append(4);
        // 0.625 is 5/8, exact in binary floating point of any usual width, so rounding cannot make
        // the second write differ from the first.
        v.plannedRoute.progress = 0.625;
        // The two orders queued next differ in what argument 2 holds: the first names the friend
        // by handle, the second a plain number. Tests that read the queue back rely on this order,
        // and on the plain value coming second.
        v.curvePoint = 2;
        (void)v.queueOrder(ORDER_GOIN, 0, unitHandle(friend_).value);
        (void)v.queueOrder(ORDER_UNLOAD_ONE, 0, PLAIN_VALUE);
        return v;
    }

    // The record read back and relocated, ready to be written again.
    std::unique_ptr<Unit> reloaded(const GunVehicleUnit& v, const Bytes& bytes,
                                   const Unit* missing = nullptr) {
        // The tables are filled before the record is read and relocated. Passing `missing` leaves
        // that one unit out, so that references to it find nothing.
        fillRelocators(missing);
        std::unique_ptr<Unit> unit = record_round_trip::unitForRecord(*v.desc);
        EXPECT_TRUE(record_round_trip::readInto(*unit, bytes));
        EXPECT_TRUE(unit->relocate());
        // Relocation has to use up the references kept from the read; a list still attached here
        // would mean that some were left pending.
        EXPECT_EQ(unit->savedRefs, nullptr);
        return unit;
    }

    // Both are replaced by every busyVehicle call, so they name the soldiers of the vehicle made
    // last. A test that makes several vehicles must finish with one before it makes the next.
    Unit* enemy_ = nullptr;
    Unit* friend_ = nullptr;
    int32_t rowsUsed_ = 0;
};

TEST_F(ArmourSaveTest, EachKindWritesReadsAndWritesTheSameBytesAtItsSize) {
    for (const KindRow& row : KIND_ROWS) {
        SCOPED_TRACE(armourTypeWord(row.type));
        GunVehicleUnit& v = busyVehicle(row.type);
        const Bytes first = written([&](SaveOut& out) { return v.save(out); });
        // The fixed part plus three crew records and two passenger entries, the same for every
        // kind.
        const uint32_t container =
            EMPTY_CONTAINER + armour_world::CREW * CREW_RECORD + PASSENGERS * PASSENGER_ENTRY;
        EXPECT_EQ(first.size(), COMMON_BLOCK + container + VEHICLE_PART + ARMOUR_PART + row.classBytes);
        std::unique_ptr<Unit> unit = reloaded(v, first);
        // The second write turns the relocated pointers back into keys, so equal bytes also show
        // that each reference came back to the unit it was saved from.
        EXPECT_EQ(written([&](SaveOut& out) { return unit->save(out); }), first);
    }
}

TEST_F(ArmourSaveTest, ThePartsOfARecordHaveTheirFixedSizes) {
    GunVehicleUnit& v = busyVehicle(ArmourType::TANK);
    // The qualified call runs the root's version and not the armoured family's override, which
    // would add the vehicle and armour parts.
    const Bytes common = written([&](SaveOut& out) { return v.Unit::saveCommon(out); });
    const Bytes container = written([&](SaveOut& out) { return v.container.save(out); });
    // The common block's constant leaves the container out, although the root's saveCommon writes
    // it too.
    EXPECT_EQ(common.size(), COMMON_BLOCK + container.size());
    EXPECT_EQ(container.size(),
              EMPTY_CONTAINER + armour_world::CREW * CREW_RECORD + PASSENGERS * PASSENGER_ENTRY);
    UnitContainer empty;
    EXPECT_EQ(written([&](SaveOut& out) { return empty.save(out); }).size(), EMPTY_CONTAINER);
    const Bytes vehicle = written([&](SaveOut& out) {
        v.saveVehiclePart(out);
        v.saveMotionTail(out);
        return out.ok();
    });
    EXPECT_EQ(vehicle.size(), VEHICLE_PART);
    // Unqualified, this reaches the armoured version: the root's bytes plus 81 and 46.
    const Bytes family = written([&](SaveOut& out) { return v.saveCommon(out); });
    EXPECT_EQ(family.size(), common.size() + VEHICLE_PART + ARMOUR_PART);
}

TEST_F(ArmourSaveTest, ATankAndATank2WriteTheSameLayoutAndSamoThreeBytesLess) {
    size_t sizes[3] = {};
    const ArmourType types[3] = {ArmourType::TANK, ArmourType::TANK2, ArmourType::SAMO};
    for (int k = 0; k < 3; ++k) {
        GunVehicleUnit& v = busyVehicle(types[k]);
        sizes[k] = written([&](SaveOut& out) { return v.save(out); }).size();
    }
    EXPECT_EQ(sizes[0], sizes[1]);
    // The class parts are 5 bytes for a tank and 2 for a samo. Everything before them has the same
    // size, since both vehicles are filled alike, so the whole records differ by 3.
    EXPECT_EQ(sizes[2] + 3, sizes[0]);
}

TEST_F(ArmourSaveTest, ReferencesAreMappedByTheOrderTableAndTheGroupLinkIsDropped) {
    GunVehicleUnit& v = busyVehicle(ArmourType::APC);
    auto& apc = static_cast<ApcUnit&>(v);
    // A reference that only this kind's class part carries, so its mapping is tested apart from
    // the shared ones.
    apc.towedUnit = friend_;
    // The current order carries a record id, not a unit.
    v.order = ORDER_UNLOAD_ONE;
    v.orderTarget = UnitHandle{PLAIN_VALUE};
    Bytes bytes = written([&](SaveOut& out) { return v.save(out); });
    // A record written by another program may name a command group member: it is never followed.
    storeU32LE(bytes.data() + NEXT_IN_GROUP_AT, unitSaveKey(friend_));
    std::unique_ptr<Unit> unit = reloaded(v, bytes);
    auto& loaded = static_cast<ApcUnit&>(*unit);
    // The key written into the record belongs to a loaded unit and could have been resolved, so a
    // null link shows that the field is dropped on purpose and not for lack of a match.
    EXPECT_EQ(loaded.nextInList, nullptr);
    // Had the value been looked up as a unit key, it would have come back as none, as references
    // without a match do.
    EXPECT_EQ(loaded.orderTarget.value, PLAIN_VALUE);
    EXPECT_EQ(loaded.attacker, enemy_);
    EXPECT_EQ(loaded.aiUnit, friend_);
    EXPECT_EQ(loaded.nextUnit, v.nextUnit);
    EXPECT_EQ(loaded.targets[0], enemy_);
    EXPECT_EQ(loaded.towedUnit, friend_);
    // The tables hold the original vehicle under its handle, so the saved owner resolves to v and
    // not to the unit just read.
    EXPECT_EQ(loaded.container.owner, &v);
    EXPECT_EQ(loaded.container.targets[1], enemy_);
    EXPECT_EQ(loaded.goal.unit(), enemy_);
    // The queue is a chain of indices into the shared order pool: orderQueue is the first node and
    // `next` leads on. The nodes come back in the order they were queued.
    const OrderQueueNode* first = g_orderPool.node(loaded.orderQueue);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->argument2, unitHandle(friend_).value);
    const OrderQueueNode* second = g_orderPool.node(first->next);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->argument2, PLAIN_VALUE);
}

TEST_F(ArmourSaveTest, AReferenceToAUnitNotLoadedBecomesNone) {
    GunVehicleUnit& v = busyVehicle(ArmourType::TANK);
    // One target is turned to the friend, who stays loaded, so that the same array holds a
    // reference that survives and one that is cleared.
    v.targets[1] = friend_;
    (void)v.queueOrder(ORDER_ATTACK_UNIT, 0, unitHandle(enemy_).value);
    const Bytes bytes = written([&](SaveOut& out) { return v.save(out); });
    std::unique_ptr<Unit> unit = reloaded(v, bytes, enemy_);
    auto& loaded = static_cast<GunVehicleUnit&>(*unit);
    EXPECT_EQ(loaded.attacker, nullptr);
    EXPECT_EQ(loaded.targets[0], nullptr);
    EXPECT_EQ(loaded.targets[1], friend_);
    EXPECT_TRUE(loaded.orderTarget.isNone());
    EXPECT_EQ(loaded.container.targets[1], nullptr);
    EXPECT_EQ(loaded.goal.value, 0u);
    std::vector<uint32_t> attackTargets;
    // Collects argument 2 of each queued attack order. The filter passes over the two orders that
    // busyVehicle queued, leaving the one added above.
    for (uint16_t i = loaded.orderQueue; i != ORDER_NODE_NONE; i = g_orderPool.node(i)->next)
        if (g_orderPool.node(i)->order == ORDER_ATTACK_UNIT)
            attackTargets.push_back(g_orderPool.node(i)->argument2);
    // The braces build a vector with one element, 0, and not an empty one: the attack order stays
    // in the queue and only its target is cleared.
    EXPECT_EQ(attackTargets, std::vector<uint32_t>{0});
}

TEST_F(ArmourSaveTest, AnAntiAircraftVehicleKeepsItsPlaneOnlyWhenThePlaneIsLoaded) {
    auto& mzenit = static_cast<MzenitUnit&>(busyVehicle(ArmourType::MZENIT));
    Avia plane;
    plane.planeId = 41;
    mzenit.airTarget = &plane;
    mzenit.barrelSet = 1;
    const Bytes bytes = written([&](SaveOut& out) { return mzenit.save(out); });
    // The same bytes are read twice and only the plane table differs. The tables are freed on each
    // pass because the plane entered in the first would otherwise still be found in the second.
    for (const bool planeLoaded : {true, false}) {
        SCOPED_TRACE(planeLoaded);
        saveRelocators().freeAll();
        ASSERT_TRUE(saveRelocators().planes.init(1));
        if (planeLoaded)
            saveRelocators().planes.set(0, plane.planeId + 1, &plane);
        std::unique_ptr<Unit> unit = reloaded(mzenit, bytes);
        auto& loaded = static_cast<MzenitUnit&>(*unit);
        EXPECT_EQ(loaded.airTarget, planeLoaded ? &plane : nullptr);
        // Plain state beside the reference is kept whether or not the plane was found.
        EXPECT_EQ(loaded.barrelSet, 1);
    }
}

TEST_F(ArmourSaveTest, DamagedRecordsAreRefusedAndLogged) {
    GunVehicleUnit& v = busyVehicle(ArmourType::TANK);
    const Bytes good = written([&](SaveOut& out) { return v.save(out); });
    // The capacities are taken from the vehicle itself, so capacity plus one is the smallest count
    // that must be refused.
    const uint32_t crewPlaces = static_cast<uint32_t>(v.container.crewCapacity);
    const uint32_t passengerPlaces = static_cast<uint32_t>(v.container.passengerCapacity);
    // Each row either cuts the record to a length or overwrites a value at an offset; 0 as the
    // length means no cut. Cutting 60 bytes takes more than the 51 of the class and armour parts,
    // so at least 9 bytes before them are lost; cutting 2 leaves 3 of the tank's 5 class bytes.
    // 0xFFFFFFF0 is -16 as a signed number and 0x7FFFFFFF the largest signed one, so the
    // capacities are tried at both extremes.
    const record_round_trip::RecordDamage damages[] = {
        {"ends in the common block", 60, 0, 0, "the file ends early"},
        {"ends in the crew", FIRST_CREW_AT + 30, 0, 0, "the file ends early"},
        {"ends in the vehicle part", good.size() - 60, 0, 0, "the file ends early"},
        {"ends in the class part", good.size() - 2, 0, 0, "the file ends early"},
        {"crew over capacity", 0, CREW_COUNT_AT, crewPlaces + 1, "a container's crew is over its capacity"},
        {"passengers over capacity", 0, PASSENGER_COUNT_AT, passengerPlaces + 1,
         "a container's passengers are over its capacity"},
        {"crew capacity unbounded", 0, CREW_CAPACITY_AT, 0xFFFFFFF0u, "a container's crew capacity"},
        {"passenger capacity unbounded", 0, PASSENGER_CAPACITY_AT, 0x7FFFFFFFu,
         "a container's passenger capacity"},
        {"unknown description", 0, FIRST_CREW_AT, 9999, "a stored soldier names an unknown description"},
    };
    // The tables are complete, so a refusal comes from the damage and not from a reference that
    // could not be found.
    fillRelocators();
    for (const record_round_trip::RecordDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // The refused unit is torn down with whatever it had read.
        record_round_trip::expectRecordRefused(*v.desc, record_round_trip::damaged(good, damage),
                                               damage.fault, log_);
    }
}

// Every kind of the game has its record now; a class that adds none (the root's stand-in here) still
// refuses and names its description.
TEST_F(ArmourSaveTest, AKindWithoutARecordRefusesToBeSavedAndSaysWhich) {
    Unit recordless;
    // The log line names the description, so the bare unit needs one before it is saved.
    recordless.desc = &desc(ArmourType::TANK);
    MemoryStream stream;
    SaveOut out(stream);
    EXPECT_FALSE(recordless.save(out));
    EXPECT_EQ(log_.linesStartingWith("SAVER: a unit of kind ").size(), 1u);
    MemoryStream empty;
    SaveIn in(empty, SAVE_VERSION);
    EXPECT_FALSE(recordless.load(in));
}

// The small records that the unit records share, written from a known state, read into a record made
// afresh, relocated where they carry a unit, and written again.
TEST_F(ArmourSaveTest, SharedRecordsKeepTheirSizesAndBytes) {
    GunVehicleUnit& v = busyVehicle(ArmourType::TANK);
    // Needed before the records that carry a unit, such as the move goal, which busyVehicle set to
    // follow the enemy.
    fillRelocators();
    // A gun crew place is filled from a stored soldier and takes 23 bytes, two more than the
    // soldier's 21.
    GunCrewRecord place;
    place.assignRecord(v.container.crew[1]);
    expectRoundTrip("stored soldier", v.container.crew[0], 21);
    expectRoundTrip("gun crew place", place, 23);
    expectRoundTrip("route", v.plannedRoute, 56);
    expectRoundTrip("move goal", v.goal, 5);
    expectRoundTrip("weapon timer", v.fireTimers[1], 3);
    expectRoundTrip("aim group",
                    TurretAim{.recoil = 32, .direction = v.turretDir, .wanted = 255, .turnDelay = 2}, 4);
    expectRoundTrip("scan countdown", ScanCountdown{v.scanCountdown}, 2);
    expectRoundTrip("byte pair", BytePair{v.riderAnims[2].animation, v.riderAnims[2].progress}, 2);
}

TEST_F(ArmourSaveTest, TheOneCellPartKeepsItsBytesAndOnlyTheSideBitsOfTheMask) {
    auto* soldier = dynamic_cast<CellUnit*>(&makeSoldier(1, TextMap::at(6, 6)));
    ASSERT_NE(soldier, nullptr);
    soldier->quarter = 3;
    const Bytes first = written([&](SaveOut& out) {
        soldier->saveCellPart(out);
        return true;
    });
    ASSERT_EQ(first.size(), 8u);
    std::unique_ptr<Unit> unit = record_round_trip::unitForRecord(*soldier->desc);
    auto* loaded = dynamic_cast<CellUnit*>(unit.get());
    ASSERT_NE(loaded, nullptr);
    Bytes highBits = first;
    // Sets the four high bits of the last byte and keeps the mask kind in the low ones. A mask
    // kind of 1 gives 0xF1, and the load has to drop the rest for the next write to match the
    // first.
    highBits.back() = static_cast<uint8_t>(0xF0 | soldier->maskKind);
    // The cast gives both pointers the type `const Bytes*`; without it the braced list has no
    // single element type and does not compile.
    for (const Bytes* bytes : {&first, static_cast<const Bytes*>(&highBits)}) {
        MemoryStream stream(*bytes);
        SaveIn in(stream, SAVE_VERSION);
        loaded->loadCellPart(in);
        EXPECT_TRUE(in.ok());
        EXPECT_EQ(written([&](SaveOut& out) {
                      loaded->saveCellPart(out);
                      return true;
                  }),
                  first);
    }
    // Equal bytes alone would not show that the values reached the right fields, so two of them
    // are compared directly.
    EXPECT_EQ(loaded->footprint.x, soldier->footprint.x);
    EXPECT_EQ(loaded->quarter, 3);
}

} // namespace
