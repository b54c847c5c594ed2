#include "tests/game/battle/demo_action.h"

#include "game/flow/command_queue.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/houses/house_unit.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/units/avia_list.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"
#include "tests/game/battle/hosted_session.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"
#include "tools/mission/force_files.h"
#include "tools/mission/mission_script_files.h"
#include "tools/mission/unit_files.h"
#include "tools/trains/train_placer.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int32_t CELL = 32;
constexpr uint32_t PLAYER = DEMO_PLAYER_OWNER;
constexpr uint32_t ENEMY = DEMO_ENEMY_OWNER;

// The interface's commands: a right click on the map (its point, and the unit under the pointer or
// none), the unload button's click (the point, and the unit to unload into) and the move button's
// click (the point).
constexpr uint16_t COMMAND_RIGHT_CLICK = 0xC004;
constexpr uint16_t COMMAND_UNLOAD_INTO = 0xC005;
constexpr uint16_t COMMAND_MOVE = 0x4009;

// The north bank's first farmhouse, whose squad goes over to the enemy, and that squad's group.
constexpr DemoBuilding DEFECTING_HOUSE = DEMO_BUILDINGS[0];
constexpr uint8_t DEFECTING_GROUP = DEMO_GROUP_HOUSES;
constexpr uint32_t DEFECTING_GROUP_MODE = 2; // the computer player holds the group's zones
static_assert(DEMO_HOUSE_SQUADS[0].owner == PLAYER, "the first farmhouse's squad is the player's");
// The defection comes once the squad has long been inside: it stands beside the house's door.
constexpr int32_t DEFECTION_SECONDS = 8;

// The train and the gunboat: the player's, the train on the railway's row heading east with its engine
// at the head, far enough east of the line's first cell for the two wagons behind it; the gunboat on
// the river stretch west of the bridge.
constexpr const char* ENGINE = "loco";
const std::vector<std::string> TRAIN = {ENGINE, "gunwagon", "carriage"};
constexpr int32_t TRAIN_HEAD_CELL_X = DEMO_RAILWAY_FIRST_X + 14;
constexpr int32_t SHIP_CELL_X = 20;
// The train runs between these two columns of its row, to and fro, until everything is under way: the
// whole train is selected and the map right-clicked, and the wagon at that end drives.
constexpr int32_t TRAIN_LEG_X[2] = {DEMO_RAILWAY_COLUMN - 2, DEMO_RAILWAY_FIRST_X + 6};

// The van tows the gun east along the north bank and back, to and fro, until everything is under way.
// It is sent with the move button: a right click on the ground gives a van the formation move, which
// a van does not run.
constexpr DemoCell VAN_LEG[2] = {{44, 25}, {DEMO_NORTH_GUNS[0].x - 1, DEMO_NORTH_GUNS[0].y}};

// The sortie: one plane of the reconnaissance group flies to open grass on the north bank east of
// the middle, out of the enemy's anti-aircraft gun's reach, and works there.
constexpr uint32_t SCOUT_GROUP = 1;
constexpr uint32_t SORTIE_PLANES = 1;
constexpr DemoCell SORTIE_POINT = {46, 32};

// An order is given at a turn's end and runs only in the next turn: the unit is left this long before
// it is looked at again.
constexpr int32_t ORDER_SETTLE_TICKS = 50;

uint16_t pixelOf(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL + CELL / 2);
}

bool named(const Unit& unit, const char* name) {
    return std::strcmp(unit.desc->name, name) == 0;
}

// The first living unit of the owner that passes the test; null when none does.
Unit* findUnit(uint32_t owner, const std::function<bool(const Unit&)>& test) {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner == owner && unit->isAlive() && test(*unit))
            return unit;
    return nullptr;
}

Unit* findVan() {
    return findUnit(PLAYER, [](const Unit& u) { return named(u, "van") && u.squad == DEMO_GROUP_TRANSPORT; });
}

// The gun line's anti-tank gun, wherever it is towed.
Unit* findGun() {
    return findUnit(PLAYER,
                    [](const Unit& u) { return named(u, DEMO_GUNS[0]) && u.squad == DEMO_GROUP_GUNS; });
}

