// The reinforcement: the lines of a support entry enter one by one through an entry point, a towing
// vehicle and its gun together and hitched, and each unit heads for the target zone of its class.
#include "game/flow/arrival.h"

#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/kinds/kinds.h"
#include "game/session/session.h"
#include "game/units/mission_unit_record.h"
#include "game/units/occupancy.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t HALF_TURN = 16;          // a towed gun faces away from the way in
constexpr int32_t DIRECTIONS_PER_STEP = 4; // a 32-way direction / 4 is the 8-way direction
constexpr int32_t STEP8_X[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t STEP8_Y[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t HALF_CELL = MAP_CELL_PIXELS / 2;
// The target's start cell must lie this far inside the map to be taken when no zone cell is found.
constexpr int32_t TARGET_MARGIN = 4;

bool isTower(const UnitDesc* desc) {
    return desc != nullptr && (desc->hasFlag(UDF_FURG) || desc->hasFlag(UDF_APC));
}
bool isTowedGun(const UnitDesc* desc) {
    return desc != nullptr && desc->hasFlag(UDF_GUN);
}
// The towing types a van or carrier tows (bit i: type i).
int32_t towMaskOf(const UnitDesc& desc) {
    if (const auto* van = dynamic_cast<const FurgDesc*>(&desc))
        return van->towMask;
    if (const auto* carrier = dynamic_cast<const ApcDesc*>(&desc))
        return carrier->towMask;
    return 0;
}
// A plane cannot come through an entry point, nor can a wagon, which only rolls in from the border.
bool isForbiddenKind(const UnitDesc& desc) {
    return desc.hasFlag(UDF_PLANE) || desc.hasFlag(UDF_HUGE);
}

// The zones of the seven classes from the zones given: a class without its own zone takes that of a
// related class, and no zones at all mean zone 0 (the whole map) for every class.
void fillReinforZones(int32_t count, const uint8_t* given, std::vector<uint32_t>& zones) {
    const auto zone = [count, given](int32_t i, uint32_t otherwise) {
        return i < count ? uint32_t{given[i]} : otherwise;
    };
    zones.assign(REINFOR_ZONE_COUNT, 0);
    zones[0] = zone(0, 0);
    zones[1] = zone(1, zones[0]);
    zones[2] = zone(2, zones[0]);
    zones[3] = zone(3, zones[1]);
    zones[4] = zone(4, zones[3]);
    zones[5] = zone(5, zones[2]);
    zones[6] = zone(6, zones[1]);
}

MissionUnitRecord recordOf(const uint8_t (&values)[SUPPORT_VALUE_COUNT], uint32_t owner, int32_t x, int32_t y,
                           int32_t direction) {
    MissionUnitRecord record;
    record.squad = values[SUPPORT_GROUP];
    record.healthPercent = values[SUPPORT_HEALTH];
    record.ammoPercent = values[SUPPORT_AMMO];
    record.experiencePercent = values[SUPPORT_EXPERIENCE];
    record.missionTag = values[SUPPORT_NUMBER];
    record.moraleLevel = values[SUPPORT_MORALE];
    record.x = static_cast<int16_t>(x);
    record.y = static_cast<int16_t>(y);
    record.direction = static_cast<uint8_t>(direction & (DIRECTIONS - 1));
    record.owner = static_cast<uint8_t>(owner);
    return record;
}

MissionSoldierRecord soldierOf(const SupportMember& member) {
    MissionSoldierRecord record;
    std::memcpy(record.entry, member.values, SUPPORT_VALUE_COUNT);
    return record;
}
} // namespace

void boardLineMembers(Unit& unit, const SupportUnitLine& line) {
    for (const SupportMember& member : line.crew)
        unit.addCrewRecord(soldierOf(member), member.desc);
    for (const SupportMember& member : line.passengers)
        unit.addPassengerRecord(soldierOf(member), member.desc);
}

void setUpLineUnit(Unit& unit, const SupportUnitLine& line, int32_t x, int32_t y, int32_t direction) {
    unit.setupFromMapRecord(recordOf(line.values, unit.owner, x, y, direction));
}

void setUpLineUnitAt(Unit& unit, const SupportUnitLine& line, int32_t x, int32_t y, int32_t direction) {
    unit.setupFromMapRecordAt(recordOf(line.values, unit.owner, x, y, direction), x, y, direction);
}

void ReinforArrival::start(uint32_t player, int32_t point, int32_t zoneCount, const uint8_t* given,
                           SupportEntry* supportEntry, int32_t delay) {
    Arrival::start(player, point, zoneCount, given, supportEntry, delay);
    fillReinforZones(zoneCount, given, zones);
}

void ReinforArrival::tick() {
    const int32_t first = lineToPlace();
    if (first < 0)
        return;
    if (isForbiddenKind(*entry->lines[first].desc)) {
        arrived[first] = 1;
        return;
    }
    if (tryTowedPair(first))
        return;
    int32_t x = 0, y = 0, direction = 0, quarter = 0;
    if (!g_entryPoints[entryPoint].findPlace(x, y, direction, quarter, owner, entry->lines[first].desc)) {
        waitRetryDelay();
        return;
    }
    (void)placeLine(first, x, y, direction, quarter);
}

bool ReinforArrival::tryTowedPair(int32_t line) {
    const std::vector<SupportUnitLine>& lines = entry->lines;
    if (!isTower(lines[line].desc) && !isTowedGun(lines[line].desc))
        return false;
    int32_t tower = -1, gun = -1;
    for (size_t i = 0; i < lines.size() && tower < 0; ++i)
        if (arrived[i] == 0 && isTower(lines[i].desc))
            tower = static_cast<int32_t>(i);
    if (tower < 0)
        return false;
    const UnitDesc& towerDesc = *lines[tower].desc;
    for (size_t i = 0; i < lines.size() && gun < 0; ++i) {
        const SupportUnitLine& candidate = lines[i];
        if (arrived[i] == 0 && isTowedGun(candidate.desc) &&
            (candidate.desc->towingTypeMask & towMaskOf(towerDesc)) != 0 &&
            static_cast<int32_t>(candidate.passengers.size() + lines[tower].passengers.size()) <=
                towerDesc.stockValue())
            gun = static_cast<int32_t>(i);
    }
    if (gun < 0 || (line != tower && line != gun))
        return false;
    int32_t x = 0, y = 0, direction = 0;
    if (!g_entryPoints[entryPoint].findPlacePair(x, y, direction, owner, &towerDesc, lines[gun].desc)) {
        waitRetryDelay();
        return true;
    }
    const int32_t way = (direction / DIRECTIONS_PER_STEP) & 7;
    Unit* towing = placeLine(tower, x, y, direction, 0);
    if (towing == nullptr)
        return true;
    Unit* towed = placeLine(gun, x + STEP8_X[way], y + STEP8_Y[way], direction, 0);
    if (towed != nullptr)
        attachTowedGun(*towing, *towed);
    return true;
}

Unit* ReinforArrival::placeLine(int32_t index, int32_t x, int32_t y, int32_t direction, int32_t quarter) {
    const SupportUnitLine& line = entry->lines[index];
    const UnitDesc* desc = line.desc;
    // A unit the ground of its place does not carry is given up.
    if (!canStandOnTerrain(x, y, owner, desc)) {
        arrived[index] = 1;
        return nullptr;
    }
    Unit* unit = createUnit(desc, owner);
    if (unit == nullptr) {
        waitRetryDelay();
        return nullptr;
    }
    if (session.networkGame != 0 && index == 0 && owner == Net::localPlayer &&
        TEXT_REINFORCEMENT_ARRIVES < gameTextCount && gameTexts[TEXT_REINFORCEMENT_ARRIVES] != nullptr)
        messageLog.addf(x, y, "%s", gameTexts[TEXT_REINFORCEMENT_ARRIVES]);
    arrived[index] = 1;
    // Small units take their quarter of the cell; the classes round a pixel to where they stand.
    int32_t px = x * MAP_CELL_PIXELS + HALF_CELL;
    int32_t py = y * MAP_CELL_PIXELS + HALF_CELL;
    if (desc->hasFlag(UDF_STATIC)) {
        px = x * MAP_CELL_PIXELS + (quarter & 1) * HALF_CELL;
        py = y * MAP_CELL_PIXELS + (quarter >> 1) * HALF_CELL;
    }
    const int32_t heading = isTowedGun(desc) ? direction + HALF_TURN : direction;
    setUpLineUnit(*unit, line, px, py, heading);
    boardLineMembers(*unit, line);
    unit->putOnMap();
    sendToZone(*unit);
    return unit;
}

void ReinforArrival::sendToZone(Unit& unit) {
    int32_t zoneClass = Arrivals::unitClassOf(*unit.desc);
    if (zoneClass >= static_cast<int32_t>(zones.size()))
        zoneClass = 0;
    const uint32_t zone = zones[zoneClass];
    const auto pair = ZonePair{static_cast<uint8_t>(zone), static_cast<uint8_t>(zone)};
    int32_t x = 0, y = 0;
    if (zone > MAP_ZONE_LAST || !randomCellInZones(pair, x, y, owner, unit.desc)) {
        const EntryPoint& point = g_entryPoints[entryPoint];
        const bool inside = point.x1 >= TARGET_MARGIN && point.y1 >= TARGET_MARGIN &&
                            point.x1 < mapInfo.width - TARGET_MARGIN &&
                            point.y1 < mapInfo.height - TARGET_MARGIN;
        x = inside ? point.x1 : mapInfo.width / 2;
        y = inside ? point.y1 : mapInfo.height / 2;
    }
    const int32_t px = x * MAP_CELL_PIXELS + HALF_CELL;
    const int32_t py = y * MAP_CELL_PIXELS + HALF_CELL;
    const UnitOrder order = unit.canDoAction(ACTION_ATTACK_MOVE, px, py, nullptr) != ACTION_IMPOSSIBLE
                                ? ORDER_ATTACK_MOVE
                                : ORDER_MOVE;
    unit.queueOrderAt(order, static_cast<uint16_t>(px), static_cast<uint16_t>(py), nullptr);
}
