// The savegame records of the towed guns, the one-cell units (soldiers, paratrooper, emplacement,
// crate), the transport vehicles and the plane unit: each kind written from a battlefield state, read
// into a unit made afresh for it, relocated and written again gives the same bytes, at the record sizes
// of the format; a battle of these kinds whose units section is written, read back into the emptied
// registry and relocated has the same world, with towed guns and their towers linked both ways, and
// plays on from there; damaged records are refused.
#include "engine/bytes/little_endian.h"
#include "engine/file/memory_stream.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame.h"
#include "game/kinds/airfield/plane_unit.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/avia.h"
#include "game/kinds/emplacements/crate_unit.h"
#include "game/kinds/emplacements/machine_unit.h"
#include "game/kinds/kinds.h"
#include "game/kinds/soldiers/para_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/kinds/transport/jeep_unit.h"
#include "game/kinds/transport/katya_unit.h"
#include "game/units/march_group.h"
#include "game/units/order_pool.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_registry.h"
#include "tests/game/kinds/gun_world.h"
#include "tests/game/kinds/record_round_trip.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using record_round_trip::Bytes;
using record_round_trip::COMMON_BLOCK;
using record_round_trip::CREW_RECORD;
using record_round_trip::EMPTY_CONTAINER;
using record_round_trip::PASSENGER_ENTRY;
using record_round_trip::SAVE_VERSION;
using record_round_trip::written;
namespace gw = gun_world;

// The parts of a record after its container, in bytes. A one-cell unit writes 8 and then its class
// fields; a vehicle writes 81; a gun leaves out five of those and writes 76.
constexpr size_t ONE_CELL_PART = 8;
constexpr size_t VEHICLE_PART = 81;
constexpr size_t GUN_VEHICLE_PART = VEHICLE_PART - 5; // without the motion tail
// The class fields that the guns share. GAUB ends with them, while the other types append their
// own bytes, so offsets counted from the end of a record hold for GAUB alone.
constexpr size_t GUN_PART = 74;
constexpr size_t SOLDIER_PART = 100;

class SmallKindsSaveTest : public GunWorld {
  public:
    // An open field of fifteen rows, without obstacles, so that units can be placed and driven
    // freely.
    SmallKindsSaveTest()
        : GunWorld({"..............................", "..............................",
                    "..............................", "..............................",
                    "..............................", "..............................",
                    "..............................", "..............................",
                    "..............................", "..............................",
                    "..............................", "..............................",
                    "..............................", "..............................",
                    ".............................."}) {
        // The relocators are shared beyond this object, so they are emptied before a test and
        // again after it. Otherwise a key entered by one test could resolve to a unit of another
        // that is gone.
        saveRelocators().freeAll();
    }
    ~SmallKindsSaveTest() override { saveRelocators().freeAll(); }

    // The unit descriptions as the description references section enters them, the plane if any, and
    // every registered unit but `missing` under its own handle.
    void fillRelocators(const Unit* missing = nullptr, Avia* plane = nullptr) {
        // The tables are filled anew for each reload, so the old ones are dropped first. The order
        // matters for callers too: units made after this call are not in the table, and references
        // to them would not resolve.
        saveRelocators().freeAll();
        record_round_trip::enterDescs(saveRelocators().unitDescs, *gunnerDesc().kind);
        record_round_trip::enterUnits(missing);
        // The plane table gets its one slot even without a plane; the slot then stays unset, which
        // is how a plane that was not loaded is played.
        ASSERT_TRUE(saveRelocators().planes.init(1));
        if (plane != nullptr)
            saveRelocators().planes.set(0, planeSaveKey(plane), plane);
    }

    // The record read into a fresh unit and relocated against the world's units.
    std::unique_ptr<Unit> reloaded(const Unit& unit, const Bytes& bytes, const Unit* missing = nullptr,
                                   Avia* plane = nullptr) {
        // The tables have to be filled before the read, because descriptions are looked up while
        // reading, and before relocate(), which turns the saved unit and plane keys into pointers.
        // The original unit stays in the world, and the fresh one belongs to the caller.
        fillRelocators(missing, plane);
        std::unique_ptr<Unit> fresh = record_round_trip::unitForRecord(*unit.desc);
        // EXPECT is used because the ASSERT macros can only stand in functions that return void.
        EXPECT_TRUE(record_round_trip::readInto(*fresh, bytes));
        EXPECT_TRUE(fresh->relocate());
        // The keys read from the record are kept aside until relocation; afterwards nothing of
        // them may be left.
        EXPECT_EQ(fresh->savedRefs, nullptr);
        return fresh;
    }

    // Each unit stands on a cell of its own, away from the others.
    MapCell nextCell() {
        // Four cells to a row, seven apart in x and six apart in y: the sixth unit has n = 5 and
        // gets (2 + 1 * 7, 2 + 1 * 6) = (9, 8). The columns used are 2, 9, 16 and 23, which leaves
        // column 27 to the enemy and the friend.
        const int32_t n = cellsUsed_++;
        return TextMap::at(2 + (n % 4) * 7, 2 + (n / 4) * 6);
    }

    // The fields of the common record moved away from their creation values, with references that
    // name other units: the record must carry every one of them.
    void makeBusy(Unit& unit) {
        // Made by the first busy unit of a test and shared by the later ones, so that every
        // reference names one of the same two soldiers. Callers may use enemy_ and friend_ only
        // once this has run.
        if (enemy_ == nullptr) {
            enemy_ = &makeSoldier(gw::THEM, TextMap::at(27, 13));
            friend_ = &makeSoldier(gw::US, TextMap::at(27, 1));
        }
        // Enemy and friend are spread over different fields, so leaving out the enemy alone
        // empties some references and keeps others.
        unit.attacker = enemy_;
        unit.attackerAge = 9;
        unit.aiUnit = friend_;
        unit.speechTimers[2] = 77;
        // A negative value, which a reader that took the field as unsigned would not give back.
        unit.morale = -500;
        unit.lastHitTick = 1234;
        unit.squad = 3;
        // The running order is written straight into the fields, and a second one waits in the
        // queue. The record tests run no tick after this, so neither is carried out and the
        // combination need not make sense in a battle.
        unit.order = ORDER_ATTACK_UNIT;
        unit.orderTarget = unitHandle(enemy_);
        (void)unit.queueOrder(ORDER_GOIN, 0, unitHandle(friend_).value);
    }