// The platoon's carrier, with the riflemen aboard that storm the house.
Unit* findCarrier() {
    return findUnit(PLAYER, [](const Unit& u) { return named(u, "apc") && u.squad == DEMO_GROUP_PLATOON; });
}

HugeUnit* findEngine() {
    return static_cast<HugeUnit*>(findUnit(PLAYER, [](const Unit& u) { return named(u, ENGINE); }));
}

// The garrison unit of the farmhouse, whoever holds it.
HouseUnit* findHouse() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        auto* house = dynamic_cast<HouseUnit*>(unit);
        if (house != nullptr && house->cellX == DEFECTING_HOUSE.cell.x &&
            house->cellY == DEFECTING_HOUSE.cell.y)
            return house;
    }
    return nullptr;
}

// Selects exactly the units given, as a box drag of the player selects them, queues the command
// `push` makes, and lets the selection go again; false when the queue refused the command.
bool orderSelected(const std::vector<Unit*>& units, const std::function<int()>& push) {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        unit->state &= static_cast<uint16_t>(~UNIT_SELECTED);
    for (Unit* unit : units)
        unit->state |= UNIT_SELECTED;
    const bool queued = push() != 0;
    for (Unit* unit : units)
        unit->state &= static_cast<uint16_t>(~UNIT_SELECTED);
    return queued;
}

// A right click on the map point (map pixels) with the units selected: on the target, when given.
bool rightClick(const std::vector<Unit*>& units, int32_t x, int32_t y, const Unit* target) {
    return orderSelected(units, [&] {
        return CommandQueue::pushSelectionPointTarget(COMMAND_RIGHT_CLICK, static_cast<uint16_t>(x),
                                                      static_cast<uint16_t>(y),
                                                      target != nullptr ? target->id : uint16_t{0});
    });
}

// The move button pressed with the units selected, and a click on the map point (map pixels).
bool moveButton(const std::vector<Unit*>& units, int32_t x, int32_t y) {
    return orderSelected(units, [&] {
        return CommandQueue::pushSelectionPoint(COMMAND_MOVE, static_cast<uint16_t>(x),
                                                static_cast<uint16_t>(y));
    });
}

// The squad beside the farmhouse goes in: a box drag around it and a right click on the house.
bool sendSquadIntoHouse(std::string& error) {
    std::vector<Unit*> squad;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner == PLAYER && unit->squad == DEFECTING_GROUP && unit->isAlive())
            squad.push_back(unit);
    HouseUnit* house = findHouse();
    if (squad.size() != DEMO_HOUSE_SQUAD_SIZE || house == nullptr) {
        error = "the farmhouse or its squad is missing";
        return false;
    }
    const bool queued = orderSelected({squad[0], squad[1], squad[2]}, [&] {
        return CommandQueue::pushSelectionPointTarget(COMMAND_RIGHT_CLICK,
                                                      static_cast<uint16_t>(house->pixelX()),
                                                      static_cast<uint16_t>(house->pixelY()), house->id);
    });
    if (!queued)
        error = "the squad's order into the farmhouse was refused";
    return queued;
}

// The van is selected and the gun right-clicked: the van drives up and hitches it.
bool hitchGun(std::string& error) {
    Unit* van = findVan();
    Unit* gun = findGun();
    if (van == nullptr || gun == nullptr) {
        error = "the van or the anti-tank gun is missing";
        return false;
    }
    if (!rightClick({van}, gun->pixelX(), gun->pixelY(), gun)) {
        error = "the van's hitch order was refused";
        return false;
    }
    return true;
}

