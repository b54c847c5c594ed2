// A supply lorry's day behind a river, on a field of its own written by the mission tools and hosted as
// the host runs it. A tank platoon beside the lorry's home shoots the bridge down, one shell at a time,
// and the idle lorry comes out to resupply the tanks that fired and drives home again; then it fills a
// crater on the road, lays a pontoon line across the river for a tank to cross, drives home to refill
// its engineering stock, and repairs the bridge. Two battles agree on the world digest after every
// tick, although the effects generator runs differently in the second and the second is never drawn.
//
// The field's shells break bridges and the tanks' shells cost the lorry supply: two statements added
// to the game folder's shell and tank descriptions, since the set's own do neither.
#include "game/kinds/transport/gruz_actions.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_most.h"
#include "game/world/land/land_types.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/support/recorded_trail.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"
#include "tools/desc/desc_writer.h"
#include "tools/mission/entry_point_files.h"
#include "tools/mission/force_files.h"
#include "tools/mission/map_files.h"
#include "tools/mission/unit_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t FIELD_SIZE = 48;
constexpr uint32_t FIELD_MAP_NUMBER = 8;

struct Cell {
    int32_t x, y;
};

// The river runs west to east across two rows. The demo's bridge type (a straight deck of four cells
// along y, whose spans from the third cell on fall in stage 2) crosses it from the row above to the row
// below; the pontoon sites lie in a column of the river east of it.
constexpr int32_t RIVER_FIRST_ROW = 16;
constexpr int32_t RIVER_LAST_ROW = 17;
constexpr Cell BRIDGE = {10, RIVER_FIRST_ROW - 1};
constexpr int32_t BRIDGE_LENGTH = 4;
constexpr Cell BRIDGE_FALLEN_SPAN = {BRIDGE.x, RIVER_LAST_ROW}; // blocked while the spans are down
constexpr Cell BRIDGE_AIM = {BRIDGE.x, RIVER_FIRST_ROW};
constexpr int32_t PONTOON_X = 18;
// A dirt road comes down from the north to the bridge and goes on south of it; a crater lies on it.
constexpr int32_t ROAD_FIRST_ROW = 4;
constexpr int32_t ROAD_LAST_ROW = 28;
constexpr Cell CRATER = {BRIDGE.x, 12};
// The lorry repairs the bridge from the road's last cell before it.
constexpr Cell BRIDGE_ORDER = {BRIDGE.x, BRIDGE.y - 1};

// Tile numbers of the demo's rhomb set and the water of its ground types, as the demo's own map uses.
constexpr uint32_t TILE_WATER = 2;
constexpr uint32_t GROUND_WATER = 1;
constexpr uint32_t CELL_WATER_SURFACE = 1u << 15;
constexpr uint16_t OBSTACLE_DEEP_WATER = 0x00F0; // only units that walk on water enter it
constexpr uint16_t ROAD_SUB_TYPE = 0;

// The lorry's home, and the platoon around it, every tank within the lorry's service range of home.
constexpr Cell LORRY_HOME = {14, 9};
constexpr std::array<Cell, 3> PLATOON = {{{12, 11}, {14, 12}, {16, 11}}};
// The first two tanks shoot the bridge down; the third crosses the pontoons to this cell.
constexpr size_t SHOOTERS = 2;
constexpr size_t CROSSER = 2;
constexpr Cell CROSSING_GOAL = {PONTOON_X, RIVER_LAST_ROW + 4};
constexpr uint8_t FACING_SOUTH = 8;
constexpr uint8_t CREW_SKILL_PERCENT = 30;
// The tanks start with 70% of their rounds: just short of calling for supply, which one shell more
// spent does.
constexpr uint8_t PLATOON_AMMO_PERCENT = 70;
// What the field's descriptions add: the shell breaks bridges, and a tank's shell costs the lorry one
// unit of supply and takes 4 ticks to load.
const std::vector<std::string> SHELL_BREAKS_BRIDGES = {"destroyland most"};
const std::vector<std::string> TANK_SHELLS_COST_SUPPLY = {"reload1 1 4"};