    // Takes a new cell on each call and starts the unit at the full health of its description. The
    // world keeps the unit; callers hold only a reference.
    Unit& make(const char* descName, uint32_t owner = gw::US, int32_t direction = 5) {
        return makeUnit(unitDesc(descName), owner, nextCell(), direction, unitDesc(descName).health);
    }

    // Serves the rifleman, the medic and the sapper, which share one class. The cast to a
    // reference throws when the description makes something else.
    SoldierUnit& busySoldier(const char* descName) {
        auto& soldier = dynamic_cast<SoldierUnit&>(make(descName));
        // Has to come first: the target and the goal below use enemy_, which is null until
        // makeBusy() has run.
        makeBusy(soldier);
        soldier.facing = 6;
        soldier.posture = POSTURE_LYING;
        soldier.wantedPosture = POSTURE_STANDING;
        // Four different bytes, so a byte that is lost or exchanged on the way in changes the
        // second record.
        soldier.orderWork = 0x01020304;
        soldier.animState = SOLDIER_ACTING;
        soldier.animPhase = 17;
        soldier.autoStand = 0;
        soldier.target = enemy_;
        soldier.scanCountdown = 23;
        soldier.fireTimer = FireTimer{.timer = -4, .burst = 2};
        soldier.aiFlags = 1;
        soldier.aiWaits[4] = 55;
        soldier.aiMoveWait = 999;
        soldier.captiveRevealTicks = 40;
        soldier.revealX = 300;
        soldier.revealY = 200;
        soldier.quarter = 2;
        soldier.setGoalUnit(GOAL_KIND_FOLLOW, enemy_);
        (void)soldier.plannedRoute.append(2);
        // 0.375 is 3/8 and has an exact binary form.
        soldier.plannedRoute.progress = 0.375;
        // The return cell exists in the sapper's class alone. Its two values are looked for by
        // position in the layout test below, so changing them here breaks that test.
        if (auto* miner = dynamic_cast<MinerUnit*>(&soldier)) {
            miner->returnCellX = 11;
            miner->returnCellY = 12;
        }
        return soldier;
    }

    // The falling unit carries the soldier it will become as a record inside it, with a
    // description key of its own that must be mapped on loading.
    ParaUnit& busyPara() {
        auto& para = dynamic_cast<ParaUnit&>(make("jumper"));
        makeBusy(para);
        para.soldier.initFromDesc(&unitDesc("rifleman"), kinds_world::fullCrewEntry());
        // Above 32767, so a reader that took it as a signed 16-bit number would turn it negative.
        para.height = 40000;
        para.canopyFrame = 3;
        para.frameDelay = 2;
        para.paraDirection = 5;
        para.swingPhase = 99;
        return para;
    }

    // The gunner is a record inside the emplacement, not a unit on the map. The directions 21 and
    // 7 lie below 32, the value that the damage test expects to be refused.
    MachineUnit& busyNest() {
        auto& nest = dynamic_cast<MachineUnit&>(make("mgnest"));
        makeBusy(nest);
        nest.gunner.initFromDesc(&gunnerDesc(), kinds_world::fullCrewEntry());
        nest.gunner.secondByte = 4;
        nest.flashCountdown = 12;
        nest.direction = 21;
        nest.wantedDirection = 7;
        nest.turnDelay = 3;
        nest.timer = FireTimer{.timer = 8, .burst = 3};
        nest.scanCountdown = 14;
        nest.target = enemy_;
        nest.waitLeader = 6;
        // Negative numbers here and in walkX check that the sign is kept.
        nest.resupplyWalk = -300;
        nest.walkX = -9;
        nest.walkY = 13;
        return nest;
    }

    // The crate has the smallest class part, two bytes. The counter 201 is above 127 and would
    // change if it were read as a signed byte.
    CrateUnit& busyCrate() {
        auto& crate = dynamic_cast<CrateUnit&>(make("supply"));
        makeBusy(crate);
        crate.facing = 3;
        crate.frameCounter = 201;
        return crate;
    }

    // Makes any of the gun types; the fields that only some of them have are set at the end
    // through casts.
    GunUnit& busyGun(GunType type) {
        GunUnit& gun = makeGun(type, gw::US, nextCell(), 7, 2);
        makeBusy(gun);
        // Leaves one crew place filled and one empty, so each gun record holds both cases. The
        // test of empty crew places counts on this and expects a crew of one.
        gun.crew[1].clear();
        gun.flashCountdown = 30;
        gun.barrelDir = 9;
        gun.wantedBarrelDir = 11;
        gun.barrelDelay = 1;
        gun.fireTimer = FireTimer{.timer = 33, .burst = 1};
        gun.deployCounter = 3;
        gun.stepDir = 2;
        gun.prevStepDir = 5;
        // 123.375 has an exact binary form and -0.1 has none; both must come back with the same
        // bits.
        gun.towX = 123.375f;
        gun.towY = -0.1f;
        gun.towWait = 4;
        gun.waitFire = 6;
        gun.carryTimer = 700;
        gun.carryDX = -3;
        gun.carryDY = 4;
        gun.setGoalPoint(GOAL_KIND_POINT, 5, 6);
        // The reference test expects an anti-aircraft gun to have the enemy as its target, and
        // only this branch sets it. So SZENIT has to pass this cast as well as the next one.
        if (auto* atg = dynamic_cast<AtgUnit*>(&gun)) {
            atg->target = enemy_;
            atg->scanCountdown = 19;
            atg->selectedWeapon = GUN_WEAPON_SECOND;
        }
        if (auto* szenit = dynamic_cast<SzenitUnit*>(&gun)) {
            szenit->airScanCountdown = 25;
            szenit->elevation = 2;
        }
        return gun;
    }

