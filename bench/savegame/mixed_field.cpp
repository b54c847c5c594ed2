#include "bench/savegame/mixed_field.h"

#include "bench/savegame/battle_field.h"
#include "game/kinds/avia.h"
#include "game/kinds/houses/house_unit.h"
#include "game/kinds/kinds.h"
#include "game/kinds/trains/train_consist.h"
#include "game/units/avia_list.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/land/land_types.h"
#include "game/world/mission/players.h"
#include "tests/game/battle/armour_field.h"
#include "tools/demo/demo_folder.h"
#include "tools/mission/player_files.h"
#include "tools/trains/train_placer.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// A kind of the ranks, the crew of riflemen it needs, and how many of it a side's block holds.
struct RankKind {
    const char* name;
    int32_t crew;
    int32_t perBlock;
};
// The soldiers on foot, the towed guns and the vehicles of a block, in the order they stand in the
// ranks.
constexpr RankKind SOLDIER_KINDS[] = {{"rifleman", 0, 24}, {"medic", 0, 6}, {"sapper", 0, 6}};
constexpr RankKind GUN_KINDS[] = {{"pak", 2, 4}, {"howitzer", 2, 4}, {"flak", 2, 4}};
constexpr RankKind VEHICLE_KINDS[] = {{"tank", 3, 5},     {"tank2", 4, 5},   {"apc", 2, 5},  {"mzenit", 3, 5},
                                      {"samo", 4, 5},     {"van", 1, 1},     {"jeep", 1, 1}, {"lorry", 1, 1},
                                      {"katyusha", 2, 1}, {"scoutvan", 1, 1}};

template <size_t N> constexpr int32_t blockCount(const RankKind (&kinds)[N]) {
    int32_t count = 0;
    for (const RankKind& kind : kinds)
        count += kind.perBlock;
    return count;
}
static_assert(blockCount(SOLDIER_KINDS) == MIXED_FIELD_SHARES.soldiers);
static_assert(blockCount(GUN_KINDS) == MIXED_FIELD_SHARES.guns);
static_assert(blockCount(VEHICLE_KINDS) == MIXED_FIELD_SHARES.vehicles);
static_assert(MIXED_FIELD_SHARES.soldiers + MIXED_FIELD_SHARES.guns + MIXED_FIELD_SHARES.vehicles +
                  MIXED_FIELD_SHARES.houses + MIXED_FIELD_SHARES.wagons + MIXED_FIELD_SHARES.planes ==
              MIXED_FIELD_BLOCK);

// Every other house is garrisoned by this many riflemen, who wait in a column from the house's door
// (the farmhouse's exit cell, below its bottom-left cell) away from it, in a squad of their own.
constexpr int32_t GARRISON_SIZE = 3;
constexpr int32_t FARM_CELLS = 2;     // the farmhouse is 2 x 2 cells
constexpr uint8_t GARRISON_SQUAD = 3; // owner 0's; owner 1's is the next
// Houses stand in rows behind the ranks, one every HOUSE_SPACING cells.
constexpr int32_t HOUSE_SPACING = 6;
constexpr int32_t HOUSES_PER_ROW = (LAST_CELL - FIRST_CELL - FARM_CELLS) / HOUSE_SPACING + 1;
constexpr int32_t HOUSE_ROW_SPACING = FARM_CELLS + GARRISON_SIZE + 3;
constexpr int32_t ROWS_BEFORE_HOUSES = 10; // between the last rank and the first row of houses
static_assert(MIXED_FIELD_SHARES.houses % 2 == 0, "half the houses are garrisoned");

// Each train: an engine, a gun wagon (with its two gun turrets) and a carriage, heading along +x, one
// every TRAIN_SPACING cells in rows behind the houses. The engine's centre lies TRAIN_HEAD_CELLS east of
// the train's first cell, room for the two wagons behind it (each about 3.5 cells long).
constexpr const char* TRAIN_WAGONS[] = {"loco", "gunwagon", "carriage"};
constexpr int32_t WAGONS_PER_TRAIN = static_cast<int32_t>(std::size(TRAIN_WAGONS));
static_assert(MIXED_FIELD_SHARES.wagons % WAGONS_PER_TRAIN == 0, "whole trains");
constexpr int32_t TRAIN_SPACING = 16;
constexpr int32_t TRAIN_HEAD_CELLS = 12;
constexpr int32_t TRAINS_PER_ROW = (LAST_CELL - FIRST_CELL - TRAIN_HEAD_CELLS) / TRAIN_SPACING + 1;
constexpr int32_t ROWS_BEFORE_TRAINS = 10; // between the last row of houses and the first of trains
constexpr int32_t TRAIN_ROW_SPACING = 4;

