// The carried forces put on the map for the local player: each vehicle or single unit of a list on a
// free place of a zone pair, with its crew and passengers aboard. Every cell and heading is drawn from
// the synchronised generator.
#include "game/flow/force_list.h"

#include "engine/random/random.h"
#include "game/flow/net.h"
#include "game/units/occupancy.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <vector>

namespace {

constexpr int32_t PLACE_TRIES = 10;
constexpr int32_t HEADING_MASK = 31;
constexpr int32_t HALF_CELL = 16;
constexpr int32_t CELL = 32;

// Where a unit goes: its cell and, for a one-cell unit, the quarter of it.
struct Place {
    int32_t x = 0;
    int32_t y = 0;
    int32_t quarter = 0;
};

// The first free quarter (0..3 in order) of the cell for a one-cell unit; -1 for none.
int32_t freeQuarter(int32_t x, int32_t y, const UnitDesc& desc) {
    for (int32_t q = 0; q < QUARTER_COUNT; ++q)
        if (isCellFreeFor(x, y, static_cast<uint8_t>(1u << q), &desc))
            return q;
    return -1;
}

// A free place in the zone pair: a one-cell unit needs a free quarter, any other unit the whole cell.
bool findPlace(ZonePair zones, uint32_t owner, const UnitDesc& desc, Place& place) {
    for (int32_t attempt = 0; attempt < PLACE_TRIES; ++attempt) {
        if (!randomCellInZones(zones, place.x, place.y, owner, &desc))
            continue;
        if (desc.hasFlag(UDF_STATIC)) {
            place.quarter = freeQuarter(place.x, place.y, desc);
            if (place.quarter >= 0)
                return true;
        } else if (isCellFreeFor(place.x, place.y, ALL_QUARTERS, &desc)) {
            return true;
        }
    }
    return false;
}

UnitInitRecord initRecordAt(const ForceRecord& record, uint8_t group, const Place& place, bool oneCell) {
    const auto heading = static_cast<uint32_t>((nextRandom(syncRandom) >> 16) & HEADING_MASK);
    const int32_t x =
        oneCell ? ((place.quarter & 1) + 2 * place.x) * HALF_CELL + HALF_CELL / 2 : place.x * CELL + CELL / 2;
    const int32_t y = oneCell ? ((place.quarter >> 1) + 2 * place.y) * HALF_CELL + HALF_CELL / 2
                              : place.y * CELL + CELL / 2;
    return UnitInitRecord{.squad = group,
                          .health = record.health,
                          .experience = record.experience,
                          .ammo1 = record.ammo1,
                          .ammo2 = record.ammo2,
                          .morale = record.morale,
                          .x = static_cast<uint32_t>(x),
                          .y = static_cast<uint32_t>(y),
                          .direction = heading};
}

// An occupant's record as the stored soldier it becomes, in its own group.
SoldierRecord storedSoldier(const ForceRecord& record) {
    SoldierRecord soldier;
    soldier.desc = record.desc;
    soldier.health = record.health;
    soldier.ammo1 = record.ammo1;
    soldier.ammo2 = record.ammo2;
    soldier.skill = record.experience;
    soldier.squad = record.group;
    soldier.morale = record.morale;
    return soldier;
}

// The occupant records that follow a unit's record, crew first, go aboard as far as its places go; an
// occupant whose pictures cannot be had stays behind, as a mission's crew does.
void boardOccupants(Unit& unit, const std::vector<ForceRecord>& records, size_t first,
                    const ForceRecord& head) {
    UnitContainer& container = unit.container;
    for (int32_t k = 0; k < head.crewCount + head.passengerCount; ++k) {
        const ForceRecord& occupant = records[first + static_cast<size_t>(k)];
        const bool toCrew = k < head.crewCount;
        const bool room = toCrew ? container.crewCount < container.crewCapacity
                                 : container.passengerCount < container.passengerCapacity;
        if (room && const_cast<UnitDesc*>(occupant.desc)->loadSprites())
            container.addStoredRecord(storedSoldier(occupant), toCrew);
    }
}

} // namespace

void ForceList::placeOnMap(uint32_t player, uint8_t zoneA, uint8_t zoneB, int32_t group) {
    const uint32_t owner = Net::localPlayer;
    if (owner >= static_cast<uint32_t>(PLAYER_COUNT - 1))
        return;
    // The list in its order; placing adds nothing to it.
    const std::vector<ForceRecord> records = copyRecords(player);
    for (size_t i = 0; i < records.size(); ++i) {
        const ForceRecord& record = records[i];
        if (!record.isUnit())
            continue;
        Place place;
        if (!findPlace({zoneA, zoneB}, owner, *record.desc, place) ||
            !const_cast<UnitDesc*>(record.desc)->loadSprites())
            continue;
        Unit* unit = createUnit(record.desc, owner);
        if (unit == nullptr)
            return;
        const uint8_t squad = group < 0 ? record.group : static_cast<uint8_t>(group);
        unit->initFromRecord(initRecordAt(record, squad, place, record.desc->hasFlag(UDF_STATIC)));
        boardOccupants(*unit, records, i + 1, record);
        unit->putOnMap();
    }
}
