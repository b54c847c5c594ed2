// The world digest sees every kind of state that the battle shares (the generator, every unit class's
// own fields, the planes, shots, mines, map layers, land objects, buildings, players, the pause word,
// the game mode's statistics and the mission logic) and nothing that only the local machine decides.
#include "tools/digest/world_digest.h"

#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/mission_stats.h"
#include "game/kinds/airfield/plane_unit.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/avia.h"
#include "game/kinds/emplacements/crate_unit.h"
#include "game/kinds/emplacements/machine_unit.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/kinds/houses/house_unit.h"
#include "game/kinds/houses/portal_unit.h"
#include "game/kinds/soldiers/para_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/cell_unit.h"
#include "game/units/march_group.h"
#include "game/units/order_pool.h"
#include "game/units/session_values.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_registry_save.h"
#include "game/units/vehicle.h"
#include "game/world/land/land_dom.h"
#include "game/world/land/land_most.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/airfields.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/map/mines.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/players.h"

#include "tests/game/flow/quiet_game.h"
#include "tests/game/units/test_units.h"
#include "tests/game/units/text_map.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

// A description whose units are of one class of the unit core or the kinds.
template <typename UnitClass> class ClassDesc : public UnitDesc {
  public:
    explicit ClassDesc(const char* descName) : UnitDesc(descName) {}
    // The template argument alone decides the class that is built, so every cast in the fixture's
    // constructor depends on the description it passes. planeUnitDesc_ has to yield a PlaneUnit,
    // for example, because the result is cast to PlaneUnit without a runtime check.
    Unit* createUnit() const override { return new UnitClass(); }
};

// A flying plane with no behaviour of its own.
class TestPlane final : public Avia {
  public:
    // The overrides do nothing or return 0, so these calls leave the plane alone and a row of
    // CHANGES sees only the field that it writes itself.
    void clearOrders() override {}
    void queueReturn() override {}
    void pushOrder(uint32_t, int32_t, int32_t, Unit*) override {}
    void dropLastOrder() override {}
    int32_t canDoAction(int32_t, int32_t, int32_t, ActionTarget, bool) override { return 0; }
    int32_t defaultAction(int32_t, int32_t, Unit*, uint32_t) override { return 0; }
};

// A game mode that only keeps the statistics.
class TestGameMode final : public QuietGame {};

// One unit of every class, a plane, a shot in flight, a timed mine, land objects, a house and a
// bridge, a dead unit's image, entry points, mission objects and a game mode, on a small map.
class WorldDigestTest : public UnitCoreTest {
  public:
    // Building the world touches many globals, so the constructor first copies those it will
    // overwrite or the rows will change, and the destructor puts the copies back. A new row that
    // writes another global needs the same treatment, or its change leaks into later tests of the
    // same process.
    WorldDigestTest() : map_({"........", "........", "........", "........", "........", "........"}) {
        savedPlayers_ = std::make_unique<Player[]>(PLAYER_COUNT);
        std::copy(players, players + PLAYER_COUNT, savedPlayers_.get());
        std::copy(sides, sides + SIDE_COUNT, savedSides_);
        savedSession_ = session;
        savedAirfields_ = std::make_unique<Airfields>(g_airfields);
        std::copy(std::begin(g_mapZones), std::end(g_mapZones), savedZones_);
        std::copy(std::begin(g_entryPoints), std::end(g_entryPoints), savedEntryPoints_);
        std::copy(std::begin(g_misObjects), std::end(g_misObjects), savedMisObjects_);
        savedExperienceCap_ = g_experienceCap;
        // Both generators start from a fixed seed, so their rows step from a known value. The rows
        // call the same nextRandom on each, and only the step of syncRandom may show in the
        // digest.
        syncRandom = 1;
        localRandom = 1;
        g_unitTick = 100;

        // The guns and the soldier first: the list is newest first, so they come last and the other
        // lines keep their numbers.
        planeUnit = static_cast<PlaneUnit*>(createUnit(&planeUnitDesc_, 2));
        portal = static_cast<PortalUnit*>(createUnit(&portalDesc_, 3));
        crate = static_cast<CrateUnit*>(createUnit(&crateDesc_, 2));
        nest = static_cast<MachineUnit*>(createUnit(&nestDesc_, 3));
        house = static_cast<HouseUnit*>(createUnit(&houseDesc_, 2));
        van = static_cast<FurgUnit*>(createUnit(&furgDesc_, 2));
        gun = static_cast<AtgUnit*>(createUnit(&atgDesc_, 3));
        szenit = static_cast<SzenitUnit*>(createUnit(&szenitDesc_, 1));
        soldier = static_cast<GunerUnit*>(createUnit(&gunerDesc_, 2));
        miner = static_cast<MinerUnit*>(createUnit(&minerDesc_, 2));
        para = static_cast<ParaUnit*>(createUnit(&paraDesc_, 1));
        root = &make(1);
        vehicle = static_cast<Vehicle*>(createUnit(&vehicleDesc_, 1));
        cellUnit = static_cast<CellUnit*>(createUnit(&cellDesc_, 2));
        tank = static_cast<TankUnit*>(createUnit(&tankDesc_, 1));
        mzenit = static_cast<MzenitUnit*>(createUnit(&mzenitDesc_, 3));
        // The check can follow the casts because static_cast passes a null pointer through as
        // null. Failures in this constructor throw because the ASSERT macros return from the
        // enclosing function, which a constructor does not allow.
        if (vehicle == nullptr || cellUnit == nullptr || tank == nullptr || mzenit == nullptr ||
            soldier == nullptr || miner == nullptr || para == nullptr || gun == nullptr ||
            szenit == nullptr || van == nullptr || house == nullptr || portal == nullptr || nest == nullptr ||
            crate == nullptr || planeUnit == nullptr)
            throw std::runtime_error("no unit");
        // The container is allocated before its first crew record is filled, and the rows on crew
        // and passengers write into this same container, among them crew[0], targets[1],
        // fireTimers[0] and animShots[0].
        tank->container.allocate(tank, 2, 2);
        tank->container.crewCount = 1;
        tank->container.crew[0].desc = &desc_;
        tank->container.crew[0].health = 30;
        tank->container.crew[0].id = 7;
        // The queued move is needed by the row "unit queued argument", which looks up the pool
        // node at the head of the tank's orderQueue and rewrites its argument.
        tank->queueOrderAt(ORDER_MOVE, 6, 6, nullptr);
        group = MarchGroup::create();
        if (group == nullptr)
            throw std::runtime_error("no march group");
        // The vehicle is the group's one holder here, hence a reference count of 1. The row "unit
        // march group" points root at the same group, so the digest has to tell a unit in a group
        // from a unit without one.
        vehicle->marchGroup = group;
        group->references = 1;

        plane.owner = 1;
        plane.x = 100.0f;
        plane.health = 50;
        // The list links the plane that is a member of this fixture and does not get a copy, so
        // the destructor has to unlink it before the member goes away. While it is linked, the
        // planes' rows and the row "plane target distance" count in the digest.
        AviaList::add(plane);

        if (!initShotPools())
            throw std::runtime_error("no shot pool");
        shot = takeShot(nullptr, 3);
        if (shot == nullptr)
            throw std::runtime_error("no shot");
        shot->targetX = 40;

        // The list is emptied first so that this mine is entry 0, the entry whose countdown the
        // row "timed mine countdown" lowers by one.
        mineList.clear();
        EXPECT_TRUE(mineList.add(6, 6, 20));

        // The land objects are set up before the land object, the house that refers to it and the
        // dead unit's image, which is a land object as well.
        if (!mapGrid.objects.init(16))
            throw std::runtime_error("no land objects");
        // With cells of 32 units the point is 6 * 32 + 4 = 196 by 7 * 32 + 4 = 228, which lies in
        // cell 6, 7. The fifth row of such cases, "land object added", places its own object at
        // 200, 200 with another type, so the two do not coincide.
        object = mapGrid.objects.add(6 * 32 + 4, 7 * 32 + 4, 2, 0x11, 0x1);
        if (object == nullptr)
            throw std::runtime_error("no land object");
        House::clearAll();
        // This local index hides the member of the same name until the constructor ends; the
        // member holds the HouseUnit made above, which is what the rows reach as w.house. A
        // negative index means that no record was free. Clearing all houses first leaves this as
        // the only one, and the rows on house stages address record 0.
        const int32_t house = House::allocate(8 * 32, 8 * 32, 0, 0);
        if (house < 0)
            throw std::runtime_error("no house");
        houseRecord(house).setObject(object);
        bridgeLand().clearBridges();
        bridgeLand().bridges[0].type = 0;
        // The row "bridge hit points" sets 10, so the starting value has to be something else. The
        // same rule holds for all the values given below: a row for shared state must find a value
        // that differs from the one it writes.
        bridgeLand().bridges[0].hp = 90;
        // The image goes in at 200, 200, eight units into cell 6, 6. changeImage later expects to
        // find this record, with its land object, at the ring's cursor, so another image added
        // after it would become the one that the image rows change.
        image = LandUnit::add(&gunerDesc_, 6 * 32 + 8, 6 * 32 + 8, 5, 0);
        if (image == nullptr)
            throw std::runtime_error("no dead unit's image");
        // Mission state starts out cleared, so that rows such as "mission countdown" or "group
        // mode" write values that differ from what is there.
        resetMissionScriptState();
        resetMissionGroups();
        MissionStats::clear();
        // The values are chosen against the rows of PART_CHANGES: width goes from 4 to 5 and y1
        // from 1 to 2. Further down, the mission object's y goes from 4 to 5, turnTicks from 4 to
        // 6, and tickMs from 40 to 25, where the last must leave the digest alone.
        g_entryPoints[1] = EntryPoint{.x0 = 1, .y0 = 1, .width = 4, .x1 = 6, .y1 = 1};
        g_misObjects[2] = MisObject{.x = 3, .y = 4};
        session.turnTicks = 4;
        session.tickMs = 40;
        g_experienceCap = UNIT_EXPERIENCE_CAP;

        players[1].kind = PLAYER_HUMAN;
        players[1].side = 1;
        // The rows on kills, losses, score and the local end code write through g_gameMode, so a
        // game mode has to exist for as long as a test of this fixture runs.
        gameMode_ = std::make_unique<TestGameMode>();
    }

