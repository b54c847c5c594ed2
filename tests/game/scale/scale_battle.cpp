/*
 * Runs a battle of two armies on the U-shape map and measures where the time of each tick goes.
 * ScaleBattle::open writes and mounts a temporary data folder, starts the engine's services,
 * builds the map and places both armies with their first orders; scaleWorldTick then advances the
 * world and adds the time of each part to g_tickClocks. The jeeps, soldiers and shots defined here
 * supply the behaviour that those ticks drive. The rosters are shared by placement, the jeeps'
 * search for enemies and the counts, so one battle can be open at a time. ScaleBattle::close
 * undoes the services before the objects they point to are destroyed.
 */
#include "tests/game/scale/scale_battle.h"

#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/units/cell_unit.h"
#include "game/units/mission_unit_record.h"
#include "game/units/movement_curves.h"
#include "game/units/order_pool.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/units/vehicle.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/scale/bench_maps.h"
#include "tests/game/units/route_walk.h"
#include "tests/support/two_sides.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/circle_file_writer.h"
#include "tools/desc/curve_file_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

// Sums that grow from tick to tick; the code here only adds to them. Route planning that runs
// inside updateUnits is counted twice, once under jeeps or soldiers and once under units.
TickClocks g_tickClocks;

int64_t nanosSince(ScaleClock::time_point begin) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(ScaleClock::now() - begin).count();
}

namespace {

constexpr int32_t SOLDIER_EVERY = 4; // every fourth unit walks
constexpr int32_t SOLDIER_PACE = 4;  // ticks per cell of a soldier
constexpr int32_t SLOT_SPACING = 2;  // cells between two units of a rank
constexpr int32_t FIRST_COLUMN = 16;
// Mirror of FIRST_COLUMN: on a map of 512 cells the columns run from 16 to 495.
constexpr int32_t LAST_COLUMN = MAP_SIZE - 17;
// On a map of 512 rows the mirror is row 511 - 230 = 281, which leaves 50 rows between the front
// ranks.
constexpr int32_t FRONT_ROW_NEAR = 230; // side 0's front rank; side 1's is its mirror
constexpr int32_t RETARGET_SCAN = 16;   // roster entries an idle jeep looks at per tick
constexpr int32_t SHOT_FLIGHT_STEPS = 4;
constexpr int32_t SIDES = 2;
constexpr int32_t OWNERS_PER_SIDE_MAX = 2;
// The driver and the rifleman aboard, as a mission's crew entry lists them: squad, health, ammo and
// skill in percent, mission tag, morale character.
constexpr uint8_t CREW_ENTRY[MISSION_CREW_ENTRY_SIZE] = {0, 100, 100, 50, 0, MISSION_MORALE_NEUTRAL};

struct ScaleCell {
    int32_t x, y;
};

// Every unit of a side in creation order, for the jeeps that look for a new enemy.
std::vector<UnitHandle> g_roster[SIDES];

class ScaleJeep : public Vehicle {
  public:
    void tick() override {
        Vehicle::tick();
        stepMovement();
        processOrders();
        // A jeep that is no longer alive after its orders must not fire or take a new order.
        if (!isAlive())
            return;
        container.choosePassengerTargets();
        // Under an attack order the order itself fires the passengers.
        if (order != ORDER_ATTACK_UNIT) {
            // Both results are dropped here; they matter to the attack order, not to passengers
            // firing on their own.
            uint8_t outOfReach = 0;
            uint8_t done = 0;
            passengersFire(outOfReach, done);
        }
        // Idle means stopped with nothing queued, so the move and attack orders given at placement
        // run out before the jeep looks for a new enemy.
        if (order == ORDER_STOP && orderQueue == ORDER_NODE_NONE)
            attackNextEnemy();
    }
    void passengersFire(uint8_t& outOfReach, uint8_t& done) override {
        container.firePassengers(outOfReach, done);
    }
    // Times the normal planner without changing its result; failed plans are counted as well.
    bool planRoute(int32_t goalX, int32_t goalY) override {
        const ScaleClock::time_point begin = ScaleClock::now();
        const bool planned = Vehicle::planRoute(goalX, goalY);
        g_tickClocks.jeeps.nanos += nanosSince(begin);
        ++g_tickClocks.jeeps.calls;
        return planned;
    }