// The units a side's block holds under its owner's unit ids once the field is set: its ranks, its
// garrisoned houses (a house takes its garrison's side), its wagons and their turrets (the gun wagon
// has two); and at most while the garrisons wait at the doors, before the trains come.
constexpr int32_t GUN_WAGON_TURRETS = 2;
constexpr int32_t TRAINS_PER_BLOCK = MIXED_FIELD_SHARES.wagons / WAGONS_PER_TRAIN;
constexpr int32_t RANKS_PER_BLOCK =
    MIXED_FIELD_SHARES.soldiers + MIXED_FIELD_SHARES.guns + MIXED_FIELD_SHARES.vehicles;
constexpr int32_t IDS_PER_BLOCK = RANKS_PER_BLOCK + MIXED_FIELD_SHARES.houses / 2 +
                                  MIXED_FIELD_SHARES.wagons + TRAINS_PER_BLOCK * GUN_WAGON_TURRETS;
constexpr int32_t IDS_PER_BLOCK_WAITING =
    RANKS_PER_BLOCK + MIXED_FIELD_SHARES.houses / 2 * (1 + GARRISON_SIZE);
constexpr int32_t UNIT_IDS_PER_SIDE = UNIT_NUMBER_LAST - UNIT_NUMBER_FIRST + 1;

// A side's planes: one of each of its five plane groups in every block, launched as one sortie per
// group flying toward the other side's edge.
static_assert(MIXED_FIELD_SHARES.planes == PLAYER_FILE_PLANE_GROUPS, "a plane of every group a block");
constexpr int32_t PLANE_GOAL_MARGIN = 12; // cells from the far edge

int32_t blocksPerSide(int32_t units) {
    return units / MIXED_FIELD_UNIT_STEP;
}

int32_t rankUnitsPerSide(int32_t units) {
    return blocksPerSide(units) * RANKS_PER_BLOCK;
}

int32_t housesPerSide(int32_t units) {
    return blocksPerSide(units) * MIXED_FIELD_SHARES.houses;
}

int32_t trainsPerSide(int32_t units) {
    return blocksPerSide(units) * TRAINS_PER_BLOCK;
}

int32_t houseRows(int32_t units) {
    return (housesPerSide(units) + HOUSES_PER_ROW - 1) / HOUSES_PER_ROW;
}

// The top-left cell of the owner's house of the index.
FieldCell houseCell(uint8_t owner, int32_t units, int32_t house) {
    const int32_t behind =
        rankRows(rankUnitsPerSide(units)) + ROWS_BEFORE_HOUSES + house / HOUSES_PER_ROW * HOUSE_ROW_SPACING;
    // Owner 0's rows count northward from its front: the house's top row lies its height farther.
    const int32_t row = owner == 0 ? rowBehindFront(owner, behind + FARM_CELLS + GARRISON_SIZE)
                                   : rowBehindFront(owner, behind);
    return {.column = FIRST_CELL + house % HOUSES_PER_ROW * HOUSE_SPACING, .row = row};
}

bool isGarrisoned(int32_t house) {
    return house % 2 == 0;
}

// The cell of the garrison's soldier of the index: the house's door, then away from the house.
FieldCell garrisonCell(const FieldCell& house, int32_t soldier) {
    return {.column = house.column, .row = house.row + FARM_CELLS + soldier};
}

// The centre cell of the owner's train of the index: its engine's.
FieldCell trainHeadCell(uint8_t owner, int32_t units, int32_t train) {
    const int32_t behind = rankRows(rankUnitsPerSide(units)) + ROWS_BEFORE_HOUSES +
                           houseRows(units) * HOUSE_ROW_SPACING + ROWS_BEFORE_TRAINS +
                           train / TRAINS_PER_ROW * TRAIN_ROW_SPACING;
    return {.column = FIRST_CELL + TRAIN_HEAD_CELLS + train % TRAINS_PER_ROW * TRAIN_SPACING,
            .row = rowBehindFront(owner, behind)};
}