    ~WorldDigestTest() override {
        // The teardown runs in the destructor's body, while the members still exist: the units are
        // dropped before the descriptions they point to, and the plane leaves its list before it
        // is destroyed. The registry is reset before the march groups are freed, because the
        // vehicle still points to one.
        gameMode_.reset();
        bridgeLand().clearBridges();
        House::clearAll();
        LandUnit::instance().freeGraphics();
        mapGrid.objects.free();
        mineList.clear();
        freeShotPools();
        AviaList::unlinkAll();
        // Unlinking the planes is followed by resetting the counter and the distance explicitly,
        // since the rows "next plane id" and "plane target distance" set these two to 5.
        AviaList::nextId = 0;
        AviaList::targetDistanceSq = 0.0f;
        resetUnitRegistry();
        freeMarchGroups();
        std::copy(savedPlayers_.get(), savedPlayers_.get() + PLAYER_COUNT, players);
        std::copy(savedSides_, savedSides_ + SIDE_COUNT, sides);
        session = savedSession_;
        g_airfields = *savedAirfields_;
        std::copy(std::begin(savedZones_), std::end(savedZones_), g_mapZones);
        std::copy(std::begin(savedEntryPoints_), std::end(savedEntryPoints_), g_entryPoints);
        std::copy(std::begin(savedMisObjects_), std::end(savedMisObjects_), g_misObjects);
        g_experienceCap = savedExperienceCap_;
        resetMissionScriptState();
        resetMissionGroups();
        MissionStats::clear();
        g_unitTick = 0;
        // The constructor does not touch this flag, but the row "fog frozen" flips it, so it goes
        // back to false here.
        g_visibilityDecayOff = false;
    }

    // As the first member declared, the map is built before the other members and destroyed after
    // them.
    TextMap map_;
    // The name given to a description does not select the class: cellDesc_ and gunerDesc_ are both
    // called "guner", yet one makes a CellUnit and the other a GunerUnit.
    ClassDesc<Vehicle> vehicleDesc_{"jeep"};
    ClassDesc<CellUnit> cellDesc_{"guner"};
    ClassDesc<TankUnit> tankDesc_{"tank"};
    ClassDesc<MzenitUnit> mzenitDesc_{"mzenit"};
    ClassDesc<MinerUnit> minerDesc_{"miner"};
    ClassDesc<ParaUnit> paraDesc_{"para"};
    ClassDesc<GunerUnit> gunerDesc_{"guner"};
    ClassDesc<AtgUnit> atgDesc_{"atg"};
    ClassDesc<SzenitUnit> szenitDesc_{"szenit"};
    ClassDesc<FurgUnit> furgDesc_{"furg"};
    ClassDesc<HouseUnit> houseDesc_{"house"};
    ClassDesc<PortalUnit> portalDesc_{"portal"};
    ClassDesc<MachineUnit> nestDesc_{"machine"};
    ClassDesc<CrateUnit> crateDesc_{"crate"};
    ClassDesc<PlaneUnit> planeUnitDesc_{"plane"};
    std::unique_ptr<Player[]> savedPlayers_;
    Side savedSides_[SIDE_COUNT] = {};
    SessionState savedSession_{};
    std::unique_ptr<Airfields> savedAirfields_;
    MapZone savedZones_[MAP_ZONE_COUNT];
    EntryPoint savedEntryPoints_[ENTRY_POINT_COUNT];
    MisObject savedMisObjects_[MIS_OBJECT_COUNT] = {};
    uint32_t savedExperienceCap_ = 0;
    std::unique_ptr<TestGameMode> gameMode_;

    // These pointers only borrow what the registry, the pools and the map hold, and the destructor
    // clears them there, so nothing here is deleted through them. The plane below is the
    // exception: it is held by value.
    TestUnit* root = nullptr;
    Vehicle* vehicle = nullptr;
    CellUnit* cellUnit = nullptr;
    TankUnit* tank = nullptr;
    MzenitUnit* mzenit = nullptr;
    MinerUnit* miner = nullptr;
    ParaUnit* para = nullptr;
    GunerUnit* soldier = nullptr;
    AtgUnit* gun = nullptr;
    SzenitUnit* szenit = nullptr;
    FurgUnit* van = nullptr;
    HouseUnit* house = nullptr;
    PortalUnit* portal = nullptr;
    MachineUnit* nest = nullptr;
    CrateUnit* crate = nullptr;
    PlaneUnit* planeUnit = nullptr;
    MarchGroup* group = nullptr;
    TestPlane plane;
    Shot* shot = nullptr;
    LandObject* object = nullptr;
    LandObject* image = nullptr;
};

// A change of one field of the world, and whether every peer shares it.
struct Change {
    // The name also becomes the test's name through rowName. GoogleTest wants these unique within
    // a suite, so two rows must not differ in punctuation alone.
    const char* name;
    // The answer belongs to a bit, not to a whole field. In a unit's state word UNIT_HOLD_FIRE and
    // the officer countdown are shared while UNIT_SELECTED and the highlight bits are local; in a
    // plane's flags AVIA_COMMAND_SELECTED is shared and AVIA_SELECTED is not. The digest therefore
    // has to mask such words before it takes them in.
    bool shared;
    // A plain function pointer takes only lambdas without captures, so a row reaches the world
    // through its argument or through globals. The write has to alter the value the fixture left:
    // a shared row that writes the same value fails, but a local row that does so passes without
    // testing anything. An ASSERT that fails in a row leaves only the lambda, and the test body
    // goes on.
    void (*apply)(WorldDigestTest& world);
};

using W = WorldDigestTest;