    // The common part of the transport makers: it makes the vehicle, sets the common fields and
    // fills the container, and the caller adds the fields of the class. Each passenger adds a
    // 30-byte entry to the record.
    template <class V> V& busyVehicle(const char* descName, int32_t passengers) {
        auto& vehicle =
            makeVehicle<V>(unitDesc(descName), gw::US, nextCell(), 5, unitDesc(descName).health, 1);
        makeBusy(vehicle);
        for (int32_t i = 0; i < passengers; ++i)
            vehicle.container.addRecord(nullptr, &gunnerDesc(), kinds_world::fullCrewEntry(), false);
        // Targets and fire timers go by passenger place, so place 0 is filled only when someone
        // sits there.
        if (passengers > 0) {
            vehicle.container.targets[0] = enemy_;
            vehicle.container.fireTimers[0] = FireTimer{.timer = 5, .burst = 1};
        }
        // The goal, the curve point and the reversing flag belong to the vehicle part, which all
        // vehicle kinds write before their class fields.
        vehicle.setGoalPoint(GOAL_KIND_POINT, 9, 4);
        vehicle.curvePoint = 2;
        vehicle.reversing = 1;
        return vehicle;
    }

    // Two passengers make this the longest container of the table, so the second entry is checked
    // as well as the first.
    FurgUnit& busyVan() {
        auto& van = busyVehicle<FurgUnit>("van", 2);
        van.healCountdown = 7;
        van.waitToZone = 2;
        van.waitTowSearch = 3;
        van.waitRandomMove = 400;
        van.exposed = 0;
        van.ladderTimer = 31;
        return van;
    }

    // No passengers, unlike the van and the jeep, so a vehicle record without passenger entries is
    // covered too.
    GruzUnit& busyLorry() {
        auto& lorry = busyVehicle<GruzUnit>("lorry", 0);
        // The friend and not the enemy: this reference must still resolve in the pass that leaves
        // the enemy out.
        lorry.target = friend_;
        lorry.rescanCountdown = 21;
        lorry.workTimer = -77;
        // One worker in view and one marked as not shown, with offsets of both signs, so an entry
        // that is skipped or read in the wrong order shows.
        lorry.workers[0] = GruzWorker{.x = -20, .y = 14, .sector = 3, .animation = 2, .progress = 130};
        lorry.workers[1] =
            GruzWorker{.x = 16, .y = -8, .sector = 6, .animation = GRUZ_WORKER_NOT_SHOWN, .progress = 9};
        lorry.waitService = 1;
        lorry.waitToZone = 2;
        lorry.waitRandomMove = 3000;
        lorry.noAutoCrater = 0;
        lorry.craterTimer = 45;
        return lorry;
    }

    JeepUnit& busyJeep() {
        auto& jeep = busyVehicle<JeepUnit>("jeep", 1);
        jeep.aiFlags = 1;
        jeep.aiWaitAttack = 8;
        jeep.aiWaitZoneMove = 9;
        jeep.aiWaitRandomMove = 1000;
        // Bits 0 and 2 here and bit 1 in the next mask: no bit is in both, so exchanging the two
        // masks would change the record.
        jeep.firedOutOfRange = 0x5;
        jeep.firedNoSolution = 0x2;
        return jeep;
    }

    // The timers and waits from 60 down to 20 all differ, so two fields read in exchanged order
    // cannot give the same bytes.
    KatyaUnit& busyLorryWithRockets() {
        auto& katya = busyVehicle<KatyaUnit>("katyusha", 0);
        katya.fireTimer = FireTimer{.timer = 60, .burst = 2};
        katya.deployProgress = 120;
        // Folding has been asked for while the launcher still counts as deployed, a state between
        // the two ends that a load must not round to either.
        katya.deployTarget = KATYA_FOLDED;
        katya.deployed = 1;
        katya.aiWaitFire = 50;
        katya.aiWaitZoneMove = 40;
        katya.aiWaitRandomMove = 30;
        katya.flashCountdown = 20;
        return katya;
    }

    // Airfield 2 and parking place 5 are accepted by the loader, while 16 is refused for both in
    // the damage test.
    PlaneUnit& busyPlane() {
        auto& plane = busyVehicle<PlaneUnit>("airplane", 1);
        plane.groundSpeed = 300;
        plane.airfield = 2;
        plane.parking = 5;
        plane.runwayHold = PLANE_RUNWAY_TAKE_OFF;
        plane.turnaround = 1500;
        plane.taxiPhase = PLANE_TAXI_ROLL;
        // A single entry inside the array is set, so reading the masks shifted by one entry would
        // be noticed.
        plane.footprintMasks[12] = 0x01020304;
        plane.aiZoneMoveWait = 77;
        plane.wayBlocked = true;
        return plane;
    }

    // The log as one text for failure messages, so a refused load shows its reason. The lines
    // carry their own line ends.
    std::string logText() const {
        std::string text;
        for (const std::string& line : log_.lines())
            text += line;
        return text;
    }

    // Null until the first makeBusy(). They are not renewed by reloadUnits(), so after a reload
    // units must be looked up by id and no busy unit may be made.
    Unit* enemy_ = nullptr;
    Unit* friend_ = nullptr;
    // Counts the cells handed out by nextCell() and is never set back within a test.
    int32_t cellsUsed_ = 0;
};