    // Kept between ticks so that a search goes on where the last one ended. With 16 entries per
    // tick, a roster of 1000 is covered in 63 ticks.
    size_t rosterCursor = 0;

  private:
    void attackNextEnemy() {
        // Chosen by side and not by owner, so it also holds for players 2 and 3 in a battle of
        // four owners.
        const std::vector<UnitHandle>& enemies = g_roster[players[owner].side == 0 ? 1 : 0];
        // The empty test comes before the body because the modulo there would otherwise divide by
        // zero.
        for (int32_t n = 0; n < RETARGET_SCAN && !enemies.empty(); ++n) {
            // The cursor only grows and wraps through the modulo: 25 in a roster of 10 is entry 5.
            // It has already moved past an enemy that gets picked, so the next search starts
            // behind it.
            Unit* enemy = unitByHandle(enemies[rosterCursor++ % enemies.size()]);
            if (enemy != nullptr && enemy->isAlive()) {
                (void)queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, enemy);
                return;
            }
        }
    }
};

class ScaleJeepDesc : public ArmourDesc {
  public:
    ScaleJeepDesc() : ArmourDesc("jeep") {
        moveSpeed = {300, 0};
        engine = 1; // wheels
        health = 100;
        sight = {8, 0};
        crewNumber = 1;
        stock = 4;
        passCanFire = 1;
        scanDelay = 4;
        // Fill the table first, then change the single entry, or the change would be lost.
        initProtectionTable(protection);
        protection[0][0] = {128, 0}; // half of every bullet goes through
    }
    // Ties the description to ScaleJeep, so its units run the timed planRoute and the search for
    // enemies above.
    Unit* createUnit() const override { return new ScaleJeep(); }
};

class ScaleSoldier : public CellUnit {
  public:
    void tick() override {
        baseTick();
        // Steps on ticks 4, 8, 12 and so on, and reports PATH_MOVING in between. g_pathStatus is a
        // global shared by all units, so each soldier has to set it before its own orders run, or
        // they could see another unit's status.
        g_pathStatus = ++pace % SOLDIER_PACE == 0 ? walkRouteStep(*this, true) : PATH_MOVING;
        processOrders();
    }
    bool startOrder() override { return startCommonOrder(); }
    bool runOrder(UnitOrder current) override { return runCommonOrder(current); }
    // Its orders are the one-cell units' common ones: it moves, but cannot move while attacking (an
    // arrival then sends it on a plain move).
    int32_t canDoAction(int32_t action, int32_t, int32_t, ActionTarget) override {
        return action == ACTION_ATTACK_MOVE ? ACTION_IMPOSSIBLE : ACTION_POSSIBLE;
    }
    // Same timing as the jeep's planRoute, but booked under soldiers.
    bool planRoute(int32_t goalX, int32_t goalY) override {
        const ScaleClock::time_point begin = ScaleClock::now();
        const bool planned = CellUnit::planRoute(goalX, goalY);
        g_tickClocks.soldiers.nanos += nanosSince(begin);
        ++g_tickClocks.soldiers.calls;
        return planned;
    }

    uint32_t pace = 0;
};

class ScaleRiflemanDesc : public UnitDesc {
  public:
    // Keeps the pointer to the weapon, which therefore has to outlive the description. The same
    // description serves the soldiers on foot and the crews of the jeeps.
    explicit ScaleRiflemanDesc(const UnitDescShot* weapon) : UnitDesc("rifleman") {
        // The UDF values are bit numbers; the 64-bit one keeps the shift valid for numbers above
        // 31.
        classFlags |= uint64_t{1} << UDF_WALKER | uint64_t{1} << UDF_SOLDIER | uint64_t{1} << UDF_GUNER;
        health = 50;
        ammo1 = 200;
        sight = {2, 0};
        canBeCrushed = 1;
        canFireFromInside = 1;
        soldierWeapon1 = weapon;
        fireFrameDelay = {8, 0};
        initProtectionTable(protection);
        protection[0][0] = {256, 0}; // every bullet goes through
    }
    Unit* createUnit() const override { return new ScaleSoldier(); }
};