// Several rows work in pairs that fix a border between shared and local. cellIndex(width - 1,
// height - 1) must count and cellIndex(width, height - 1), one column further right, must not, so
// a layer cannot be digested as a whole array. A house's stage counts and its drawnStage does not;
// the same goes for a bridge's hp and drawnStage. In the same way occupants[3].health counts but
// occupants[3].selectionGroup does not. When a field is added to the game, it gets a row here with
// the right answer.
const Change CHANGES[] = {
    // The generator and the clocks.
    {"syncRandom", true, [](W&) { nextRandom(syncRandom); }},
    {"unit tick", true, [](W&) { ++g_unitTick; }},
    {"session tick count", true, [](W&) { ++session.tickCount; }},
    {"pause word", true, [](W&) { session.pauseFlags |= PAUSE_COMMAND; }},
    // The common record of every unit.
    {"unit owner", true, [](W& w) { w.root->owner = 3; }},
    {"unit cell", true, [](W& w) { w.root->cellX = 1; }},
    {"unit sub-position", true, [](W& w) { w.root->subY = 1; }},
    {"unit health", true, [](W& w) { w.root->health = 1; }},
    {"unit morale", true, [](W& w) { w.root->morale = 1; }},
    {"unit hold fire", true, [](W& w) { w.root->state |= UNIT_HOLD_FIRE; }},
    {"unit officer countdown", true, [](W& w) { w.root->state |= 1u << UNIT_OFFICER_SHIFT; }},
    {"unit order", true, [](W& w) { w.root->order = ORDER_MOVE; }},
    {"unit order point", true, [](W& w) { w.root->orderPoint = packOrderPoint(3, 4); }},
    {"unit order target", true, [](W& w) { w.root->orderTarget = unitHandle(w.vehicle); }},
    {"unit queued order", true, [](W& w) { w.root->queueOrder(ORDER_STOP, 0, 0); }},
    {"unit queued argument", true,
     [](W& w) { g_orderPool.node(w.tank->orderQueue)->argument1 = packOrderPoint(11, 20); }},
    {"unit owner change", true, [](W& w) { ASSERT_TRUE(changeUnitOwner(*w.root, 4)); }},
    {"unit description", true, [](W& w) { w.root->desc = w.vehicle->desc; }},
    {"unit attacker", true, [](W& w) { w.root->attacker = w.tank; }},
    {"unit attacker age", true, [](W& w) { w.root->attackerAge = 9; }},
    {"unit attacker damage", true, [](W& w) { w.root->attackerDamage = 9; }},
    {"unit ticks since hit", true, [](W& w) { w.root->ticksSinceHit = 9; }},
    {"unit seen by", true, [](W& w) { w.root->seenBy = 0x3; }},
    {"unit fog phase", true, [](W& w) { w.root->fogPhase = 40; }},
    {"unit ammunition", true, [](W& w) { w.root->ammo2 = 5; }},
    {"unit experience", true, [](W& w) { w.root->experience = 5; }},
    {"unit mission tag", true, [](W& w) { w.root->missionTag = 5; }},
    {"unit last attacker owner", true, [](W& w) { w.root->lastAttackerOwner = 2; }},
    {"unit last hit tick", true, [](W& w) { w.root->lastHitTick = 77; }},
    {"unit speech timer", true, [](W& w) { w.root->speechTimers[4] = 300; }},
    {"unit march group", true, [](W& w) { w.root->marchGroup = w.group; }},
    {"unit squad", true, [](W& w) { w.root->squad = 2; }},
    {"unit ai flags", true, [](W& w) { w.root->aiFlags = 0x100; }},
    {"unit ai unit", true, [](W& w) { w.root->aiUnit = w.tank; }},
    // The crew and passengers.
    {"crew record health", true, [](W& w) { w.tank->container.crew[0].health = 31; }},
    {"crew record skill", true, [](W& w) { w.tank->container.crew[0].skill = 31; }},
    {"passenger count", true, [](W& w) { w.tank->container.passengerCount = 1; }},
    {"passenger target", true, [](W& w) { w.tank->container.targets[1] = w.root; }},
    {"passenger fire timer", true, [](W& w) { w.tank->container.fireTimers[0].timer = 4; }},
    {"passenger firing picture", true, [](W& w) { w.tank->container.animShots[0] = 4; }},
    {"passenger scan countdown", true, [](W& w) { ++w.tank->container.scanCountdown; }},
    {"container medic", true, [](W& w) { w.tank->container.hasMedic = 1; }},
    // The one-cell units.
    {"cell unit footprint", true, [](W& w) { w.cellUnit->footprint.quarter = 2; }},
    {"cell unit quarter", true, [](W& w) { w.cellUnit->quarter = 3; }},
    {"cell unit mask kind", true, [](W& w) { w.cellUnit->maskKind = 0xF; }},
    {"cell unit goal", true, [](W& w) { w.cellUnit->goal.setPoint(7, 7); }},
    {"cell unit route", true, [](W& w) { ASSERT_TRUE(w.cellUnit->plannedRoute.append(3)); }},
    {"cell unit step flag", true, [](W& w) { w.cellUnit->stepFlags = SOLDIER_STEP_PENDING; }},
    // The vehicles.
    {"vehicle footprint", true, [](W& w) { w.vehicle->footprint.x = 9; }},
    {"vehicle body", true, [](W& w) { w.vehicle->body = 7; }},
    {"vehicle wanted direction", true, [](W& w) { w.vehicle->wanted = 7; }},
    {"vehicle turn delay", true, [](W& w) { w.vehicle->turnDelay = 7; }},
    {"vehicle route", true, [](W& w) { w.vehicle->plannedRoute.blocked = 7; }},
    {"vehicle route progress", true, [](W& w) { w.vehicle->plannedRoute.progress = 0.5; }},
    {"vehicle goal", true, [](W& w) { w.vehicle->goal.setUnit(GOAL_KIND_FOLLOW, w.root); }},
    {"vehicle waypoint", true, [](W& w) { w.vehicle->waypointX = 7; }},
    {"vehicle run-over counter", true, [](W& w) { w.vehicle->runOverCounter = 7; }},
    {"vehicle disabled", true, [](W& w) { w.vehicle->disabled = 1; }},
    {"vehicle curve", true, [](W& w) { w.vehicle->curvePoint = 3; }},
    {"vehicle reversing", true, [](W& w) { w.vehicle->reversing = 1; }},
    // The armour.
    {"armour target 1", true, [](W& w) { w.tank->targets[0] = w.mzenit; }},
    {"armour target 2", true, [](W& w) { w.tank->targets[1] = w.mzenit; }},
    {"armour fire timer", true, [](W& w) { w.tank->fireTimers[1].timer = 12; }},
    {"armour burst", true, [](W& w) { w.tank->fireTimers[0].burst = 2; }},
    {"armour scan countdown", true, [](W& w) { w.tank->scanCountdown = 12; }},
    {"armour turret", true, [](W& w) { w.tank->turretDir = 12; }},
    {"armour wanted turret", true, [](W& w) { w.tank->wantedTurretDir = 12; }},
    {"armour turret delay", true, [](W& w) { w.tank->turretDelay = 12; }},
    {"armour buttoned up", true, [](W& w) { w.tank->buttonedUp = 0; }},
    {"armour muzzle flash", true, [](W& w) { w.tank->flash2 = MUZZLE_FLASH_TICKS; }},
    {"armour ai wait", true, [](W& w) { w.tank->aiWaitRandomMove = 12; }},
    {"armour ai flags", true, [](W& w) { w.tank->GunVehicleUnit::aiFlags = 1; }},
    {"anti-aircraft barrels", true, [](W& w) { w.mzenit->barrelSet = 1; }},
    {"anti-aircraft flash", true, [](W& w) { w.mzenit->flash4 = 3; }},
    // The towed-gun kinds.
    {"gun target", true, [](W& w) { w.szenit->target = w.tank; }},
    {"gun scan countdown", true, [](W& w) { w.szenit->scanCountdown = 9; }},
    {"gun weapon", true, [](W& w) { w.szenit->selectedWeapon = GUN_WEAPON_SECOND; }},
    {"anti-aircraft gun air scan countdown", true, [](W& w) { w.szenit->airScanCountdown = 9; }},
    {"anti-aircraft gun air target", true, [](W& w) { w.szenit->airTarget = &w.plane; }},
    {"anti-aircraft gun elevation", true, [](W& w) { w.szenit->elevation = 2; }},
    // The sapper and the paratrooper.
    {"sapper return cell", true, [](W& w) { w.miner->returnCellY = 9; }},
    {"paratrooper height", true, [](W& w) { w.para->height = 300; }},
    {"paratrooper canopy", true, [](W& w) { w.para->canopyFrame = 2; }},
    {"paratrooper frame delay", true, [](W& w) { w.para->frameDelay = 2; }},
    {"paratrooper direction", true, [](W& w) { w.para->paraDirection = 5; }},
    {"paratrooper soldier", true, [](W& w) { w.para->soldier.ammo2 = 3; }},
    {"paratrooper soldier kind", true, [](W& w) { w.para->soldier.desc = &w.minerDesc_; }},
    // The soldiers.
    {"soldier facing", true, [](W& w) { w.soldier->facing = 5; }},
    {"soldier posture", true, [](W& w) { w.soldier->posture = POSTURE_LYING; }},
    {"soldier wanted posture", true, [](W& w) { w.soldier->wantedPosture = POSTURE_LYING; }},
    {"soldier order work", true, [](W& w) { w.soldier->orderWork = 0x10000; }},
    {"soldier animation", true, [](W& w) { w.soldier->animState = SOLDIER_WALKING; }},
    {"soldier animation phase", true, [](W& w) { w.soldier->animPhase = 12; }},
    {"soldier stance", true, [](W& w) { w.soldier->autoStand = 0; }},
    {"soldier target", true, [](W& w) { w.soldier->target = w.tank; }},
    {"soldier scan countdown", true, [](W& w) { w.soldier->scanCountdown = 12; }},
    {"soldier fire timer", true, [](W& w) { w.soldier->fireTimer.timer = -3; }},
    {"soldier burst", true, [](W& w) { w.soldier->fireTimer.burst = 2; }},
    {"captive reveal time", true, [](W& w) { w.soldier->captiveRevealTicks = 9; }},
    {"captive reveal column", true, [](W& w) { w.soldier->revealX = 9; }},
    {"captive reveal row", true, [](W& w) { w.soldier->revealY = 9; }},
    {"soldier ai flags", true, [](W& w) { w.soldier->SoldierUnit::aiFlags = 1; }},
    {"soldier ai wait", true, [](W& w) { w.soldier->aiWaits[4] = 77; }},
    {"soldier ai move wait", true, [](W& w) { w.soldier->aiMoveWait = 77; }},
    // The towed guns.
    {"gun crew member", true, [](W& w) { w.gun->crew[1].desc = &w.gunerDesc_; }},
    {"gun crew health", true, [](W& w) { w.gun->crew[0].health = 5; }},
    {"gun crew figure", true, [](W& w) { w.gun->crew[0].marker = GUN_CREW_LOADING_0; }},
    {"gun crew figure phase", true, [](W& w) { w.gun->crew[1].secondByte = 9; }},
    {"gun tower", true, [](W& w) { w.gun->tower = w.vehicle; }},
    {"gun muzzle flash", true, [](W& w) { w.gun->flashCountdown = GUN_FLASH_TICKS; }},
    {"gun barrel", true, [](W& w) { w.gun->barrelDir = 5; }},
    {"gun wanted barrel", true, [](W& w) { w.gun->wantedBarrelDir = 5; }},
    {"gun barrel delay", true, [](W& w) { w.gun->barrelDelay = 5; }},
    {"gun fire timer", true, [](W& w) { w.gun->fireTimer.timer = 5; }},
    {"gun burst", true, [](W& w) { w.gun->fireTimer.burst = 1; }},
    {"gun deploy counter", true, [](W& w) { w.gun->deployCounter = 3; }},
    {"gun step", true, [](W& w) { w.gun->stepDir = 2; }},
    {"gun previous step", true, [](W& w) { w.gun->prevStepDir = 2; }},
    {"gun tow position", true, [](W& w) { w.gun->towY = 0.5f; }},
    {"gun tow wait", true, [](W& w) { w.gun->towWait = 1; }},
    {"gun fire wait", true, [](W& w) { w.gun->waitFire = 6; }},
    {"gun ammunition carry", true, [](W& w) { w.gun->carryTimer = 300; }},
    {"gun crate offset", true, [](W& w) { w.gun->carryDY = -4; }},
    // The van.
    {"van towed gun", true, [](W& w) { w.van->towed = w.gun; }},
    {"van heal countdown", true, [](W& w) { w.van->healCountdown = 3; }},
    {"van exposure", true, [](W& w) { w.van->exposed = 0; }},
    {"van return wait", true, [](W& w) { w.van->waitToZone = 1; }},
    {"van tow-search wait", true, [](W& w) { w.van->waitTowSearch = 2; }},
    {"van random-move wait", true, [](W& w) { w.van->waitRandomMove = 300; }},
    {"van ladder timer", true, [](W& w) { w.van->ladderTimer = 5; }},
    // The house: its garrison, the assault and the building's counters.
    {"house occupant", true, [](W& w) { w.house->occupants[3].health = 7; }},
    {"house occupant key group", false, [](W& w) { w.house->occupants[3].selectionGroup = 2; }},
    {"house window flash", true, [](W& w) { w.house->flash[2] = 32; }},
    {"house reload", true, [](W& w) { w.house->reload[5].timer = 9; }},
    {"house burst", true, [](W& w) { w.house->reload[5].burst = 1; }},
    {"house place target", true, [](W& w) { w.house->targets[1] = w.tank; }},
    {"house scan delay", true, [](W& w) { w.house->scanDelay = 12; }},
    {"house number", true, [](W& w) { w.house->houseIndex = 1; }},
    {"house known by", true, [](W& w) { w.house->knownBy = 2; }},
    {"house seen by", true, [](W& w) { w.house->houseSeenBy = 3; }},
    {"house unload countdown", true, [](W& w) { w.house->unloadCountdown = 4; }},
    {"house picked place", true, [](W& w) { w.house->selectedPlace = 2; }},
    {"house move countdown", true, [](W& w) { w.house->moveCountdown = 3; }},
    {"house arrangement", true, [](W& w) { w.house->arrangeMode = HOUSE_ARRANGE_BY_RANGE; }},
    {"house ruined", true, [](W& w) { w.house->ruined = 1; }},
    {"house fighting", true, [](W& w) { w.house->fighting = 1; }},
    {"house fight delay", true, [](W& w) { w.house->fightDelay = 5; }},
    {"house attacker", true, [](W& w) { w.house->attackers[0].ammo1 = 3; }},
    {"house attacker side", true, [](W& w) { w.house->attackerOwner = 1; }},
    {"house fight level", true, [](W& w) { w.house->fightLevel = 2; }},
    {"house assault reference", true, [](W& w) { w.house->savedReference = 8; }},
    {"house assault hold fire", true, [](W& w) { w.house->savedHoldFire = 1; }},
    {"house top level", true, [](W& w) { w.house->topLevel = 3; }},
    // The portal: the journeys and what the places and the attacker slots carry.
    {"portal destination", true, [](W& w) { w.portal->destination[2] = w.portal; }},
    {"portal remaining", true, [](W& w) { w.portal->remaining[3] = 40; }},
    {"portal total", true, [](W& w) { w.portal->total[3] = 61; }},
    {"portal exit x", true, [](W& w) { w.portal->exitPoint[1].x = 12; }},
    {"portal exit y", true, [](W& w) { w.portal->exitPoint[1].y = 9; }},
    {"portal stays inside", true, [](W& w) { w.portal->stayInside[4] = 1; }},
    {"portal transit count", true, [](W& w) { w.portal->transitCount = 2; }},
    {"portal contents", true, [](W& w) { w.portal->contents[0].allocate(nullptr, 1, 2); }},
    {"portal gun crew", true, [](W& w) { w.portal->gunCrew[5][1].health = 4; }},
    {"portal gun crew count", true, [](W& w) { w.portal->gunCrewCount[5] = 2; }},
    {"portal towed gun", true, [](W& w) { w.portal->towedGun[6].ammo1 = 3; }},
    {"portal attacker contents", true, [](W& w) { w.portal->attackerContents[1].allocate(nullptr, 0, 3); }},
    {"portal attacker gun crew", true, [](W& w) { w.portal->attackerGunCrew[2][0].skill = 100; }},
    {"portal attacker gun crew count", true, [](W& w) { w.portal->attackerGunCrewCount[2] = 1; }},
    {"portal attacker towed gun", true, [](W& w) { w.portal->attackerTowedGun[7].morale = 5; }},
    // The emplacement: its gunner, the gun and the walk to a crate; the crate's picture clock.
    {"emplacement gunner", true, [](W& w) { w.nest->gunner.desc = &w.gunerDesc_; }},
    {"emplacement gunner health", true, [](W& w) { w.nest->gunner.health = 6; }},
    {"emplacement gunner animation", true, [](W& w) { w.nest->gunner.marker = 1; }},
    {"emplacement gunner firing phase", true, [](W& w) { w.nest->gunner.secondByte = 9; }},
    {"emplacement muzzle flash", true, [](W& w) { w.nest->flashCountdown = MACHINE_FLASH_TICKS; }},
    {"emplacement gun direction", true, [](W& w) { w.nest->direction = 5; }},
    {"emplacement wanted direction", true, [](W& w) { w.nest->wantedDirection = 5; }},
    {"emplacement turn delay", true, [](W& w) { w.nest->turnDelay = 2; }},
    {"emplacement reload", true, [](W& w) { w.nest->timer.timer = 7; }},
    {"emplacement burst", true, [](W& w) { w.nest->timer.burst = 2; }},
    {"emplacement scan countdown", true, [](W& w) { w.nest->scanCountdown = 11; }},
    {"emplacement target", true, [](W& w) { w.nest->target = w.tank; }},
    {"emplacement walk", true, [](W& w) { w.nest->resupplyWalk = 300; }},
    {"emplacement walk offset", true, [](W& w) { w.nest->walkY = -6; }},
    {"emplacement leader wait", true, [](W& w) { w.nest->waitLeader = 1; }},
    {"crate facing", true, [](W& w) { w.crate->facing = 3; }},
    {"crate picture clock", true, [](W& w) { w.crate->frameCounter = 40; }},
    // The planes in the air.
    {"plane position", true, [](W& w) { w.plane.y = 0.5f; }},
    {"plane flight", true, [](W& w) { w.plane.heading = 1.5f; }},
    {"plane height", true, [](W& w) { w.plane.height = 40.0f; }},
    {"plane speed", true, [](W& w) { w.plane.speed = 2.0f; }},
    {"plane health", true, [](W& w) { w.plane.health = 10; }},
    {"plane home", true, [](W& w) { w.plane.homeX = 2; }},
    {"plane chosen by a command", true, [](W& w) { w.plane.flags |= AVIA_COMMAND_SELECTED; }},
    {"plane id", true, [](W& w) { w.plane.planeId = 9; }},
    {"plane queued order", true,
     [](W& w) { ASSERT_NE(g_orderPool.append(w.plane.orderHead, AVIA_ORDER_FLY, 5, 0), ORDER_NODE_NONE); }},
    {"plane straight flight", true, [](W& w) { w.plane.straightTicks = 3; }},
    {"plane last hit", true, [](W& w) { w.plane.lastHitTick = 3; }},
    {"plane target", true, [](W& w) { w.plane.targetY = 3.0f; }},
    {"plane wanted speed", true, [](W& w) { w.plane.wantedSpeed = 3.0f; }},
    {"plane spin", true, [](W& w) { w.plane.stateBits = 1; }},
    {"plane smoke point", true, [](W& w) { w.plane.smokePoint = 1; }},
    {"plane squad", true, [](W& w) { w.plane.squad = 4; }},
    {"plane crew", true, [](W& w) { w.plane.cargo.allocate(nullptr, 1, 0); }},
    {"plane airfield", true, [](W& w) { w.plane.airfield = 2; }},
    {"plane parking place", true, [](W& w) { w.plane.parking = 2; }},
    {"plane landing phase", true, [](W& w) { w.plane.landingPhase = AVIA_LANDING_FINAL; }},
    {"plane approach side", true, [](W& w) { w.plane.approachSide = 1; }},
    {"plane counted at its airfield", true, [](W& w) { w.plane.countedAtAirfield = 1; }},
    {"plane flight time", true, [](W& w) { w.plane.flightTicks = 1; }},
    {"next plane id", true, [](W&) { AviaList::nextId = 5; }},
    {"plane target distance", true, [](W&) { AviaList::targetDistanceSq = 5.0f; }},
    // Shots, mines and the map.
    {"shot field", true, [](W& w) { w.shot->damage = 40; }},
    {"shot taken", true, [](W&) { ASSERT_NE(takeShot(nullptr, 1), nullptr); }},
    {"timed mine countdown", true, [](W&) { --mineList.entries[0].countdown; }},
    {"timed mine added", true, [](W&) { ASSERT_TRUE(mineList.add(7, 7, 5)); }},
    {"mine laid", true, [](W&) { mapGrid.cellFlags[cellIndex(6, 6)] |= CELL_MINE; }},
    {"mine known", true, [](W&) { mapGrid.cellFlags[cellIndex(6, 6)] |= 2u << CELL_MINE_KNOWN_SHIFT; }},
    {"crater", true, [](W&) { mapGrid.cellMarks[cellIndex(9, 6)] |= 1u; }},
    {"rhomb", true, [](W&) { mapGrid.cellRhombs[cellIndex(9, 6)] += 1; }},
    {"occupancy", true, [](W&) { mapGrid.cellOccupancy[cellIndex(9, 6)] += 1; }},
    {"cell unit chain", true, [](W&) { mapGrid.cellUnits[cellIndex(9, 7)] = 1025; }},
    {"fog of a side", true, [](W&) { mapGrid.cellVisibility[cellIndex(9, 6)] ^= 0x22; }},
    {"fog frozen", true, [](W&) { g_visibilityDecayOff = !g_visibilityDecayOff; }},
    {"building id", true, [](W&) { mapGrid.cellBuildings[cellIndex(9, 6)] = 3; }},
    {"reservation", true, [](W&) { mapGrid.cellReservations[cellIndex(9, 6)] = 1; }},
    {"huge cover", true, [](W&) { mapGrid.cellHugeCover[cellIndex(9, 6)] = 1; }},
    {"obstacle", true, [](W&) { mapGrid.cellObstacles[cellIndex(9, 6)] = 1; }},
    {"last map cell", true, [](W&) { mapGrid.cellFlags[cellIndex(mapInfo.width - 1, mapInfo.height - 1)] ^= 1; }},
    {"land object added", true, [](W&) { ASSERT_NE(mapGrid.objects.add(200, 200, 3, 0, 0), nullptr); }},
    {"land object data", true, [](W& w) { w.object->data = 0x12; }},
    {"land memory of a side", true, [](W& w) { w.object->sides |= 0x4; }},
    {"house stage", true, [](W&) { houseRecord(0).stage = 2; }},
    {"bridge hit points", true, [](W&) { bridgeLand().bridges[0].hp = 10; }},
    // The players, the game mode and the zones.
    {"player kind", true, [](W&) { players[1].kind = PLAYER_LEFT; }},
    {"player side", true, [](W&) { players[2].side = 3; }},
    {"player plane allowance", true, [](W&) { players[1].planeGroups[2].allowed = 3; }},
    {"player damage shift", true, [](W&) { players[1].incomingShift = 1; }},
    {"side enemies", true, [](W&) { sides[1].enemies = 0x1; }},
    {"player enemy mask", true, [](W&) { playerEnemyMask[1] = 0x1; }},
    {"kills", true, [](W&) { ++g_gameMode->kills[2][3]; }},
    {"losses", true, [](W&) { ++g_gameMode->losses[11][7]; }},
    {"score", true, [](W&) { g_gameMode->score[4] += 10; }},
    {"zone census", true, [](W&) { ++g_mapZones[3].stats[2]; }},
    {"airfield parking", true, [](W&) { g_airfields.records[1].parking[0].occupant = 1; }},
    {"march group speed", true, [](W& w) { w.group->speed = 99; }},
    // The plane unit's ground state.
    {"plane unit ground speed", true, [](W& w) { w.planeUnit->groundSpeed = 300; }},
    {"plane unit airfield", true, [](W& w) { w.planeUnit->airfield = 3; }},
    {"plane unit parking place", true, [](W& w) { w.planeUnit->parking = 2; }},
    {"plane unit runway hold", true, [](W& w) { w.planeUnit->runwayHold = PLANE_RUNWAY_TAKE_OFF; }},
    {"plane unit turnaround", true, [](W& w) { w.planeUnit->turnaround = 40; }},
    {"plane unit taxi phase", true, [](W& w) { w.planeUnit->taxiPhase = PLANE_TAXI_ROLL; }},
    {"plane unit footprint", true, [](W& w) { w.planeUnit->footprintMasks[24] = PLANE_CELL_COVERED; }},
    {"plane unit computer wait", true, [](W& w) { w.planeUnit->aiZoneMoveWait = 7; }},
    {"plane unit way blocked", true, [](W& w) { w.planeUnit->wayBlocked = true; }},
    // What only the local machine decides.
    {"selection", false, [](W& w) { w.root->state |= UNIT_SELECTED; }},
    {"drawing mark", false, [](W& w) { w.root->state |= UNIT_HAS_DRAWN_ITEMS; }},
    {"highlight", false, [](W& w) { w.root->state |= UNIT_HIGHLIGHT_MASK; }},
    {"key group", false, [](W& w) { w.root->selectionGroup = 5; }},
    {"crew record key group", false, [](W& w) { w.tank->container.crew[0].selectionGroup = 5; }},
    {"drawn colours", false, [](W& w) { w.root->drawnOwner = 7; }},
    {"vehicle view words", false, [](W& w) { w.vehicle->viewWords[1] = 7; }},
    {"hull figures", false,
     [](W& w) {
         // Four fields share this row, so a failure says that at least one of them reached the
         // digest but not which one.
         w.tank->riderAnims[0].progress = 9;
         w.tank->riderDirs[0] = 9;
         w.tank->animatedRider = 1;
         w.tank->crewIdle = 3;
     }},
    {"hull drawing record", false, [](W& w) { w.tank->hullRecord[0].frameCode = 9; }},
    {"paratrooper swing", false, [](W& w) { w.para->swingPhase = 77; }},
    {"paratrooper soldier key group", false, [](W& w) { w.para->soldier.selectionGroup = 4; }},
    {"van drawing record", false, [](W& w) { w.van->screenRecord.moraleBar = 9; }},
    {"plane unit drawing record", false, [](W& w) { w.planeUnit->screenRecord.packed = 9; }},
    {"gun drawing record", false, [](W& w) { w.gun->screenRecord.crew[0].frameCode = 9; }},
    {"gun crew key group", false, [](W& w) { w.gun->crew[0].selectionGroup = 3; }},
    {"emplacement gunner key group", false, [](W& w) { w.nest->gunner.selectionGroup = 3; }},
    {"soldier drawing record", false, [](W& w) { w.soldier->screenRecord.frameCode = 9; }},
    {"soldier step of the tick", false, [](W& w) { w.soldier->step.quarter = 3; }},
    {"plane selection", false, [](W& w) { w.plane.flags |= AVIA_SELECTED; }},
    {"local generator", false, [](W&) { nextRandom(localRandom); }},
    {"animation heads", false, [](W&) { mapGrid.cellAnimats[cellIndex(6, 6)] = 3; }},
    {"alert timers", false, [](W&) { mapGrid.alertBlockTimers[0] += 5; }},
    {"minimap", false, [](W&) { mapGrid.miniMapPixels[7] = 0xFFFF; }},
    {"house drawn stage", false, [](W&) { houseRecord(0).drawnStage = 3; }},
    {"bridge drawn stage", false, [](W&) { bridgeLand().bridges[0].drawnStage = 3; }},
    {"player colour variant", false, [](W&) { playerColourSlot[1] = 4; }},
    {"local end code", false, [](W&) { g_gameMode->result = 1; }},
    // The speed setting paces the clock only.
    {"tick time", false, [](W&) { session.tickMs = 25; }},
    {"cell outside the map", false,
     [](W&) { mapGrid.cellFlags[cellIndex(mapInfo.width, mapInfo.height - 1)] ^= 1; }},
    // What nothing reads: the old values of a free record of the dead units' images.
    {"free dead unit image record", false,
     [](W& w) {
         // Record 7 gets a description, a place and a direction but a null object, which is what
         // marks it as free. The digest has to look at the object first and ignore the rest of
         // such a record. The counterpart is changeImage, which changes a record whose object is
         // set and expects the digest to follow.
         LandUnit::instance().restoreImage(
             7, UnitImage{.desc = &w.minerDesc_, .object = nullptr, .x = 40, .y = 50, .direction = 3});
     }},
};