// A kind's record: how a busy unit of it is made, the part its family writes after the container, its
// class fields as the format lists them, and the bytes it carries beyond those (state the tick or the
// digest reads that the list leaves out).
struct KindRow {
    const char* name;
    // A function instead of a unit, so a row's unit is made only when the loop reaches it. It gets
    // the fixture as an argument and captures nothing.
    std::function<Unit&(SmallKindsSaveTest&)> make;
    // One of the three sizes at the top: 8 for one-cell units, 76 for guns, 81 for the other
    // vehicles.
    size_t familyPart;
    size_t classFields;
    // Counted apart from the class fields, but it is part of the record. The damage offsets need
    // both: a plane has 125 + 1 = 126 bytes, a rocket lorry 11 + 1 = 12.
    size_t carried;
};

class SmallKindsRecordTest : public SmallKindsSaveTest {
  protected:
    // The sizes are written out and not computed from the classes, so a field added to a record
    // fails here until its row is changed. The sapper adds 4 bytes to the soldier's part, and the
    // guns beyond GAUB add 7 and 14 to theirs.
    std::vector<KindRow> rows() {
        return {
            {"guner", [](SmallKindsSaveTest& t) -> Unit& { return t.busySoldier("rifleman"); }, ONE_CELL_PART,
             SOLDIER_PART, 0},
            {"medic", [](SmallKindsSaveTest& t) -> Unit& { return t.busySoldier("medic"); }, ONE_CELL_PART,
             SOLDIER_PART, 0},
            {"miner", [](SmallKindsSaveTest& t) -> Unit& { return t.busySoldier("sapper"); }, ONE_CELL_PART,
             SOLDIER_PART + 4, 0},
            {"para", [](SmallKindsSaveTest& t) -> Unit& { return t.busyPara(); }, ONE_CELL_PART, 29, 0},
            {"machine", [](SmallKindsSaveTest& t) -> Unit& { return t.busyNest(); }, ONE_CELL_PART, 41, 0},
            {"crate", [](SmallKindsSaveTest& t) -> Unit& { return t.busyCrate(); }, ONE_CELL_PART, 2, 0},
            {"gaub", [](SmallKindsSaveTest& t) -> Unit& { return t.busyGun(GunType::GAUB); },
             GUN_VEHICLE_PART, GUN_PART, 0},
            {"atg", [](SmallKindsSaveTest& t) -> Unit& { return t.busyGun(GunType::ATG2); }, GUN_VEHICLE_PART,
             GUN_PART + 7, 0},
            {"szenit", [](SmallKindsSaveTest& t) -> Unit& { return t.busyGun(GunType::SZENIT); },
             GUN_VEHICLE_PART, GUN_PART + 14, 0},
            {"furg", [](SmallKindsSaveTest& t) -> Unit& { return t.busyVan(); }, VEHICLE_PART, 10, 4},
            {"gruz", [](SmallKindsSaveTest& t) -> Unit& { return t.busyLorry(); }, VEHICLE_PART, 29, 4},
            {"jeep", [](SmallKindsSaveTest& t) -> Unit& { return t.busyJeep(); }, VEHICLE_PART, 5, 2},
            {"katya", [](SmallKindsSaveTest& t) -> Unit& { return t.busyLorryWithRockets(); }, VEHICLE_PART,
             11, 1},
            {"plane", [](SmallKindsSaveTest& t) -> Unit& { return t.busyPlane(); }, VEHICLE_PART, 125, 1},
        };
    }
};

// The two checks complete each other. Equal bytes show that what was written is also read back; a
// field that is neither written nor read would pass that check, and only the size can reveal it.
TEST_F(SmallKindsRecordTest, EachKindWritesReadsAndWritesTheSameBytesAtItsSize) {
    for (const KindRow& row : rows()) {
        SCOPED_TRACE(row.name);
        Unit& unit = row.make(*this);
        const Bytes first = written([&](SaveOut& out) { return unit.save(out); });
        // For example, a van with one crew record and two passengers: 101 + (23 + 21 + 2 * 30) +
        // 81 + 10 + 4 = 300 bytes.
        EXPECT_EQ(first.size(), COMMON_BLOCK + record_round_trip::containerBytes(unit.container) +
                                    row.familyPart + row.classFields + row.carried);
        // References resolve to the same living units that the original names, so the second
        // record holds the same keys as the first.
        std::unique_ptr<Unit> loaded = reloaded(unit, first);
        EXPECT_EQ(written([&](SaveOut& out) { return loaded->save(out); }), first);
    }
}

// Each soldier is made inside the writing call, on a new cell. The sizes can be compared because
// the same function makes all three.
TEST_F(SmallKindsRecordTest, AMedicWritesTheRiflemansLayoutAndAMinerFourBytesMore) {
    const Bytes guner = written([&](SaveOut& out) { return busySoldier("rifleman").save(out); });
    const Bytes medic = written([&](SaveOut& out) { return busySoldier("medic").save(out); });
    const Bytes miner = written([&](SaveOut& out) { return busySoldier("sapper").save(out); });
    EXPECT_EQ(medic.size(), guner.size());
    EXPECT_EQ(miner.size(), guner.size() + 4);
    // The miner's return cell closes its record.
    EXPECT_EQ(loadU16LE(&miner[miner.size() - 4]), 11u);
    // The record ends with two 16-bit numbers, lowest byte first: x is four bytes before the end
    // and y two bytes before it.
    EXPECT_EQ(loadU16LE(&miner[miner.size() - 2]), 12u);
}