// Each shot flies a few ticks to the unit it was fired at and hits it there.
class ScaleShotFlight : public ShotSteps {
  public:
    // Returns 1 while the shot still waits: a counter of 2 gives 1, 1 and then 0 on the third
    // call.
    int32_t delayStep(Shot& shot) override { return shot.counter-- > 0 ? 1 : 0; }
    // Aims at the place where the target stands when the delay ends, and returns 0 if the target
    // is gone. If the shooter is gone, the shot keeps the owner it already had.
    int32_t endDelay(Shot& shot) override {
        const Unit* target = unitById(shot.targetId);
        if (target == nullptr)
            return 0;
        shot.targetX = static_cast<int16_t>(target->pixelX());
        shot.targetY = static_cast<int16_t>(target->pixelY());
        if (const Unit* shooter = unitById(shot.shooterId))
            shot.owner = static_cast<uint8_t>(shooter->owner);
        shot.step = 0;
        shot.totalSteps = SHOT_FLIGHT_STEPS;
        return 1;
    }
    // With 4 steps it returns 1 three times and 0 on the fourth call.
    int32_t flyStep(Shot& shot) override { return ++shot.step < shot.totalSteps ? 1 : 0; }
    // Looks the target up again, as it may have vanished during the flight. The hit goes to the
    // target by its id, even if it has left the spot aimed at. Hit type 0 is the single one that
    // ScaleBattle::open sets up, and landed also counts shots whose target is gone.
    void impact(Shot& shot) override {
        shot.hitType = 0;
        if (Unit* target = unitById(shot.targetId))
            (void)target->takeHit(shot, false);
        ++g_tickClocks.landed;
    }
};

// Players 2 and 3 join players 0 and 1 on their sides: 0 and 2 on side 0, 1 and 3 on side 1, each
// an enemy of the other side's two and a friend of its own side.
void opposeTwoPairsOfPlayers() {
    for (int32_t p = 0; p < SIDES * OWNERS_PER_SIDE_MAX; ++p) {
        players[p].side = static_cast<uint8_t>(p % SIDES);
        playerSideBit[p] = static_cast<uint8_t>(1u << (p % SIDES));
    }
    // Needs a second loop because the masks compare sides that must all be set by then. Player 0
    // gets friend bits 0 and 2 (mask 5, itself included) and enemy bits 1 and 3 (mask 10).
    for (int32_t p = 0; p < SIDES * OWNERS_PER_SIDE_MAX; ++p) {
        playerFriendMask[p] = playerEnemyMask[p] = 0;
        for (int32_t other = 0; other < SIDES * OWNERS_PER_SIDE_MAX; ++other)
            (players[other].side == players[p].side ? playerFriendMask[p] : playerEnemyMask[p]) |=
                static_cast<uint16_t>(1u << other);
    }
}

// The owner of the unit of a side's slot: the side's own player, or with four owners the side's two
// players in turn.
uint32_t slotOwner(ScaleOwners owners, int32_t side, int32_t slot) {
    // With four owners side 1 alternates between players 1 and 3. The slots that walk are 3, 7, 11
    // and so on, all odd, so the soldiers on foot then belong to players 2 and 3.
    return static_cast<uint32_t>(owners == ScaleOwners::FOUR ? side + SIDES * (slot % OWNERS_PER_SIDE_MAX)
                                                             : side);
}

} // namespace