// A row's name as a test name: its letters and digits, anything else an underscore.
template <typename Row> std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    // GoogleTest accepts only letters, digits and underscores in a parameter's name. "running
    // script's words" becomes "running_script_s_words", and "anti-aircraft barrels" becomes
    // "anti_aircraft_barrels". Row names stay in plain ASCII, where isalnum can take a char
    // directly.
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

// GoogleTest builds a new fixture for every row, so each change starts from the same fresh world
// and the rows do not add up or depend on their order.
class WorldDigestChangeTest : public WorldDigestTest, public ::testing::WithParamInterface<Change> {};

// The values of the digest's parts, in their order.
std::vector<uint64_t> partValues() {
    // Only the values are kept, so two results are compared by position; the names and their order
    // are checked by PartsNameWhereTheWorldDiffers.
    std::vector<uint64_t> values;
    for (const DigestPart& part : worldDigestParts())
        values.push_back(part.value);
    return values;
}

TEST_P(WorldDigestChangeTest, ChangesTheDigestExactlyWhenShared) {
    const Change& change = GetParam();
    const uint64_t before = worldDigest();
    const std::vector<std::string> linesBefore = worldDigestLines();
    const std::vector<uint64_t> partsBefore = partValues();
    // The second digest is taken after the lines and the parts too, so it would also reveal that
    // building either of those had altered the world. Without this check a difference found after
    // the change could come from the reading itself.
    EXPECT_EQ(worldDigest(), before); // taking a digest changes nothing
    change.apply(*this);
    // The digest, its lines and its parts are three views of one state and have to agree about
    // each row. A field that reached the digest but not the lines would let two machines disagree
    // with nothing to show where, so all three are checked in both directions.
    if (change.shared) {
        EXPECT_NE(worldDigest(), before);
        EXPECT_NE(worldDigestLines(), linesBefore);
        EXPECT_NE(partValues(), partsBefore);
    } else {
        // A failure here means that a value which may differ between machines in the same battle
        // got into the digest, and equal worlds would then be reported as different.
        EXPECT_EQ(worldDigest(), before);
        EXPECT_EQ(worldDigestLines(), linesBefore);
        EXPECT_EQ(partValues(), partsBefore);
    }
}