// Checks where saved keys lead, once with all units and the plane at hand and once with the enemy
// and the plane left out. A key without an entry becomes a null pointer and does not make
// relocate() fail.
TEST_F(SmallKindsSaveTest, TheRecordsMapTheirReferencesByKind) {
    SoldierUnit& soldier = busySoldier("rifleman");
    MachineUnit& nest = busyNest();
    auto& szenit = static_cast<SzenitUnit&>(busyGun(GunType::SZENIT));
    GruzUnit& lorry = busyLorry();
    Avia plane;
    plane.planeId = 0; // plane id 0 exists: its key is 1
    szenit.airTarget = &plane;
    // The originals are never changed, so the second pass starts from the same state as the first
    // and differs in the tables alone.
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "the references loaded" : "the references not loaded");
        // The enemy still stands in the world; only its entry in the table is left out.
        const Unit* missing = loaded ? nullptr : enemy_;
        Avia* planeLoaded = loaded ? &plane : nullptr;
        const auto reread = [&](Unit& unit) {
            return reloaded(unit, written([&](SaveOut& out) { return unit.save(out); }), missing,
                            planeLoaded);
        };
        Unit* target = loaded ? enemy_ : nullptr;
        std::unique_ptr<Unit> s = reread(soldier);
        EXPECT_EQ(static_cast<SoldierUnit&>(*s).target, target);
        // The goal holds a unit reference of its own, which must be mapped like the target.
        EXPECT_EQ(static_cast<SoldierUnit&>(*s).goal.unit(), target);
        // The friend is entered in both passes: one missing unit must not empty the other
        // references of the same record.
        EXPECT_EQ(s->aiUnit, friend_);
        std::unique_ptr<Unit> n = reread(nest);
        EXPECT_EQ(static_cast<MachineUnit&>(*n).target, target);
        EXPECT_EQ(static_cast<MachineUnit&>(*n).attacker, target);
        std::unique_ptr<Unit> g = reread(szenit);
        EXPECT_EQ(static_cast<SzenitUnit&>(*g).target, target);
        EXPECT_EQ(static_cast<SzenitUnit&>(*g).airTarget, planeLoaded);
        // This gun was never hitched, so no tower may appear from the load.
        EXPECT_EQ(static_cast<SzenitUnit&>(*g).tower, nullptr);
        std::unique_ptr<Unit> l = reread(lorry);
        EXPECT_EQ(static_cast<GruzUnit&>(*l).target, friend_);
    }
}

// A place without a soldier has to come back empty, with the marker and the missing description
// agreeing, and must not be taken for an unknown description.
TEST_F(SmallKindsSaveTest, AnEmptyCrewPlaceStaysEmptyAndTheGunnerlessNestHasNoGunner) {
    GunUnit& gun = busyGun(GunType::ATG);
    MachineUnit& nest = busyNest();
    nest.gunner.clear();
    // Makes sure that clearing the record really set the marker; otherwise the check after the
    // load would prove nothing.
    ASSERT_EQ(nest.gunner.marker, GUN_CREW_PLACE_EMPTY);
    std::unique_ptr<Unit> loadedGun = reloaded(gun, written([&](SaveOut& out) { return gun.save(out); }));
    const auto& g = static_cast<GunUnit&>(*loadedGun);
    EXPECT_EQ(g.crew[0], gun.crew[0]);
    EXPECT_EQ(g.crew[1].desc, nullptr);
    EXPECT_EQ(g.crew[1].marker, GUN_CREW_PLACE_EMPTY);
    // busyGun() emptied one of the two places, so the count is taken from the markers and not from
    // the number of places.
    EXPECT_EQ(g.crewCount(), 1);
    std::unique_ptr<Unit> loadedNest = reloaded(nest, written([&](SaveOut& out) { return nest.save(out); }));
    const auto& m = static_cast<MachineUnit&>(*loadedNest);
    EXPECT_FALSE(m.hasGunner());
    EXPECT_EQ(m.gunner.marker, GUN_CREW_PLACE_EMPTY);
}

// The tow position must pass through the record bit for bit, without rounding or conversion.
TEST_F(SmallKindsSaveTest, AGunsTowPositionKeepsItsFloatBits) {
    GunUnit& gun = busyGun(GunType::GAUB);
    gun.towX = -0.0f;
    gun.towY = 1.0e-40f; // a denormal
    std::unique_ptr<Unit> loaded = reloaded(gun, written([&](SaveOut& out) { return gun.save(out); }));
    const auto& g = static_cast<GunUnit&>(*loaded);
    // Compared as bits because -0.0f == 0.0f holds for floats, so a lost sign would go unnoticed.
    // The other value is far below the smallest normal float, about 1.18e-38, and would become 0
    // where denormals are flushed.
    EXPECT_EQ(std::bit_cast<uint32_t>(g.towX), std::bit_cast<uint32_t>(gun.towX));
    EXPECT_EQ(std::bit_cast<uint32_t>(g.towY), std::bit_cast<uint32_t>(gun.towY));
}

// A damaged record: the byte at an offset counted back from the record's end (or forward from its
// class part) set to a value, and the refusal logged.
struct RecordDamage {
    const char* name;
    // Chooses the maker in the test's chain of comparisons. A name that matches none of them gets
    // a plane, so a new kind needs its own branch there.
    const char* kind;
    size_t fromEnd; // the byte this far before the end of the record
    // 0xEE does double duty: it makes the test overwrite four bytes instead of one, so it cannot
    // serve as a plain byte value.
    uint8_t value;
    // Must match the logged reason word for word, since the whole line is compared.
    const char* fault;
};