// The script waits this long before it starts, and after each shell for it to land.
constexpr int32_t START_TICK = 20;
constexpr int32_t SHELL_SETTLE_TICKS = 40;
// A battle whose work is not done by then has failed; both runs stop at the same tick when they agree.
constexpr int32_t TICK_LIMIT = 9000;

int16_t pixelOfCell(int32_t cell) {
    return static_cast<int16_t>(cell * CELL_PIXELS + CELL_PIXELS / 2);
}

bool isRiverRow(int32_t y) {
    return y >= RIVER_FIRST_ROW && y <= RIVER_LAST_ROW;
}

// Grass in full light with the river across it, a bridge, the pontoon sites, the road and its crater.
MapFiles riverField() {
    MapFiles map = MapFiles::blank(FIELD_SIZE, FIELD_SIZE);
    map.mapNumber = FIELD_MAP_NUMBER;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) {
            const size_t cell = map.cell(x, y);
            map.flags2[cell] = 1;
            if (!isRiverRow(y)) {
                map.rhombs[cell] = (31u << 16) | static_cast<uint32_t>((x + y) % 2);
                continue;
            }
            map.rhombs[cell] = (31u << 16) | TILE_WATER;
            map.flags[cell] = GROUND_WATER << 8 | CELL_WATER_SURFACE;
            if (x == PONTOON_X)
                map.flags[cell] |= DEMO_PONTOON_SITE_KIND << CELL_PONTON_SITE_SHIFT;
            map.obstacles[cell] = OBSTACLE_DEEP_WATER;
        }
    for (const char* name : LAND_TYPE_NAMES)
        map.landNames.emplace_back(name);
    for (int32_t y = ROAD_FIRST_ROW; y <= ROAD_LAST_ROW; ++y)
        if (y < BRIDGE.y || y >= BRIDGE.y + BRIDGE_LENGTH)
            map.objects.push_back({.x = static_cast<uint16_t>(BRIDGE.x * CELL_PIXELS),
                                   .y = static_cast<uint16_t>(y * CELL_PIXELS),
                                   .type = static_cast<uint8_t>(LAND_TROP),
                                   .subType = ROAD_SUB_TYPE});
    map.objects.push_back({.x = static_cast<uint16_t>(CRATER.x * CELL_PIXELS + 10),
                           .y = static_cast<uint16_t>(CRATER.y * CELL_PIXELS + 12),
                           .type = static_cast<uint8_t>(LAND_VOR)});
    map.objects.push_back({.x = static_cast<uint16_t>(BRIDGE.x * CELL_PIXELS),
                           .y = static_cast<uint16_t>(BRIDGE.y * CELL_PIXELS),
                           .type = static_cast<uint8_t>(LAND_MOST)});
    return map;
}

MissionUnits lorryAndPlatoon() {
    constexpr uint8_t LORRY_SQUAD = 1;
    constexpr uint8_t PLATOON_SQUAD = 2;
    const MissionSoldierEntry driver{
        .name = "rifleman", .squad = LORRY_SQUAD, .skillPercent = CREW_SKILL_PERCENT};
    const MissionSoldierEntry tanker{
        .name = "rifleman", .squad = PLATOON_SQUAD, .skillPercent = CREW_SKILL_PERCENT};
    MissionUnits mission;
    mission.units.push_back({.name = "lorry",
                             .owner = 0,
                             .x = pixelOfCell(LORRY_HOME.x),
                             .y = pixelOfCell(LORRY_HOME.y),
                             .direction = FACING_SOUTH,
                             .squad = LORRY_SQUAD,
                             .crew = {driver}});
    for (const Cell& at : PLATOON)
        mission.units.push_back({.name = "tank",
                                 .owner = 0,
                                 .x = pixelOfCell(at.x),
                                 .y = pixelOfCell(at.y),
                                 .direction = FACING_SOUTH,
                                 .squad = PLATOON_SQUAD,
                                 .ammoPercent = PLATOON_AMMO_PERCENT,
                                 .crew = std::vector<MissionSoldierEntry>(3, tanker)});
    return mission;
}