void addRanks(MissionUnits& mission, uint8_t owner, int32_t units) {
    const std::span<const RankKind> groups[] = {SOLDIER_KINDS, GUN_KINDS, VEHICLE_KINDS};
    int32_t slot = 0;
    for (int32_t block = 0; block < blocksPerSide(units); ++block)
        for (const std::span<const RankKind> kinds : groups)
            for (const RankKind& kind : kinds)
                for (int32_t i = 0; i < kind.perBlock; ++i) {
                    const FieldCell cell = rankCell(owner, slot++);
                    mission.units.push_back(crewedVehicle({kind.name, kind.crew}, owner, cell.column,
                                                          cell.row, facingOfSide(owner)));
                }
}

// The riflemen who garrison the owner's houses before the first tick.
void addGarrisons(MissionUnits& mission, uint8_t owner, int32_t units) {
    for (int32_t house = 0; house < housesPerSide(units); ++house) {
        if (!isGarrisoned(house))
            continue;
        const FieldCell at = houseCell(owner, units, house);
        for (int32_t soldier = 0; soldier < GARRISON_SIZE; ++soldier) {
            const FieldCell cell = garrisonCell(at, soldier);
            mission.units.push_back({.name = "rifleman",
                                     .owner = owner,
                                     .x = pixelOfCell(cell.column),
                                     .y = pixelOfCell(cell.row),
                                     .direction = facingOfSide(owner),
                                     .squad = static_cast<uint8_t>(GARRISON_SQUAD + owner)});
        }
    }
}

MissionUnits mixedArmies(int32_t units) {
    MissionUnits mission;
    for (uint8_t owner = 0; owner < 2; ++owner) {
        addRanks(mission, owner, units);
        addGarrisons(mission, owner, units);
    }
    return mission;
}

// The open field with both sides' farmhouses as map objects.
MapFiles mixedFieldMap(int32_t units) {
    MapFiles map = openField(BATTLE_MAP_CELLS);
    for (uint8_t owner = 0; owner < 2; ++owner)
        for (int32_t house = 0; house < housesPerSide(units); ++house) {
            const FieldCell cell = houseCell(owner, units, house);
            map.objects.push_back({.x = static_cast<uint16_t>(cell.column * CELL_PIXELS),
                                   .y = static_cast<uint16_t>(cell.row * CELL_PIXELS),
                                   .type = static_cast<uint8_t>(LAND_DOM),
                                   .subType = static_cast<uint16_t>(DEMO_HOUSE_FARM)});
        }
    return map;
}

// The demo's players with as many ready planes in each group, and as many sorties allowed, as the
// battle sends.
SinglePlayers mixedFieldPlayers(int32_t units) {
    SinglePlayers players = demoMissionPlayers();
    const auto planes = static_cast<uint32_t>(blocksPerSide(units));
    for (SinglePlayerRecord& player : players.players)
        for (PlaneGroupRecord& group : player.planeGroups) {
            group.planes = planes;
            group.allowance = planes;
        }
    return players;
}

// The riflemen of the garrison squads by their cell.
std::map<std::pair<int32_t, int32_t>, Unit*> garrisonSoldiers() {
    std::map<std::pair<int32_t, int32_t>, Unit*> soldiers;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->squad == GARRISON_SQUAD + unit->owner && dynamic_cast<HouseUnit*>(unit) == nullptr)
            soldiers[{unit->cellX, unit->cellY}] = unit;
    return soldiers;
}

int32_t occupantsOf(const HouseUnit& house) {
    int32_t count = 0;
    for (const SoldierRecord& place : house.occupants)
        count += place.desc != nullptr ? 1 : 0;
    return count;
}