// Each row damages one field of an otherwise good record. All of these faults are found while the
// record is read, so relocation is never reached.
TEST_F(SmallKindsSaveTest, DamagedRecordsAreRefusedAndLogged) {
    // Offsets are written as part size minus field offset. The barrel direction is byte 51 of the
    // gun's 74, so it lies 74 - 51 = 23 bytes before the end. An offset equal to the whole part,
    // such as GUN_PART or 29, points at its first byte, where a description key starts.
    const RecordDamage damages[] = {
        {"soldier facing", "guner", SOLDIER_PART - 61, 8, "a soldier's facing"},
        {"paratrooper direction", "para", 2, 9, "a paratrooper's direction"},
        {"emplacement direction", "machine", 41 - 24, 32, "an emplacement's direction"},
        {"gun barrel direction", "gaub", GUN_PART - 51, 40, "a gun's barrel direction"},
        {"gun step direction", "gaub", GUN_PART - 58, 9, "a gun's step direction"},
        {"anti-aircraft elevation", "szenit", 1, 5, "an anti-aircraft gun's elevation"},
        {"rocket lorry deployment step", "katya", 12 - 4, 7, "a rocket lorry's deployment step"},
        {"plane unit's airfield", "plane", 126 - 4, 16, "a plane unit's airfield"},
        {"plane unit's parking place", "plane", 126 - 8, 16, "a plane unit's parking place"},
        {"the crew place's description", "gaub", GUN_PART, 0xEE,
         "a stored soldier names an unknown description"},
        {"the falling soldier's description", "para", 29, 0xEE,
         "a stored soldier names an unknown description"},
    };
    // A new unit is made for each row, so a damage never meets the remains of an earlier one.
    for (const RecordDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Unit* unit = nullptr;
        const std::string kind = damage.kind;
        if (kind == "guner")
            unit = &busySoldier("rifleman");
        else if (kind == "para")
            unit = &busyPara();
        else if (kind == "machine")
            unit = &busyNest();
        else if (kind == "gaub")
            unit = &busyGun(GunType::GAUB);
        else if (kind == "szenit")
            unit = &busyGun(GunType::SZENIT);
        else if (kind == "katya")
            unit = &busyLorryWithRockets();
        else
            unit = &busyPlane();
        Bytes bytes = written([&](SaveOut& out) { return unit->save(out); });
        // The description keys are four bytes: each of them set names no description.
        const size_t at = bytes.size() - damage.fromEnd;
        // For a description key this single byte is overwritten again just below, together with
        // the three after it.
        bytes[at] = damage.value;
        if (damage.value == 0xEE)
            storeU32LE(&bytes[at], 0xEEEEEEEEu);
        // The description table must be complete here, or an intact key would be refused first and
        // the log would give the wrong reason.
        fillRelocators();
        // Cleared last before the load, because the comparison wants exactly one refusal line.
        log_.clear();
        std::unique_ptr<Unit> fresh = record_round_trip::unitForRecord(*unit->desc);
        EXPECT_FALSE(record_round_trip::readInto(*fresh, bytes));
        EXPECT_EQ(log_.linesStartingWith("SAVER: savegame refused in section units: "),
                  std::vector<std::string>{std::string("SAVER: savegame refused in section units: ") +
                                           damage.fault + "\n"});
    }
}

// The units section of the battle written, the registry emptied, the section read and relocated: the
// units come back under their ids, on the map cells and grid the battle left, as the map state
// section would restore them.
class SmallKindsBattleTest : public SmallKindsSaveTest {
  protected:
    // The generators' states go with the section (a load sets them once it is read: the units made
    // while loading draw from them), and so does the unit tick, which the clock section restores.
    [[nodiscard]] bool reloadUnits() {
        // Everything is written before the registry is emptied. If writing fails, the world is
        // left as it was.
        MemoryStream stream;
        SaveOut out(stream);
        if (!saveUnits(out) || !saveRandomStates(out))
            return false;
        const uint32_t unitTick = g_unitTick;
        Bytes bytes = stream.take();
        // From here on, references to units taken before the call are no longer valid. Tests note
        // the ids first and look the units up again afterwards.
        resetUnitRegistry();
        freeMarchGroups();
        fillRelocators();
        // The registry is empty at this point and the units section enters its units itself as it
        // loads them, so the table just made is given up.
        saveRelocators().units.free();
        MemoryStream back(std::move(bytes));
        SaveIn in(back, SAVE_VERSION);
        // The sections are read in the order they were written. Relocation comes last, because a
        // unit may refer to another that stands later in the section. The first failure stops the
        // chain.
        const bool loaded = loadUnits(in) && loadRandomStates(in) && relocateUnits();
        setLoadedRandomStates();
        g_unitTick = unitTick;
        // Done on failure as well, so no table outlives the reload.
        saveRelocators().freeAll();
        return loaded;
    }
};