// The demo's game data and players with the river field and the lorry's platoon as the mission.
bool writeLorryFolder(const std::string& folder, std::string& error) {
    const std::vector<EntryPointRecord> entries = {
        {.x0 = 14, .y0 = 3, .x1 = 18, .y1 = 8, .width = 8},
        {.x0 = 14, .y0 = FIELD_SIZE - 4, .x1 = 18, .y1 = FIELD_SIZE - 9, .width = 8}};
    if (!writeDemoDataFolder(folder, error))
        return false;
    const DescWriter data(folder + "/data");
    if (!data.appendLines("shots\\shell", SHELL_BREAKS_BRIDGES) ||
        !data.appendLines("units\\tank", TANK_SHELLS_COST_SUPPLY)) {
        error = "cannot vary the descriptions in " + folder;
        return false;
    }
    return writeMapFiles(folder, riverField(), {}, error) &&
           writeMisFlags(folder, entries, ExchangeCut::whole(), error) &&
           writeMissionUnits(folder, lorryAndPlatoon(), ExchangeCut::whole(), ExchangeCut::whole(), error) &&
           writeMisForces(folder, {}, ExchangeCut::whole(), error);
}

const Bridge& theBridge() {
    return bridgeLand().bridges[0];
}

bool cellBlocked(const Cell& cell) {
    return (mapGrid.cellFlags[cellIndex(cell.x, cell.y)] & CELL_BLOCKED_QUARTERS) != 0;
}

bool pontoonBuilt(int32_t y) {
    return (mapGrid.cellFlags[cellIndex(PONTOON_X, y)] & CELL_PONTON_BUILT) != 0;
}

bool atCell(const Unit& unit, const Cell& cell) {
    return unit.cellX == cell.x && unit.cellY == cell.y;
}

// Idle at its home point: the order point of the idle order, the cell where the lorry stood when its
// last order ended.
bool idleAtHome(const GruzUnit& lorry) {
    return lorry.order == ORDER_STOP && lorry.orderQueue == ORDER_NODE_NONE &&
           lorry.cellX == orderPointX(lorry.orderPoint) && lorry.cellY == orderPointY(lorry.orderPoint);
}

// The script's steps, each waiting for what the one before set going.
enum class Step { START, SHOOT, RESUPPLY, CRATER, PONTOONS, HOME, BRIDGE_WORK, DONE };

// What a battle showed.
struct LorryRecord {
    bool started = false;
    bool foundUnits = false;
    DigestTrail trail;
    int32_t ticks = 0;
    Step reached = Step::START;
    size_t unitSpriteCalls = 0;

    // The platoon: rounds at the start, the fewest seen, at the end; whether supply came to a tank
    // before it had fired.
    std::array<int32_t, 3> tankAmmoStart{}, tankAmmoLeast{}, tankAmmoEnd{}, tankAmmoMax{}, tankAmmoFull{};
    std::array<bool, 3> suppliedBeforeFiring{};
    int32_t shellsOrdered = 0;
    // The bridge.
    int32_t bridgeWorstStage = 0;
    bool spanBlockedWhenDown = false;
    bool bridgeDamagedAtEnd = true;
    bool spanBlockedAtEnd = true;
    int32_t repairTicks = 0;        // ticks of the repair order in which the bridge was mended
    int32_t repairStockSpent = 0;   // engineering stock spent in those ticks
    int32_t repairTicksOffPace = 0; // ticks of the repair order whose spending was not 1 per step
    // The lorry.
    int32_t supplyStart = 0, supplyLeast = 0;
    bool leftHomeToServe = false, backHomeAfterServing = false;
    int32_t supplyRefilledAtHome = 0;
    int32_t engineeringRefilledAtHome = 0;
    int32_t stockRisesAwayFromHome = 0; // a stock grew while the lorry was not idle at home
    int32_t craterStockSpent = -1;
    int32_t pontoonStockSpent = -1;
    int32_t fixRailCost = 0, pontBuildCost = 0, engineeringMax = 0;
    // The crater and the pontoons.
    bool craterAtStart = false, craterAtEnd = true;
    bool pontoonsAtStart = true;
    std::array<bool, 2> pontoonsAtEnd{};
    bool crosserOnPontoon = false;
    Cell crosserEnd{-1, -1};
};