// The plan of a sortie as the planning mode queues it: the group, one plane, the point to fly to (the
// right click with Ctrl), the point to work at (the plain right click), and the launch.
bool launchSortie(std::string& error) {
    const uint16_t x = pixelOf(SORTIE_POINT.x);
    const uint16_t y = pixelOf(SORTIE_POINT.y);
    const bool queued = CommandQueue::pushPoint(PLANE_COMMAND_BEGIN, SCOUT_GROUP, 0) != 0 &&
                        CommandQueue::pushPoint(PLANE_COMMAND_PLANES, SORTIE_PLANES, 0) != 0 &&
                        CommandQueue::pushPoint(PLANE_COMMAND_FLY, x, y) != 0 &&
                        CommandQueue::pushPoint(PLANE_COMMAND_ACT_AT, x, y) != 0 &&
                        CommandQueue::push(PLANE_COMMAND_LAUNCH) != 0;
    if (!queued)
        error = "the sortie's plan was refused";
    return queued;
}

bool standing(const Unit& unit) {
    return (unit.state & UNIT_MOVING) == 0 && unit.order == ORDER_STOP && unit.orderQueue == ORDER_NODE_NONE;
}

bool trainRuns(const HugeUnit& engine) {
    return engine.consist != nullptr && engine.consist->speed > 0;
}

} // namespace

bool writeDemoActionFolder(const std::string& folder, std::string& error) {
    if (!writeDemoFolder(folder, error))
        return false;
    // The farmhouse's squad has fired its last rounds: a garrison that cannot shoot lets the stormers
    // reach its door, and the storm is fought out inside.
    // The platoon's tank has none left either: it would shell the farmhouse once the enemy holds it, and
    // its shells would come down on the stormers at the door.
    MissionUnits units = demoMissionUnits();
    for (MissionUnitEntry& unit : units.units)
        if (unit.squad == DEFECTING_GROUP || (unit.owner == PLAYER && unit.squad == DEMO_GROUP_PLATOON &&
                                              unit.name == "tank"))
            unit.ammoPercent = 0;
    MissionScriptFile scripts;
    if (!writeMissionUnits(folder, units, ExchangeCut::whole(), ExchangeCut::whole(), error) ||
        !demoMissionScripts(DemoMissionTimes{}, scripts, error))
        return false;
    // Once the time has come, the farmhouse's squad, and the house it holds, go over to the enemy. The
    // enemy's computer player keeps it there: its group holds its zones, as the enemy's garrisons do (a
    // garrison of a group without a mode the computer player knows leaves the house).
    const std::string group = std::to_string(DEFECTING_GROUP);
    const std::string defection = "1 " + std::to_string(DEFECTION_SECONDS) + " time_cmp stop_unless\n" +
                                  group + " " + std::to_string(ENEMY) + " group_give\n" + group + " " +
                                  std::to_string(DEFECTING_GROUP_MODE) + " group_set_mode\nfinish\n";
    MissionScriptSlot slot;
    if (!assembleScript(defection, slot.words, error)) {
        error = "the defection script: " + error;
        return false;
    }
    scripts.slots.push_back(std::move(slot));
    // The battle starts without the squad carried over from the last mission: putting it down draws
    // from the battle's generator, and the orders here are timed for the battle's rolls without it
    // (with it, the carrier comes to stand before the farmhouse's door and the storm never begins).
    return writeMisScripts(folder, scripts, ExchangeCut::whole(), error) &&
           writeMisForces(folder, MisForces{}, ExchangeCut::whole(), error);
}

std::string DemoActionState::missing() const {
    std::string text;
    const auto add = [&text](bool underWay, const char* what) {
        if (!underWay)
            text += (text.empty() ? "" : ", ") + std::string(what);
    };
    add(planeFlying, "no plane of the player's flies");
    add(gunTowed, "the van does not tow the gun");
    add(houseStormed, "nobody storms the farmhouse");
    add(trainMoving, "the train stands");
    return text;
}

DemoActionState demoActionState() {
    DemoActionState state;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        state.planeFlying = state.planeFlying || AviaList::owner(*plane) == PLAYER;
    const auto* van = static_cast<const FurgUnit*>(findVan());
    const Unit* gun = findGun();
    state.gunTowed = van != nullptr && gun != nullptr && van->towed == gun &&
                     static_cast<const GunUnit*>(gun)->tower == van && (van->state & UNIT_MOVING) != 0;
    const HouseUnit* house = findHouse();
    state.houseStormed =
        house != nullptr && house->owner == ENEMY && house->fighting != 0 && house->attackerOwner == PLAYER;
    const HugeUnit* engine = findEngine();
    state.trainMoving = engine != nullptr && trainRuns(*engine);
    return state;
}