// On failure nothing is undone here; the caller has to run stopScaleServices, as
// ScaleBattle::close does.
bool startScaleServices() {
    resetUnitRegistry();
    resetSoldierRecordIds(); // as the units' start of a session: the crews' ids do not depend on earlier runs
    // Filling the array runs the steps from first to last, the later ones even if an earlier one
    // failed; the loop below then reports the first failure. The curves and circles need the data
    // folder mounted beforehand.
    const struct {
        const char* what;
        bool done;
    } steps[] = {{"order pool", g_orderPool.init()},
                 {"shot pool", initShotPools()},
                 {"plane list", AviaList::init()},
                 {CURVE_FILE, loadCurves()},
                 {VIS_CIRCLE_FILE, loadVisCircles()}};
    for (const auto& step : steps)
        if (!step.done) {
            std::fprintf(stderr, "scale battle: %s did not load\n", step.what);
            return false;
        }
    // The fixed seed starts the shared random sequence at the same point for every battle.
    syncRandom = START_SEED;
    hostContext = nullptr;
    g_experienceCap = UNIT_EXPERIENCE_CAP;
    opposeFirstTwoPlayers();
    return true;
}

void stopScaleServices() {
    // Goes before the pools are freed, because a unit's order queue refers to nodes of the order
    // pool.
    resetUnitRegistry();
    // The steps object belongs to the battle, so the engine must let go of it before the battle is
    // destroyed.
    setShotSteps(nullptr);
    AviaList::clear();
    freeShotPools();
    g_orderPool.free();
    freeCurves();
    freeVisCircles();
    unmountAll();
    miscTables = MiscTables{};
    // The four owners' battle leaves players 2 and 3 on the sides: every battle starts from the same
    // players.
    for (int32_t p = 0; p < SIDES * OWNERS_PER_SIDE_MAX; ++p) {
        players[p].side = 0;
        playerSideBit[p] = 0;
        playerFriendMask[p] = playerEnemyMask[p] = 0;
    }
}

// Shots are updated before units, so a shot fired in the units' turn gets its first update in the
// next tick. The clock restarts before each part, and other sums two separate stretches.
void scaleWorldTick(uint32_t tick) {
    ScaleClock::time_point begin = ScaleClock::now();
    decayVisibility(tick);
    tickTimedMines();
    g_tickClocks.other += nanosSince(begin);
    begin = ScaleClock::now();
    updateShots();
    g_tickClocks.shots += nanosSince(begin);
    begin = ScaleClock::now();
    MissionScripts::tick();
    g_tickClocks.other += nanosSince(begin);
    begin = ScaleClock::now();
    updateUnits(tick);
    g_tickClocks.units += nanosSince(begin);
    begin = ScaleClock::now();
    AviaList::update();
    g_tickClocks.planes += nanosSince(begin);
}