// The field's far corner in the view's screen coordinates: the work stays well away from it.
constexpr int32_t EMPTY_CORNER_X = FIELD_SIZE * CELL_PIXELS;
constexpr int32_t EMPTY_CORNER_Y = FIELD_SIZE * CELL_PIXELS;

struct Battle {
    GruzUnit* lorry = nullptr;
    std::array<Unit*, 3> tanks{};
};

bool findUnits(Battle& battle) {
    size_t tanks = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (std::strcmp(unit->desc->name, "lorry") == 0)
            battle.lorry = dynamic_cast<GruzUnit*>(unit);
        for (size_t i = 0; i < PLATOON.size(); ++i)
            if (std::strcmp(unit->desc->name, "tank") == 0 && atCell(*unit, PLATOON[i])) {
                battle.tanks[i] = unit;
                ++tanks;
            }
    }
    return battle.lorry != nullptr && tanks == PLATOON.size();
}

// The orders of the scripted player, given between ticks as a command would be.
class Script {
  public:
    explicit Script(Battle& battle, LorryRecord& record) : b_(battle), r_(record) {}

    void beforeTick(int32_t tick) {
        GruzUnit& lorry = *b_.lorry;
        switch (r_.reached) {
        case Step::START:
            if (tick >= START_TICK)
                r_.reached = Step::SHOOT;
            break;
        case Step::SHOOT:
            shoot(tick);
            break;
        case Step::RESUPPLY:
            // The fired tanks are full again and the lorry stands idle at home.
            if (firedTanksFull() && idleAtHome(lorry) && atCell(lorry, LORRY_HOME)) {
                r_.backHomeAfterServing = r_.leftHomeToServe;
                startWork(ORDER_FIXCRATER, CRATER, Step::CRATER);
            }
            break;
        case Step::CRATER:
            if (idleAtHome(lorry)) {
                r_.craterStockSpent = stockMark_ - lorry.ammo2;
                startWork(ORDER_BUILD3, {PONTOON_X, RIVER_FIRST_ROW}, Step::PONTOONS);
            }
            break;
        case Step::PONTOONS:
            if (idleAtHome(lorry)) {
                r_.pontoonStockSpent = stockMark_ - lorry.ammo2;
                (void)lorry.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(pixelOfCell(LORRY_HOME.x)),
                                         static_cast<uint16_t>(pixelOfCell(LORRY_HOME.y)), nullptr);
                r_.reached = Step::HOME;
                crossing_ = false;
            }
            break;
        case Step::HOME:
            home();
            break;
        case Step::BRIDGE_WORK:
            bridgeWork();
            break;
        case Step::DONE:
            break;
        }
    }

  private:
    // The shooters fire one shell at a time at the bridge, the first until it hits, then the second,
    // until the spans are down; each waits for the shell before it to land.
    void shoot(int32_t tick) {
        if (theBridge().stage >= 2) {
            r_.reached = Step::RESUPPLY;
            return;
        }
        Unit& shooter = *b_.tanks[static_cast<size_t>(theBridge().stage) % SHOOTERS];
        if (shooter.order != ORDER_STOP || shooter.orderQueue != ORDER_NODE_NONE) {
            settleFrom_ = tick;
            return;
        }
        if (tick - settleFrom_ < SHELL_SETTLE_TICKS)
            return;
        (void)shooter.queueOrderAt(ORDER_ATTACK_GROUND, static_cast<uint16_t>(pixelOfCell(BRIDGE_AIM.x)),
                                   static_cast<uint16_t>(pixelOfCell(BRIDGE_AIM.y)), nullptr);
        ++r_.shellsOrdered;
        settleFrom_ = tick;
    }

    // At home the lorry refills its engineering stock; meanwhile the third tank crosses the pontoons.
    void home() {
        GruzUnit& lorry = *b_.lorry;
        Unit& crosser = *b_.tanks[CROSSER];
        if (!crossing_ && idleAtHome(lorry) && atCell(lorry, LORRY_HOME)) {
            (void)crosser.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(pixelOfCell(CROSSING_GOAL.x)),
                                       static_cast<uint16_t>(pixelOfCell(CROSSING_GOAL.y)), nullptr);
            crossing_ = true;
        }
        const bool crossed =
            crossing_ && crosser.order == ORDER_STOP && crosser.orderQueue == ORDER_NODE_NONE;
        if (crossed && lorry.ammo2 >= r_.engineeringMax && idleAtHome(lorry))
            startWork(ORDER_FIXMOST, BRIDGE_ORDER, Step::BRIDGE_WORK);
    }

    // The lorry mends the bridge until it is whole. Should its stock run out first, it refills where
    // it stopped, which is its home now, and goes on.
    void bridgeWork() {
        GruzUnit& lorry = *b_.lorry;
        if (!idleAtHome(lorry))
            return;
        if (!isBridgeDamagedAt(BRIDGE.x, BRIDGE.y))
            r_.reached = Step::DONE;
        else if (lorry.ammo2 >= r_.engineeringMax)
            startWork(ORDER_FIXMOST, BRIDGE_ORDER, Step::BRIDGE_WORK);
    }

    void startWork(UnitOrder order, const Cell& at, Step next) {
        GruzUnit& lorry = *b_.lorry;
        stockMark_ = lorry.ammo2;
        (void)lorry.queueOrderAt(order, static_cast<uint16_t>(pixelOfCell(at.x)),
                                 static_cast<uint16_t>(pixelOfCell(at.y)), nullptr);
        r_.reached = next;
    }

    bool firedTanksFull() const {
        for (size_t i = 0; i < SHOOTERS; ++i) {
            const Unit& tank = *b_.tanks[i];
            if (r_.tankAmmoLeast[i] >= r_.tankAmmoStart[i] || tank.ammo1 < tank.desc->ammo1)
                return false;
        }
        return true;
    }

    Battle& b_;
    LorryRecord& r_;
    int32_t settleFrom_ = 0;
    int32_t stockMark_ = 0;
    bool crossing_ = false;
};