// Two towers of different classes are used because each keeps its gun in a field of its own, towed
// in the van and towedUnit in the carrier.
TEST_F(SmallKindsBattleTest, AHitchedGunAndItsTowerAreLinkedBothWaysAfterTheLoad) {
    auto& van =
        makeVehicle<FurgUnit>(unitDesc("van"), gw::US, TextMap::at(4, 4), 0, unitDesc("van").health, 1);
    GunUnit& vanGun = makeGun(GunType::ATG, gw::US, TextMap::at(3, 4), 0, 2);
    auto& carrier =
        makeVehicle<ApcUnit>(unitDesc("apc"), gw::US, TextMap::at(14, 9), 0, unitDesc("apc").health, 2);
    GunUnit& carrierGun = makeGun(GunType::GAUB, gw::US, TextMap::at(13, 9), 0, 2);
    attachTowedGun(van, vanGun);
    attachTowedGun(carrier, carrierGun);
    ASSERT_EQ(vanGun.tower, &van);
    ASSERT_EQ(carrierGun.tower, &carrier);
    // The ids are copied now, since the units behind these references do not survive the reload.
    const uint16_t ids[4] = {van.id, vanGun.id, carrier.id, carrierGun.id};
    const std::vector<std::string> before = worldDigestLines();

    // The digest must be the same before any tick is run; only then does the drive below say
    // something about the loaded links.
    ASSERT_TRUE(reloadUnits()) << logText();
    EXPECT_EQ(worldDigestLines(), before);
    auto* loadedVan = dynamic_cast<FurgUnit*>(unitById(ids[0]));
    auto* loadedVanGun = dynamic_cast<GunUnit*>(unitById(ids[1]));
    auto* loadedCarrier = dynamic_cast<ApcUnit*>(unitById(ids[2]));
    auto* loadedCarrierGun = dynamic_cast<GunUnit*>(unitById(ids[3]));
    // A unit that is missing and one of the wrong class both give a null pointer, so this single
    // check covers both cases.
    ASSERT_TRUE(loadedVan && loadedVanGun && loadedCarrier && loadedCarrierGun);
    EXPECT_EQ(loadedVan->towed, loadedVanGun);
    EXPECT_EQ(loadedVanGun->tower, loadedVan);
    EXPECT_EQ(loadedCarrier->towedUnit, loadedCarrierGun);
    EXPECT_EQ(loadedCarrierGun->tower, loadedCarrier);

    // The van drives off with its gun behind it.
    loadedVan->setGoalPoint(GOAL_KIND_POINT, TextMap::at(20, 4).x, TextMap::at(20, 4).y);
    // The goal and the moving flag are set directly, without going through an order.
    loadedVan->state |= UNIT_MOVING;
    const int32_t gunStartX = loadedVanGun->pixelX();
    runTicks(200);
    // A cell is 32 pixels wide. The van started in cell 4, so it must have passed the left edge of
    // cell 6.
    EXPECT_GT(loadedVan->pixelX(), TextMap::at(6, 4).x * 32);
    EXPECT_GT(loadedVanGun->pixelX(), gunStartX);
    // The drive goes towards greater x, so a gun that follows has the smaller x of the two.
    EXPECT_LT(loadedVanGun->pixelX(), loadedVan->pixelX());
    EXPECT_EQ(loadedVanGun->tower, loadedVan);
}

// The link has to agree on both sides. Here two guns name the van, but the van tows only the
// first, and the whole load must fail; a wrong tower is not just set to null.
TEST_F(SmallKindsBattleTest, ATowerThatDoesNotTowTheGunIsRefused) {
    auto& van =
        makeVehicle<FurgUnit>(unitDesc("van"), gw::US, TextMap::at(4, 4), 0, unitDesc("van").health, 1);
    GunUnit& gun = makeGun(GunType::ATG, gw::US, TextMap::at(3, 4), 0, 2);
    GunUnit& other = makeGun(GunType::ATG, gw::US, TextMap::at(10, 4), 0, 2);
    attachTowedGun(van, gun);
    // A damaged battle: a second gun names the van as its tower.
    other.tower = &van;
    log_.clear();
    EXPECT_FALSE(reloadUnits());
    // One refusal is expected, and its prefix names no section, unlike the refusals of single
    // records above.
    EXPECT_EQ(log_.linesStartingWith("SAVER: savegame refused: ").size(), 1u) << logText();
}

// Loads a paratrooper while he is falling and lets him land afterwards, to show that the soldier
// record inside him survives both steps.
TEST_F(SmallKindsBattleTest, AParatrooperInMidAirLandsAsTheSameSoldier) {
    ParaUnit& para = busyPara();
    // Lower than the height busyPara() sets, to shorten the fall. The references and orders it
    // gave him are removed as well, so that nothing but the fall is left to do.
    para.height = 3000;
    para.attacker = nullptr;
    para.aiUnit = nullptr;
    para.clearOrders();
    para.order = ORDER_STOP;
    // A copy, because the paratrooper himself is gone after the reload.
    const SoldierRecord soldier = para.soldier;
    ASSERT_NE(soldier.desc, nullptr);
    const uint16_t paraId = para.id;
    const int32_t x = para.pixelX();
    const int32_t y = para.pixelY();

    ASSERT_TRUE(reloadUnits()) << logText();
    auto* loaded = dynamic_cast<ParaUnit*>(unitById(paraId));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->soldier, soldier);
    // He must still be in the air, or the landing would not be the work of the loaded unit.
    EXPECT_GT(loaded->height, 0u);

    Unit* landed = nullptr;
    // The limit of 2000 ticks makes a paratrooper who never lands fail the test and not hang it.
    for (int32_t tick = 0; tick < 2000 && landed == nullptr; ++tick) {
        runTicks(1);
        // The search goes by description and cell. The other two soldiers stand in column 27, far
        // from the landing cell, and cannot be taken for him.
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (unit->desc == soldier.desc && unit->pixelX() / 32 == x / 32 && unit->pixelY() / 32 == y / 32)
                landed = unit;
    }
    ASSERT_NE(landed, nullptr) << "the paratrooper never landed";
    // The id alone is not enough: it could belong to another unit by now, so the check asks
    // whether a paratrooper still holds it.
    const Unit* stillThere = unitById(paraId);
    EXPECT_FALSE(stillThere != nullptr && stillThere->desc == &unitDesc("jumper")) << "the paratrooper stays";
    EXPECT_EQ(landed->health, soldier.health);
    EXPECT_EQ(landed->experience, soldier.skill);
    EXPECT_EQ(landed->owner, gw::US);
}