ScaleFolder::ScaleFolder(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp replaces the six X in place and creates the folder. On failure path_ stays empty,
    // which fill and the destructor both test for.
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

ScaleFolder::~ScaleFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

bool ScaleFolder::fill(bool descriptions) const {
    // The chain stops at the first failure, and the folder is mounted last, once its files are
    // written. The battle passes false for the descriptions because it builds its own in code.
    return !path_.empty() && (!descriptions || writeBasicDescriptions(path_)) &&
           writeCurveFile(path_ + "/" + CURVE_FILE, straightCurves()) &&
           writeCircleFile(path_ + "/" + VIS_CIRCLE_FILE, realCircles()) &&
           mountDirectory((path_ + "/").c_str(), "") != 0;
}

// Owns the descriptions, the weapon and the shot steps that units and engine refer to by pointer,
// so it has to live until the services are stopped.
struct ScaleBattle::Parts {
    Parts() {
        // The defaults come first; the lines below replace some of them.
        rifle.init();
        rifle.shot = &bullet;
        rifle.damage = {10, 0};
        rifle.range = {300, 0};
        rifle.deadzone = {0, 0};
        rifle.delay = {2, 0};
        rifle.reloadTime = {12, 0};
        rifle.ammoSlot = 0;
        rifle.ammoPerShot = 1;
    }

    static bool isOpenCell(int32_t x, int32_t y) {
        const int32_t index = cellIndex(x, y);
        // The margin test comes first, so the grid is not read for cells outside it. The occupancy
        // test keeps two units from sharing a cell.
        return isInsideMargin(x, y) && (mapGrid.cellFlags[index] & CELL_BLOCKED_QUARTERS) == 0 &&
               mapGrid.cellOccupancy[index] == 0;
    }

    Unit* place(int32_t slot, uint32_t owner, int32_t x, int32_t y) {
        const bool walks = slot % SOLDIER_EVERY == SOLDIER_EVERY - 1;
        // The cast gives both branches the common base type; two sibling descriptions have none
        // that the operator would find by itself.
        const UnitDesc& desc = walks ? static_cast<const UnitDesc&>(riflemanDesc) : jeepDesc;
        Unit* unit = createUnit(&desc, owner);
        if (unit == nullptr)
            return nullptr;
        const int32_t inCell = walks ? 7 : 15;
        const int32_t side = players[owner].side;
        unit->initFromRecord({.health = static_cast<uint16_t>(desc.health),
                              .ammo1 = 200,
                              .x = static_cast<uint32_t>(x * CELL_PIXELS + inCell),
                              .y = static_cast<uint32_t>(y * CELL_PIXELS + inCell),
                              .direction = side == 0 ? 8u : 24u});
        unit->putOnMap();
        if (!walks) {
            // The two calls put a driver and a rifleman aboard. They do not enter the roster, so
            // the counts of living and moved units cover jeeps and soldiers on foot only.
            unit->container.addRecord(nullptr, &riflemanDesc, CREW_ENTRY, true);
            unit->container.addRecord(nullptr, &riflemanDesc, CREW_ENTRY, false);
        }
        return unit;
    }

    // Ranks of SLOT_SPACING-spaced slots, side 0 north of the middle, side 1 its mirror south of it;
    // a slot on a wall of the map moves along its rank to the next open cell.
    bool placeArmies(const ScaleSetup& setup) {
        // An odd unit is dropped: 1001 units make 500 per side.
        const int32_t perSide = setup.units / SIDES;
        for (int32_t side = 0; side < SIDES; ++side) {
            int32_t slot = 0;
            for (int32_t rank = 0; slot < perSide; ++rank) {
                // Ranks grow away from the middle: rank 3 is row 224 for side 0 and 511 - 224 =
                // 287 for side 1. The loop ends when a rank leaves the margin.
                const int32_t near = FRONT_ROW_NEAR - rank * SLOT_SPACING;
                const int32_t y = side == 0 ? near : MAP_SIZE - 1 - near;
                if (!isInsideMargin(FIRST_COLUMN, y))
                    break;
                for (int32_t x = FIRST_COLUMN; x <= LAST_COLUMN && slot < perSide; x += SLOT_SPACING) {
                    int32_t free = x;
                    while (free <= LAST_COLUMN && !isOpenCell(free, y))
                        ++free;
                    // The rest of this rank is full or blocked, so the same slot is tried again on
                    // the next rank.
                    if (free > LAST_COLUMN)
                        break;
                    Unit* unit = place(slot, slotOwner(setup.owners, side, slot), free, y);
                    if (unit == nullptr) {
                        std::fprintf(stderr, "scale battle: unit %d of side %d was not made\n", slot, side);
                        return false;
                    }
                    // Roster and slots grow together: entry i of both means the same unit, which
                    // the orders below and moved() rely on.
                    g_roster[side].push_back(unitHandle(unit));
                    slots[side].push_back({free, y});
                    // Continues from the cell really used. If cells 40 to 42 are blocked, the unit
                    // stands at 43 and the next search starts at 45.
                    x = free;
                    ++slot;
                }
            }
            if (slot < perSide) {
                std::fprintf(stderr, "scale battle: only %d of %d units of side %d found room\n", slot,
                             perSide, side);
                return false;
            }
        }
        // Each unit drives to where its opposite number stands, then attacks it.
        for (int32_t side = 0; side < SIDES; ++side)
            for (int32_t i = 0; i < perSide; ++i) {
                // Runs only after both sides are complete, since each unit needs the handle and
                // the cell of its opposite number. The goal is where the enemy was placed, not
                // where it will be by then.
                Unit* unit = unitByHandle(g_roster[side][i]);
                Unit* enemy = unitByHandle(g_roster[1 - side][i]);
                const ScaleCell goal = slots[1 - side][i];
                (void)unit->queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(goal.x * CELL_PIXELS),
                                         static_cast<uint16_t>(goal.y * CELL_PIXELS), nullptr);
                (void)unit->queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, enemy);
            }
        return true;
    }

    Desc bullet{"bullet"};
    UnitDescShot rifle{};
    ScaleShotFlight flight;
    ScaleJeepDesc jeepDesc;
    ScaleRiflemanDesc riflemanDesc{&rifle};
    std::vector<ScaleCell> slots[SIDES]; // where each unit of the rosters was put
    ScaleFolder folder{"zq-scalebattle"};
    bool opened = false;
};