// Each soldier waiting at a house's door goes in, as one arriving there would.
bool garrisonHouses(MixedFieldPlacement& placed, std::string& error) {
    std::map<std::pair<int32_t, int32_t>, Unit*> waiting = garrisonSoldiers();
    std::vector<HouseUnit*> houses;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (auto* house = dynamic_cast<HouseUnit*>(unit); house != nullptr)
            houses.push_back(house);
    for (HouseUnit* house : houses) {
        bool entered = false;
        for (int32_t soldier = 0; soldier < GARRISON_SIZE; ++soldier) {
            const FieldCell cell = garrisonCell({house->cellX, house->cellY}, soldier);
            const auto found = waiting.find({cell.column, cell.row});
            if (found == waiting.end())
                break;
            Unit* rifleman = found->second;
            waiting.erase(found);
            if (!house->isReadyToTakeIn(rifleman)) {
                error = "a house does not take its garrison in";
                return false;
            }
            house->takeIn(rifleman);
            deleteUnit(*rifleman, true);
            entered = true;
        }
        if (!entered)
            continue;
        if (occupantsOf(*house) != GARRISON_SIZE) {
            error = "a house holds " + std::to_string(occupantsOf(*house)) + " of its garrison";
            return false;
        }
        ++placed.garrisonedHouses;
    }
    if (!waiting.empty()) {
        error = std::to_string(waiting.size()) + " soldiers found no house to garrison";
        return false;
    }
    return true;
}

bool placeTrains(int32_t units, MixedFieldPlacement& placed, std::string& error) {
    const std::vector<std::string> wagons(std::begin(TRAIN_WAGONS), std::end(TRAIN_WAGONS));
    for (uint8_t owner = 0; owner < 2; ++owner)
        for (int32_t train = 0; train < trainsPerSide(units); ++train) {
            const FieldCell head = trainHeadCell(owner, units, train);
            if (placeTrain(wagons, owner, pixelOfCell(head.column), pixelOfCell(head.row),
                           TRAIN_TOWARD_INCREASING_X) == nullptr) {
                error = "a train could not be placed";
                return false;
            }
            ++placed.trains;
            placed.wagons += WAGONS_PER_TRAIN;
        }
    return true;
}

// Every plane group of both sides sends its planes toward the other side's edge.
void launchSorties(int32_t units) {
    for (uint8_t owner = 0; owner < 2; ++owner) {
        const int32_t goalRow = owner == 0 ? BATTLE_MAP_CELLS - PLANE_GOAL_MARGIN : PLANE_GOAL_MARGIN;
        const PlaneOrder fly{.link = 0,
                             .kind = PLANE_ORDER_FLY,
                             .x = static_cast<uint16_t>(pixelOfCell(BATTLE_MAP_CELLS / 2)),
                             .y = static_cast<uint16_t>(pixelOfCell(goalRow)),
                             .target = nullptr};
        for (uint32_t group = 0; group < PLANE_GROUP_COUNT; ++group)
            AviaList::launchGroup(owner, group, static_cast<uint32_t>(blocksPerSide(units)), &fly, 1);
    }
}

int32_t planesInAir() {
    int32_t count = 0;
    for (const Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        ++count;
    return count;
}

} // namespace

bool writeMixedFieldFolder(const std::string& folder, int32_t units, std::string& error) {
    if (units <= 0 || units % MIXED_FIELD_UNIT_STEP != 0) {
        error = "the mixed battle comes in steps of " + std::to_string(MIXED_FIELD_UNIT_STEP) + " units";
        return false;
    }
    if (blocksPerSide(units) * std::max(IDS_PER_BLOCK, IDS_PER_BLOCK_WAITING) > UNIT_IDS_PER_SIDE) {
        error = "a side of " + std::to_string(units / 2) + " units of the mix does not fit in its owner's " +
                std::to_string(UNIT_IDS_PER_SIDE) + " unit ids";
        return false;
    }
    return writeFieldFolder(folder, mixedFieldMap(units), battleEntries(), mixedArmies(units), error) &&
           writeSinglePlayers(folder, mixedFieldPlayers(units), ExchangeCut::whole(), error);
}

bool placeMixedFieldBeforeFirstTick(int32_t units, MixedFieldPlacement& placed, std::string& error) {
    placed = {};
    // The garrisons go in first: a side's soldiers waiting at the doors and its wagons with their
    // turrets would not fit in the owner's unit ids at once.
    if (!garrisonHouses(placed, error) || !placeTrains(units, placed, error))
        return false;
    launchSorties(units);
    placed.planesInAir = planesInAir();
    // Half of each side's houses.
    if (placed.garrisonedHouses != housesPerSide(units)) {
        error = std::to_string(placed.garrisonedHouses) + " houses garrisoned";
        return false;
    }
    if (placed.planesInAir != 2 * blocksPerSide(units) * MIXED_FIELD_SHARES.planes) {
        error = std::to_string(placed.planesInAir) + " planes in the air after the sorties";
        return false;
    }
    return true;
}