// A row's full test name is built from the prefix, the suite, the test and rowName, as in
// Fields/WorldDigestChangeTest.ChangesTheDigestExactlyWhenShared/unit_owner. This is the name to
// use in a filter to run one row.
INSTANTIATE_TEST_SUITE_P(Fields, WorldDigestChangeTest, ::testing::ValuesIn(CHANGES), rowName<Change>);

// With no plane in the air the planes' distance scratch is read by nobody and no savegame keeps it: a
// world saved after the last landing must match the one loaded from it.
TEST_F(WorldDigestTest, ThePlanesDistanceScratchCountsOnlyWhileAPlaneFlies) {
    // The fixture's plane leaves the air first. With it still linked the opposite holds: the row
    // "plane target distance" sets the same variable and expects the digest to change.
    AviaList::unlinkAll();
    // Any value other than 0 would do here; the point is that this one and the 0 below give the
    // same digest.
    AviaList::targetDistanceSq = 239440.0f;
    const uint64_t stale = worldDigest();
    AviaList::targetDistanceSq = 0.0f;
    EXPECT_EQ(worldDigest(), stale);
}

// A change of one kind of shared state and the part of the digest that holds it.
struct PartChange {
    const char* name;
    // This one word has to match two things: the name of the DigestPart and the first word of the
    // section's line. A section renamed in only one of those places fails all of its rows.
    const char* part;
    void (*apply)(WorldDigestTest& world);
};