// The launcher is saved while it rises, and must go on from the level reached, neither folded
// again nor finished at once.
TEST_F(SmallKindsBattleTest, AHalfDeployedRocketLorryResumesFromItsLevel) {
    auto& katya = makeVehicle<KatyaUnit>(unitDesc("katyusha"), gw::US, TextMap::at(8, 8), 0,
                                         unitDesc("katyusha").health, 1);
    katya.deployTarget = KATYA_DEPLOYED_FULLY;
    // Ends at the wanted level or after 400 ticks. The two checks that follow make sure it stopped
    // strictly between folded and fully deployed.
    for (int32_t tick = 0; tick < 400 && katya.deployProgress < KATYA_FOLD_BELOW + 10; ++tick)
        runTicks(1);
    ASSERT_GT(katya.deployProgress, KATYA_FOLDED);
    ASSERT_LT(katya.deployProgress, KATYA_DEPLOYED_FULLY) << "the launcher rose at once";
    const uint8_t level = katya.deployProgress;
    const uint16_t id = katya.id;
    const std::vector<std::string> before = worldDigestLines();

    ASSERT_TRUE(reloadUnits()) << logText();
    EXPECT_EQ(worldDigestLines(), before);
    auto* loaded = dynamic_cast<KatyaUnit*>(unitById(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->deployProgress, level);
    EXPECT_EQ(loaded->deployTarget, KATYA_DEPLOYED_FULLY);
    // Limited in the same way, so a launcher that stays at its loaded level fails the check below.
    for (int32_t tick = 0; tick < 400 && loaded->deployProgress < KATYA_DEPLOYED_FULLY; ++tick)
        runTicks(1);
    EXPECT_EQ(loaded->deployProgress, KATYA_DEPLOYED_FULLY);
    EXPECT_EQ(loaded->deployed, 1);
}

} // namespace

namespace {

// Every kind of these records on the field at once, walking, falling, deploying and driving: after
// the units section is written and read back, the world is the same to the last field the digest
// holds, and it plays on.
TEST_F(SmallKindsBattleTest, AFieldOfEveryKindReloadedMidwayIsTheSameWorld) {
    // The three walkers start in column 2 on different rows and later get the same destination, so
    // their routes meet.
    Unit& rifleman =
        makeUnit(unitDesc("rifleman"), gw::US, TextMap::at(2, 2), 0, unitDesc("rifleman").health);
    Unit& medic = makeUnit(unitDesc("medic"), gw::US, TextMap::at(2, 4), 0, unitDesc("medic").health);
    Unit& sapper = makeUnit(unitDesc("sapper"), gw::US, TextMap::at(2, 6), 0, unitDesc("sapper").health);
    ParaUnit& para = busyPara();
    // The busy state is taken off again, because ticks are run in this test and the paratrooper
    // would otherwise act on it.
    para.attacker = nullptr;
    para.aiUnit = nullptr;
    para.clearOrders();
    para.order = ORDER_STOP;
    para.height = 20000;
    auto& nest = dynamic_cast<MachineUnit&>(
        makeUnit(unitDesc("mgnest"), gw::US, TextMap::at(10, 12), 0, unitDesc("mgnest").health));
    nest.gunner.initFromDesc(&gunnerDesc(), kinds_world::fullCrewEntry());
    makeUnit(unitDesc("supply"), gw::US, TextMap::at(12, 12), 0, unitDesc("supply").health);
    auto& van =
        makeVehicle<FurgUnit>(unitDesc("van"), gw::US, TextMap::at(4, 9), 0, unitDesc("van").health, 1);
    GunUnit& gun = makeGun(GunType::SZENIT, gw::US, TextMap::at(3, 9), 0, 2);
    // The gun is hitched before the van gets its order, so the pair is already moving as one when
    // it is saved.
    attachTowedGun(van, gun);
    makeGun(GunType::GAUB, gw::US, TextMap::at(20, 2), 8, 2);
    auto& jeep =
        makeVehicle<JeepUnit>(unitDesc("jeep"), gw::US, TextMap::at(4, 12), 0, unitDesc("jeep").health, 1);
    auto& lorry =
        makeVehicle<GruzUnit>(unitDesc("lorry"), gw::US, TextMap::at(20, 6), 0, unitDesc("lorry").health, 1);
    auto& katya = makeVehicle<KatyaUnit>(unitDesc("katyusha"), gw::US, TextMap::at(24, 12), 0,
                                         unitDesc("katyusha").health, 1);
    // The launcher starts to rise with the first tick below, so the save can meet it partway.
    katya.deployTarget = KATYA_DEPLOYED_FULLY;
    makeVehicle<PlaneUnit>(unitDesc("airplane"), gw::US, TextMap::at(25, 3), 0, unitDesc("airplane").health,
                           1);
    // They go their ways.
    for (Unit* walker : {&rifleman, &medic, &sapper})
        (void)walker->queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(centreX(TextMap::at(8, 1))),
                                   static_cast<uint16_t>(centreY(TextMap::at(8, 1))), nullptr);
    (void)van.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(centreX(TextMap::at(16, 9))),
                           static_cast<uint16_t>(centreY(TextMap::at(16, 9))), nullptr);
    (void)jeep.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(centreX(TextMap::at(14, 13))),
                            static_cast<uint16_t>(centreY(TextMap::at(14, 13))), nullptr);
    (void)lorry.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(centreX(TextMap::at(26, 8))),
                             static_cast<uint16_t>(centreY(TextMap::at(26, 8))), nullptr);
    // Brings the field into the middle of its movements, with routes begun and timers running.
    runTicks(40);
    // reloadUnits() deals with units, march groups and generators and has no step for shots, so
    // the worlds are compared with none in flight.
    ASSERT_EQ(flyingShots(), nullptr) << "nobody is in reach of anybody";
    // Guards the purpose of the test: if the van had stopped or never started, a moving vehicle
    // would not be covered.
    ASSERT_NE(van.state & UNIT_MOVING, 0) << "the van is on its way";
    const uint16_t vanId = van.id;
    const uint16_t gunId = gun.id;
    const std::vector<std::string> before = worldDigestLines();

    ASSERT_TRUE(reloadUnits()) << logText();
    EXPECT_EQ(worldDigestLines(), before);
    auto* loadedVan = dynamic_cast<FurgUnit*>(unitById(vanId));
    ASSERT_NE(loadedVan, nullptr);
    EXPECT_EQ(loadedVan->towed, unitById(gunId));
    runTicks(200);
    // The gun is looked up again by its id, and after 200 more ticks it must still hang on the
    // loaded van.
    EXPECT_EQ(dynamic_cast<GunUnit*>(unitById(gunId))->tower, loadedVan);
}

} // namespace