bool DemoActionOrders::begin(std::string& error) {
    const TrainConsist* train = placeTrain(TRAIN, PLAYER, pixelOf(TRAIN_HEAD_CELL_X),
                                           pixelOf(DEMO_RAILWAY_ROW), TRAIN_TOWARD_INCREASING_X);
    const TrainConsist* ship =
        placeTrain({"gunboat"}, PLAYER, SHIP_CELL_X * CELL, DEMO_SHIP_CHANNEL_Y, TRAIN_TOWARD_INCREASING_X);
    if (train == nullptr || ship == nullptr) {
        error = "the train or the gunboat could not be placed";
        return false;
    }
    return true;
}

bool DemoActionOrders::beforeTick(std::string& error) {
    ++tick_;
    if (!ordersGiven_) {
        ordersGiven_ = true;
        if (!sendSquadIntoHouse(error) || !hitchGun(error))
            return false;
    }
    auto* van = static_cast<FurgUnit*>(findVan());
    if (van != nullptr && van->towed != nullptr && standing(*van) &&
        tick_ - vanOrderTick_ >= ORDER_SETTLE_TICKS) {
        // Towing and standing: off to the other end of its way.
        const DemoCell goal = VAN_LEG[vanLeg_ % 2];
        ++vanLeg_;
        vanOrderTick_ = tick_;
        if (!moveButton({van}, pixelOf(goal.x), pixelOf(goal.y))) {
            error = "the van's move order was refused";
            return false;
        }
    }
    HugeUnit* engine = findEngine();
    if (engine != nullptr && !trainRuns(*engine) && standing(*engine) &&
        tick_ - trainOrderTick_ >= ORDER_SETTLE_TICKS) {
        const int32_t x = TRAIN_LEG_X[trainLeg_ % 2];
        ++trainLeg_;
        trainOrderTick_ = tick_;
        // The whole train selected: its front wagon in the direction of the click drives.
        std::vector<Unit*> wagons;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
            const auto* wagon = dynamic_cast<const HugeUnit*>(unit);
            if (wagon != nullptr && wagon->consist == engine->consist)
                wagons.push_back(unit);
        }
        if (!rightClick(wagons, pixelOf(x), pixelOf(DEMO_RAILWAY_ROW), nullptr)) {
            error = "the train's move order was refused";
            return false;
        }
    }
    const HouseUnit* house = findHouse();
    if (!stormSent_ && house != nullptr && house->owner == ENEMY) {
        stormSent_ = true;
        Unit* carrier = findCarrier();
        if (carrier == nullptr) {
            error = "the carrier is missing";
            return false;
        }
        const bool queued = orderSelected({carrier}, [&] {
            return CommandQueue::pushSelectionPointTarget(COMMAND_UNLOAD_INTO,
                                                          static_cast<uint16_t>(house->pixelX()),
                                                          static_cast<uint16_t>(house->pixelY()), house->id);
        });
        if (!queued) {
            error = "the carrier's unload into the farmhouse was refused";
            return false;
        }
        // The sortie goes with the storm: the plane is in the air while the riflemen get in.
        if (!launchSortie(error))
            return false;
    }
    return true;
}

bool playDemoActionUntilUnderWay(HostedSession& host, DemoActionOrders& orders, std::string& error) {
    for (int32_t tick = 0; tick < DEMO_ACTION_TICK_LIMIT && host.running(); ++tick) {
        if (!orders.beforeTick(error))
            return false;
        host.frame();
        if (demoActionState().all())
            return true;
    }
    error = "not under way after " + std::to_string(DEMO_ACTION_TICK_LIMIT) +
            " ticks: " + demoActionState().missing();
    return false;
}