// The record of the dead unit's image that the fixture made, changed by `change`.
void changeImage(void (*change)(UnitImage& image)) {
    const LandUnit& ring = LandUnit::instance();
    // The record is copied, changed and written back in the same place, so the cursor and the
    // other records stay as they were and only the edited field can account for a difference.
    UnitImage changed = ring.image(ring.cursor());
    // A record without an object is free and is left out of the digest, as the last row of CHANGES
    // demands, so a change to it would go unnoticed. For the same reason the change passed in has
    // to leave the object alone.
    ASSERT_NE(changed.object, nullptr);
    change(changed);
    LandUnit::instance().restoreImage(ring.cursor(), changed);
}

// Gives the handle slot of a free id another generation, as a savegame's id table would, with every
// unit registered again under its own id and handle.
void setFreeSlotGeneration(uint16_t id, uint16_t generation) {
    // The id has to be free: the entry written below describes an empty slot, and a live unit
    // under that id would clash with it.
    ASSERT_EQ(unitById(id), nullptr);
    std::vector<Unit*> units;
    std::vector<uint32_t> keys;
    // The units and their handles are gathered in step, so keys[i] is the handle of units[i], and
    // in list order from the head. Both are needed to register every unit again exactly as it was.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        units.push_back(unit);
        keys.push_back(unitHandle(unit).value);
    }
    std::array<uint32_t, UNIT_ID_TABLE_SIZE> entries{};
    saveUnitIdTable(entries);
    // If the slot already had this generation, the row would change nothing and its failure would
    // point at the digest, so that case stops here.
    ASSERT_NE(entries[id], uint32_t{generation} << 16);
    // An entry keeps the generation in its upper 16 bits, and the lower 16 are zero for a free
    // slot. For the row's generation 7 the entry is 7 << 16 = 458752, or 0x70000. The widening to
    // 32 bits comes before the shift.
    entries[id] = uint32_t{generation} << 16;
    // The list is emptied before the registry is rebuilt from the collected units, so that they
    // are linked once and not on top of the old list. A null result means success. The row expects
    // only "unitSlots" to change, so the rebuilt list must also have its old order and handles, or
    // "units" would show up as well.
    unitList = nullptr;
    ASSERT_EQ(restoreUnitRegistry(units, keys, entries), nullptr);
}