// The bridge's state as one number that grows as it is mended and falls as it is hit.
int32_t bridgeSoundness() {
    const Bridge& bridge = theBridge();
    return (BRIDGE_STAGE_COUNT - bridge.stage) * 0x10000 + bridge.hp;
}

// What one tick did, compared with the state before it.
void observeTick(const Battle& b, LorryRecord& r, const std::array<int32_t, 3>& ammoBefore,
                 int32_t supplyBefore, int32_t engineeringBefore, int32_t soundnessBefore,
                 UnitOrder orderBefore) {
    const GruzUnit& lorry = *b.lorry;
    for (size_t i = 0; i < PLATOON.size(); ++i) {
        const int32_t ammo = b.tanks[i]->ammo1;
        if (ammo > ammoBefore[i] && r.tankAmmoLeast[i] >= r.tankAmmoStart[i])
            r.suppliedBeforeFiring[i] = true;
        r.tankAmmoLeast[i] = std::min(r.tankAmmoLeast[i], ammo);
        r.tankAmmoMax[i] = std::max(r.tankAmmoMax[i], ammo);
    }
    r.bridgeWorstStage = std::max<int32_t>(r.bridgeWorstStage, theBridge().stage);
    if (theBridge().stage >= 2 && cellBlocked(BRIDGE_FALLEN_SPAN))
        r.spanBlockedWhenDown = true;
    r.supplyLeast = std::min<int32_t>(r.supplyLeast, lorry.ammo1);
    if (r.reached <= Step::RESUPPLY && !atCell(lorry, LORRY_HOME))
        r.leftHomeToServe = true;

    // Stocks grow only while the lorry waits idle at its home point.
    const int32_t supplyGain = lorry.ammo1 - supplyBefore;
    const int32_t engineeringGain = lorry.ammo2 - engineeringBefore;
    if (supplyGain > 0 || engineeringGain > 0) {
        if (!idleAtHome(lorry))
            ++r.stockRisesAwayFromHome;
        else if (atCell(lorry, LORRY_HOME)) {
            r.supplyRefilledAtHome += std::max(supplyGain, 0);
            r.engineeringRefilledAtHome += std::max(engineeringGain, 0);
        }
    }
    // The repair spends one unit of the engineering stock in each tick that mends the bridge, and
    // nothing in the others.
    if (orderBefore == ORDER_FIXMOST || lorry.order == ORDER_FIXMOST) {
        const int32_t spent = engineeringBefore - lorry.ammo2;
        const bool mended = bridgeSoundness() > soundnessBefore;
        if (mended) {
            ++r.repairTicks;
            r.repairStockSpent += spent;
        }
        if (spent != (mended ? 1 : 0))
            ++r.repairTicksOffPace;
    }
    const Unit& crosser = *b.tanks[CROSSER];
    if (isRiverRow(crosser.cellY) && crosser.cellX == PONTOON_X &&
        (mapGrid.cellFlags[cellIndex(crosser.cellX, crosser.cellY)] & CELL_PONTON_BUILT) != 0)
        r.crosserOnPontoon = true;
}