ScaleBattle::ScaleBattle() : parts_(std::make_unique<Parts>()) {}

ScaleBattle::~ScaleBattle() {
    // Must run before parts_ is destroyed, as the engine still points into it and has its folder
    // mounted.
    close();
}

bool ScaleBattle::open(const ScaleSetup& setup) {
    if (!parts_->folder.fill(false)) {
        std::fprintf(stderr, "scale battle: cannot write its data folder\n");
        return false;
    }
    // Set before the services start, so that close also cleans up after a start that failed
    // halfway.
    parts_->opened = true;
    if (!startScaleServices())
        return false;
    // Has to follow startScaleServices, which sets up the first two players and would otherwise
    // come after this four-player setup.
    if (setup.owners == ScaleOwners::FOUR)
        opposeTwoPairsOfPlayers();
    setShotSteps(&parts_->flight);
    miscTables.hitTypeCount = 1;
    miscTables.hitTypes[0] = HitType{"", 400, 0, HIT_AREA_ALL, 0};
    miscTables.settings.damageSlope[0] = 1.0f;
    miscTables.settings.damageIntercept[0] = 0.0f;
    miscTables.settings.shotDelta[0] = 10;
    // The map comes before the armies, because placement looks for open cells in the grid and
    // building clears its layers.
    buildBenchMap(BenchMap::U_SHAPES);
    return parts_->placeArmies(setup);
}

void ScaleBattle::close() {
    // Makes a second call harmless, such as an explicit close followed by the destructor.
    if (!parts_->opened)
        return;
    parts_->opened = false;
    stopScaleServices();
    for (int32_t side = 0; side < SIDES; ++side) {
        g_roster[side].clear();
        parts_->slots[side].clear();
    }
}

// The side must be 0 or 1. A handle that no longer leads to a unit counts as dead.
int32_t ScaleBattle::alive(int32_t side) const {
    int32_t count = 0;
    for (const UnitHandle handle : g_roster[side]) {
        Unit* unit = unitByHandle(handle);
        count += unit != nullptr && unit->isAlive();
    }
    return count;
}

// The caller may adjust the description through this reference. Starting health is read from it
// while open places the units, so a change to it has to come earlier.
UnitDesc& ScaleBattle::jeepDesc() {
    return parts_->jeepDesc;
}

UnitDesc& ScaleBattle::riflemanDesc() {
    return parts_->riflemanDesc;
}

// Compares each unit's present cell with the one it was placed on. Units that are gone do not
// count, nor does one that has come back to its first cell.
int32_t ScaleBattle::moved() const {
    int32_t count = 0;
    for (int32_t side = 0; side < SIDES; ++side)
        for (size_t i = 0; i < g_roster[side].size(); ++i) {
            const Unit* unit = unitByHandle(g_roster[side][i]);
            count += unit != nullptr &&
                     (unit->cellX != parts_->slots[side][i].x || unit->cellY != parts_->slots[side][i].y);
        }
    return count;
}