// Each row changes one section, and together they also cover entries that the fixture leaves
// unset, such as entry point 15 or mission object 42. Those have to count as well: a digest that
// skipped unused entries would fail here. Units are not covered in this table, because their lines
// begin with an id and not with the name of a part.
const PartChange PART_CHANGES[] = {
    {"entry point segment", "entryPoints", [](W&) { g_entryPoints[1].width = 5; }},
    {"entry point end cell", "entryPoints", [](W&) { g_entryPoints[1].y1 = 2; }},
    {"entry point zone", "entryPoints", [](W&) { g_entryPoints[1].zones[2] = 4; }},
    {"entry point flags owner", "entryPoints", [](W&) { g_entryPoints[0].player = 2; }},
    {"entry point disabled one", "entryPoints", [](W&) { g_entryPoints[15].x0 = 3; }},
    {"mission object set", "missionObjects", [](W&) { g_misObjects[42].x = 7; }},
    {"mission object moved", "missionObjects", [](W&) { g_misObjects[2].y = 5; }},
    {"dead unit image place", "deadUnitImages", [](W&) { changeImage([](UnitImage& i) { i.x += 1; }); }},
    {"dead unit image picture", "deadUnitImages",
     [](W&) { changeImage([](UnitImage& i) { i.direction = 9; }); }},
    {"dead unit image kind", "deadUnitImages",
     [](W&) { changeImage([](UnitImage& i) { i.desc = nullptr; }); }},
    {"dead unit image ring cursor", "deadUnitImages",
     [](W&) { LandUnit::instance().restoreCursor(LandUnit::instance().cursor() + 1); }},
    {"turn length", "turn", [](W&) { session.turnTicks = 6; }},
    {"experience cap", "experienceCap", [](W&) { g_experienceCap = 1000; }},
    {"free handle slot generation", "unitSlots", [](W&) { setFreeSlotGeneration(5, 7); }},
    {"follow-up mission", "missionScripts", [](W&) { g_scriptState.nextMission = 4; }},
    {"running script's words", "missionScripts",
     [](W&) {
         const uint8_t words[8] = {11, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
         // The table needs room for one script before slot 0 can be filled. Each step is asserted,
         // so a refused allocation is reported as such and not as a digest that failed to change.
         ASSERT_TRUE(allocateScriptTable(1));
         ASSERT_TRUE(setMissionScript(0, words, sizeof words));
     }},
    {"mission countdown", "missionScripts", [](W&) { g_scriptState.countdown = 100; }},
    {"script timer period", "missionScripts", [](W&) { g_scriptState.timers[2].period = 25; }},
    {"script variable", "missionScripts", [](W&) { g_scriptState.variables[7] = 3; }},
    {"plane route entry", "missionScripts",
     [](W&) {
         // The count goes up together with the entry, so that entry 0 is part of the route and not
         // a leftover beyond its end.
         g_scriptState.planeRouteCount = 1;
         g_scriptState.planeRoute[0].x = 5;
     }},
    {"group mode", "missionGroups", [](W&) { g_missionGroups[5].mode = 3; }},
    {"group owner", "missionGroups", [](W&) { g_missionGroups[99].owner = 1; }},
    {"group last support call", "missionGroups", [](W&) { g_missionGroups[5].lastSupportTick = 16; }},
    {"group targets", "missionGroups", [](W&) { g_missionGroups[5].targetY = -2; }},
    {"group waypoint", "missionGroups", [](W&) { g_missionGroups[5].addWaypoint(1, 2); }},
    {"group census in a zone", "missionGroups", [](W&) { g_missionGroups[5].mannedInZone[64] = 1; }},
    {"group census of a side", "missionGroups", [](W&) { g_missionGroups[5].supportBySide[2] = 1; }},
    {"owner census", "playerStats", [](W&) { g_playerStats[12].arriving = 1; }},
    {"owner census in a zone", "playerStats", [](W&) { g_playerStats[2].mannedInZone[3] = 1; }},
};

class WorldDigestPartTest : public WorldDigestTest, public ::testing::WithParamInterface<PartChange> {};

// The digest, the section's line and the section's part change; no other part does.
TEST_P(WorldDigestPartTest, ChangesTheDigestInItsOwnPartOnly) {
    const PartChange& change = GetParam();
    const uint64_t before = worldDigest();
    const std::vector<std::string> linesBefore = worldDigestLines();
    const std::vector<DigestPart> partsBefore = worldDigestParts();
    change.apply(*this);
    const std::vector<std::string> lines = worldDigestLines();
    const std::vector<DigestPart> parts = worldDigestParts();
    EXPECT_NE(worldDigest(), before);
    // The sizes are compared with ASSERT because the loop below indexes both lists with one
    // counter. A part that appeared or vanished would otherwise shift the comparison or run past
    // the end of the shorter list.
    ASSERT_EQ(parts.size(), partsBefore.size());
    std::vector<std::string> changedParts;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].value != partsBefore[i].value)
            changedParts.push_back(parts[i].name);
    // The whole list is compared, so two failures are caught at once: an empty list means that the
    // section missed the change, and a second name means that the change spilled into another
    // part.
    EXPECT_EQ(changedParts, std::vector<std::string>{change.part});
    ASSERT_EQ(lines.size(), linesBefore.size());
    std::vector<std::string> changedLines;
    // The first word of a line is its name. For a line without a space, find returns npos and
    // substr then gives the whole line, so such a line is still named.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] != linesBefore[i])
            changedLines.push_back(lines[i].substr(0, lines[i].find(' ')));
    EXPECT_EQ(changedLines, std::vector<std::string>{change.part});
}

// The rows run as their own suite with the prefix Parts, and rowName works for both tables because
// it needs nothing from a row but a member called name.
INSTANTIATE_TEST_SUITE_P(Parts, WorldDigestPartTest, ::testing::ValuesIn(PART_CHANGES), rowName<PartChange>);