LorryRecord playBattle(const std::string& gameFolder, EffectsRun effects) {
    LorryRecord record;
    HostedSession host(gameFolder);
    record.started = host.start();
    if (!record.started)
        return record;
    beginEffectsRun(effects, EMPTY_CORNER_X, EMPTY_CORNER_Y);

    Battle battle;
    record.foundUnits = findUnits(battle);
    if (!record.foundUnits) {
        host.end();
        return record;
    }
    GruzUnit& lorry = *battle.lorry;
    const GruzDesc& gruz = lorry.gruzDesc();
    record.fixRailCost = gruz.fixRailCost;
    record.pontBuildCost = gruz.pontBuildCost;
    record.engineeringMax = gruz.ammo2;
    record.supplyStart = record.supplyLeast = lorry.ammo1;
    for (size_t i = 0; i < PLATOON.size(); ++i) {
        record.tankAmmoStart[i] = record.tankAmmoLeast[i] = record.tankAmmoMax[i] = battle.tanks[i]->ammo1;
        record.tankAmmoFull[i] = battle.tanks[i]->desc->ammo1;
    }
    record.craterAtStart = hasCrater(CRATER.x, CRATER.y);
    record.pontoonsAtStart = pontoonBuilt(RIVER_FIRST_ROW) || pontoonBuilt(RIVER_LAST_ROW);

    Script script(battle, record);
    while (record.ticks < TICK_LIMIT && host.running() && record.reached != Step::DONE) {
        script.beforeTick(record.ticks);
        std::array<int32_t, 3> ammoBefore{};
        for (size_t i = 0; i < PLATOON.size(); ++i)
            ammoBefore[i] = battle.tanks[i]->ammo1;
        const int32_t supplyBefore = lorry.ammo1;
        const int32_t engineeringBefore = lorry.ammo2;
        const int32_t soundnessBefore = bridgeSoundness();
        const UnitOrder orderBefore = lorry.order;
        stepEffectsRun(effects);
        host.frame();
        ++record.ticks;
        record.trail.addTick();
        observeTick(battle, record, ammoBefore, supplyBefore, engineeringBefore, soundnessBefore,
                    orderBefore);
    }

    for (size_t i = 0; i < PLATOON.size(); ++i)
        record.tankAmmoEnd[i] = battle.tanks[i]->ammo1;
    record.bridgeDamagedAtEnd = isBridgeDamagedAt(BRIDGE.x, BRIDGE.y);
    record.spanBlockedAtEnd = cellBlocked(BRIDGE_FALLEN_SPAN);
    record.craterAtEnd = hasCrater(CRATER.x, CRATER.y);
    record.pontoonsAtEnd = {pontoonBuilt(RIVER_FIRST_ROW), pontoonBuilt(RIVER_LAST_ROW)};
    record.crosserEnd = {battle.tanks[CROSSER]->cellX, battle.tanks[CROSSER]->cellY};
    record.unitSpriteCalls = host.unitSpriteCalls();
    host.end();
    return record;
}

using LorryBattle = FolderBattle<writeLorryFolder, playBattle>;

TEST_F(LorryBattle, ServesRepairsFillsBridgesTheRiverAndRefillsAtHomeAlikeInTwoBattles) {
    const LorryRecord first = play(EffectsRun::PLAIN);
    ASSERT_TRUE(first.started) << log();
    ASSERT_TRUE(first.foundUnits);
    const LorryRecord second = play(EffectsRun::DISTURBED);
    ASSERT_TRUE(second.started) << log();

    // The same battle, tick by tick, though only the first was drawn.
    EXPECT_GT(first.unitSpriteCalls, 0u);
    EXPECT_EQ(second.unitSpriteCalls, 0u);
    expectSameTrail(first.trail, second.trail);
    expectRecordedTrail(first.trail.digests, 0x0AE6018D33A9393Dull);

    // Every step of the day was done well inside the bound.
    ASSERT_EQ(first.reached, Step::DONE)
        << "stopped at step " << static_cast<int>(first.reached) << " after " << first.ticks << " ticks";

    // The shooters spent rounds on the bridge and were resupplied to full; no tank got supply before it
    // had fired, and the tank that never fired, short of a call for supply, got none.
    for (size_t i = 0; i < PLATOON.size(); ++i) {
        SCOPED_TRACE("tank " + std::to_string(i));
        EXPECT_FALSE(first.suppliedBeforeFiring[i]);
        if (i < SHOOTERS) {
            EXPECT_LT(first.tankAmmoLeast[i], first.tankAmmoStart[i]);
            EXPECT_GT(first.tankAmmoEnd[i], first.tankAmmoLeast[i]);
            EXPECT_EQ(first.tankAmmoMax[i], first.tankAmmoFull[i]);
        } else {
            EXPECT_EQ(first.tankAmmoEnd[i], first.tankAmmoStart[i]);
        }
    }
    EXPECT_GE(first.shellsOrdered, 2);
    // The supply cost the lorry's stock; it drove out to serve and came home, where the stock came back.
    EXPECT_LT(first.supplyLeast, first.supplyStart);
    EXPECT_TRUE(first.leftHomeToServe);
    EXPECT_TRUE(first.backHomeAfterServing);
    EXPECT_GT(first.supplyRefilledAtHome, 0);

    // The bridge was shot down to fallen spans that blocked the crossing, and the lorry mended it
    // whole, spending one unit of its engineering stock in each tick of the work.
    EXPECT_GE(first.bridgeWorstStage, 2);
    EXPECT_TRUE(first.spanBlockedWhenDown);
    EXPECT_FALSE(first.bridgeDamagedAtEnd);
    EXPECT_FALSE(first.spanBlockedAtEnd);
    EXPECT_GT(first.repairTicks, 0);
    EXPECT_EQ(first.repairStockSpent, first.repairTicks);
    EXPECT_EQ(first.repairTicksOffPace, 0);

    // The crater on the road was filled for its cost once.
    EXPECT_TRUE(first.craterAtStart);
    EXPECT_FALSE(first.craterAtEnd);
    EXPECT_EQ(first.craterStockSpent, first.fixRailCost);

    // The pontoon line was laid for its cost per pontoon, and the third tank crossed on it.
    EXPECT_FALSE(first.pontoonsAtStart);
    EXPECT_TRUE(first.pontoonsAtEnd[0]);
    EXPECT_TRUE(first.pontoonsAtEnd[1]);
    EXPECT_EQ(first.pontoonStockSpent, 2 * first.pontBuildCost);
    EXPECT_TRUE(first.crosserOnPontoon);
    EXPECT_EQ(first.crosserEnd.x, CROSSING_GOAL.x);
    EXPECT_EQ(first.crosserEnd.y, CROSSING_GOAL.y);

    // The engineering stock came back at home, and no stock ever grew anywhere else.
    EXPECT_GT(first.engineeringRefilledAtHome, 0);
    EXPECT_EQ(first.stockRisesAwayFromHome, 0);
}

} // namespace