// The lines of a failing comparison: the generator's line, one per unit in list order, then one per
// section; a change shows in the line of its own unit or section only.
TEST_F(WorldDigestTest, LinesNameWhereTheWorldDiffers) {
    syncRandom = 12345;
    const std::vector<std::string> lines = worldDigestLines();
    // Indices 0 to 5 are used below, the last of them for root, so at least six lines are required
    // before any is read.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "syncRandom 12345");
    // rfind with position 0 tests whether the line starts with the text. The space after the id
    // matters: without it id 12 would also match a line that starts with 123. The line itself is
    // printed on failure.
    EXPECT_EQ(lines[1].rfind(std::to_string(mzenit->id) + " " + std::to_string(mzenit->owner) + " ", 0), 0u)
        << lines[1];

    // Every call takes its own lines before and after the change, so the changes in this test can
    // pile up in one world. Each line that differs is returned as its first word, a '#' and its
    // index, which checks both who changed and where the line stands.
    const auto changedLines = [&](const std::function<void()>& change) {
        const std::vector<std::string> before = worldDigestLines();
        change();
        const std::vector<std::string> after = worldDigestLines();
        std::vector<std::string> names;
        // A different number of lines would make the comparison by index meaningless, so a text
        // that matches no expectation is returned and the failure explains itself.
        if (after.size() != before.size())
            return std::vector<std::string>{"sizes differ"};
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                names.push_back(after[i].substr(0, after[i].find(' ')) + "#" + std::to_string(i));
        return names;
    };
    // The newest unit is the list's head, the line after the generator's.
    EXPECT_EQ(changedLines([&] { mzenit->turretDir = 3; }),
              std::vector<std::string>{std::to_string(mzenit->id) + "#1"});
    EXPECT_EQ(changedLines([&] { root->health = 3; }),
              std::vector<std::string>{std::to_string(root->id) + "#5"});
    // The index comes from the lines taken at the start of the test. It stays right because the
    // changes made here alter lines but add and remove none. A section that is not found gives
    // "missing" and its name, which no result of changedLines can equal.
    const auto sectionLine = [&](const char* name) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(std::string(name) + " ", 0) == 0)
                return std::string(name) + "#" + std::to_string(i);
        return std::string("missing ") + name;
    };
    EXPECT_EQ(changedLines([] { mapGrid.cellVisibility[cellIndex(6, 6)] = 0x11; }),
              std::vector<std::string>{sectionLine("cellVisibility")});
    EXPECT_EQ(changedLines([&] { shot->step = 1; }), std::vector<std::string>{sectionLine("shots")});
    EXPECT_EQ(changedLines([] { session.pauseFlags = PAUSE_MENU; }),
              std::vector<std::string>{sectionLine("pause")});
    EXPECT_EQ(changedLines([] { g_gameMode->score[0] = 1; }),
              std::vector<std::string>{sectionLine("gameMode")});
}

// The parts: the generator, the units together, then the sections of the lines in their order; a
// change shows in its own part only.
TEST_F(WorldDigestTest, PartsNameWhereTheWorldDiffers) {
    // The lines: the generator's, one per unit, then the sections'.
    const std::vector<std::string> lines = worldDigestLines();
    size_t units = 0;
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        ++units;
    // At least one section line has to follow the units, or the loop below would add no names and
    // the comparison would cover only the first two parts.
    ASSERT_GT(lines.size(), 1 + units);
    // The lines list units one by one while the parts fold them into a single "units" entry, so
    // the expected names put that one word in place of all the unit lines.
    std::vector<std::string> expectedNames = {"syncRandom", "units"};
    for (size_t i = 1 + units; i < lines.size(); ++i)
        expectedNames.push_back(lines[i].substr(0, lines[i].find(' ')));
    std::vector<std::string> names;
    for (const DigestPart& part : worldDigestParts())
        names.push_back(part.name);
    EXPECT_EQ(names, expectedNames);

    const auto changedParts = [](const std::function<void()>& change) {
        const std::vector<DigestPart> before = worldDigestParts();
        change();
        const std::vector<DigestPart> after = worldDigestParts();
        std::vector<std::string> changed;
        // The loop stops at the shorter of the two lists, which keeps the indexing in range even
        // if the number of parts changed.
        for (size_t i = 0; i < after.size() && i < before.size(); ++i)
            if (after[i].value != before[i].value)
                changed.push_back(after[i].name);
        return changed;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(changedParts([] { syncRandom += 1; }), Names{"syncRandom"});
    // The same write to root shows in the lines under root's own id, but in the parts only as
    // "units". To find the unit that differs, the lines are needed.
    EXPECT_EQ(changedParts([&] { root->health = 3; }), Names{"units"});
    EXPECT_EQ(changedParts([] { mapGrid.cellVisibility[cellIndex(6, 6)] = 0x11; }), Names{"cellVisibility"});
    EXPECT_EQ(changedParts([&] { shot->step = 1; }), Names{"shots"});
}

// The same world built twice has the same digest and lines, whatever addresses it got.
using WorldDigestRebuildTest = UnitCoreTest;

TEST_F(WorldDigestRebuildTest, TheSameWorldBuiltTwiceHasTheSameDigest) {
    // The two units refer to each other's addresses: the newer one has an attack order on the
    // older one and names it as its attacker. In the second build these pointers have other
    // values, so the digest has to take references in as something stable. The creation order is
    // part of the world too, since it gives the ids and the order of the list.
    const auto build = [this] {
        TestUnit& older = make(1);
        older.cellX = 12;
        older.health = 80;
        TestUnit& newer = make(1);
        newer.morale = -300;
        newer.queueOrderAt(ORDER_MOVE, 100, 200, nullptr);
        newer.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &older);
        newer.attacker = &older;
    };
    build();
    const uint64_t first = worldDigest();
    const std::vector<std::string> firstLines = worldDigestLines();
    // Units and orders both have to start over: the registry so that ids and handles are given out
    // from the beginning again, and the order pool so that the two queued orders land in a fresh
    // pool as they did the first time.
    resetUnitRegistry();
    ASSERT_TRUE(g_orderPool.init());
    std::unique_ptr<int[]> spacer(new int[1000]); // the new units take other addresses
    build();
    EXPECT_EQ(worldDigest(), first);
    EXPECT_EQ(worldDigestLines(), firstLines);
}

// A unit that changed owner keeps the handle of its first id: the same unit made for that owner at once
// has another handle, which the references to it would hold, so the two worlds differ, in that field
// alone.
TEST_F(WorldDigestRebuildTest, AUnitsHandleIsPartOfTheDigest) {
    // The owner change gives the unit a new id among those of owner 3 but leaves its handle alone.
    // The unit made directly for owner 3 further down gets that same id, so the handle is the one
    // thing that can tell the two worlds apart.
    TestUnit& renumbered = make(2);
    ASSERT_TRUE(changeUnitOwner(renumbered, 3));
    // The id, state and handle are copied out now because the registry is reset below, after which
    // the first unit must not be used any more.
    const uint16_t id = renumbered.id;
    const uint16_t state = renumbered.state;
    const UnitHandle handle = unitHandle(&renumbered);
    const uint64_t before = worldDigest();
    const std::vector<std::string> linesBefore = worldDigestLines();
    resetUnitRegistry();
    ASSERT_TRUE(g_orderPool.init());
    TestUnit& direct = make(3);
    // These two conditions make the comparison mean something: with different ids more than one
    // field would differ, and with equal handles there would be nothing to detect.
    ASSERT_EQ(direct.id, id);
    ASSERT_NE(unitHandle(&direct), handle);
    // The state word is carried over so that bits which the owner change may have set do not count
    // as a second difference.
    direct.state = state;
    EXPECT_NE(worldDigest(), before);
    const std::vector<std::string> lines = worldDigestLines();
    ASSERT_EQ(lines.size(), linesBefore.size());
    std::vector<size_t> differingLines;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] != linesBefore[i])
            differingLines.push_back(i);
    // The unit's own line has to be the only one that differs; another line here would mean that
    // the handle had also leaked into a section.
    ASSERT_EQ(differingLines.size(), 1u);
    // The line is split at white space into fields, so the comparison can say which single field
    // differs. A default-constructed istream_iterator, written as {}, marks the end of the stream.
    std::istringstream now(lines[differingLines[0]]);
    std::istringstream then(linesBefore[differingLines[0]]);
    std::vector<std::string> fieldsNow{std::istream_iterator<std::string>(now), {}};
    std::vector<std::string> fieldsThen{std::istream_iterator<std::string>(then), {}};
    ASSERT_EQ(fieldsNow.size(), fieldsThen.size());
    std::vector<size_t> differing;
    for (size_t i = 0; i < fieldsNow.size(); ++i)
        if (fieldsNow[i] != fieldsThen[i])
            differing.push_back(i);
    ASSERT_EQ(differing.size(), 1u);
    // The field has to hold the handle's value in decimal, the new unit's on one side and the
    // saved one on the other. This proves that the differing field is the handle and not some
    // other value that happened to change.
    EXPECT_EQ(fieldsNow[differing[0]], std::to_string(unitHandle(&direct).value));
    EXPECT_EQ(fieldsThen[differing[0]], std::to_string(handle.value));
}

} // namespace
