#include "tools/digest/world_digest.h"

#include "engine/random/random.h"
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/flow/force_list.h"
#include "game/flow/mission_group.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/mission_stats.h"
#include "game/kinds/avia.h"
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/digest_sink.h"
#include "game/units/march_group.h"
#include "game/units/session_values.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_registry_save.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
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

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace {

// FNV-1a over the fields as little-endian bytes: the same in every run. Whole arrays of the map go in
// eight bytes at a time, so a digest per tick stays cheap on a large map.
class HashSink final : public DigestSink {
  public:
    void add(uint64_t value, int bytes) override {
        for (int i = 0; i < bytes; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xFF;
            hash_ *= PRIME;
        }
    }
    void addRaw(const void* data, size_t bytes) override {
        const auto* in = static_cast<const uint8_t*>(data);
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, in + i, 8); // the little-endian value on every supported host
            hash_ = (hash_ ^ word) * PRIME;
            hash_ ^= hash_ >> 29;
        }
        for (; i < bytes; ++i)
            add(in[i], 1);
    }
    uint64_t value() const { return hash_; }

  private:
    static constexpr uint64_t PRIME = 0x100000001B3ull;
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// The fields as decimal numbers, for the lines of a failing comparison.
class TextSink final : public DigestSink {
  public:
    void add(uint64_t value, int) override {
        char field[24];
        std::snprintf(field, sizeof field, " %llu", static_cast<unsigned long long>(value));
        text += field;
    }
    std::string text;
};

// The index of a shot of the pool, or -1 for none.
uint32_t shotIndexOf(const Shot* shot) {
    return shot == nullptr ? UINT32_MAX : static_cast<uint32_t>(shotIndex(*shot));
}

// The index of a land object of the pool, or -1 for none.
uint32_t landIndexOf(const LandObject* object) {
    return object == nullptr ? UINT32_MAX : static_cast<uint32_t>(object - mapGrid.objects.entries());
}

// Every shot of a list in list order, with its place in the pool; the walk ends after the pool's
// size in case a list is damaged.
void digestShotList(const Shot* shot, DigestSink& sink) {
    for (int32_t left = SHOT_POOL_SIZE; shot != nullptr && left > 0; shot = shot->next, --left) {
        sink.add(shotIndexOf(shot), 4);
        sink.addDesc(shot->desc);
        sink.add(shot->shooterId, 2);
        sink.add(shot->targetId, 2);
        for (int16_t value :
             {shot->startX, shot->startY, shot->startZ, shot->targetX, shot->targetY, shot->targetZ})
            sink.add(static_cast<uint16_t>(value), 2);
        sink.add(shot->damage, 2);
        sink.add(shot->step, 2);
        sink.add(shot->totalSteps, 2);
        sink.add(shot->direction, 1);
        sink.add(shot->counter, 1);
        sink.add(shot->owner, 1);
    }
    sink.add(UINT32_MAX, 4);
}

void digestClock(DigestSink& sink) {
    sink.add(g_unitTick, 4);
    sink.add(session.tickCount, 4);
}

void digestPause(DigestSink& sink) {
    sink.add(session.pauseFlags, 4);
}

void digestPlanes(DigestSink& sink) {
    sink.add(AviaList::nextId, 4);
    // The distance is every plane's scratch, set in its tick before it is read; the savegame keeps it
    // with the planes' records. With no plane in the air it is read by nobody and saved nowhere, so
    // it counts as 0 then.
    sink.addFloat(AviaList::first() != nullptr ? AviaList::targetDistanceSq : 0.0f);
    for (const Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        plane->digestFields(sink);
}

void digestShots(DigestSink& sink) {
    digestShotList(waitingShots(), sink);
    digestShotList(flyingShots(), sink);
    sink.add(shotIndexOf(freeShots()), 4);
}

void digestTimedMines(DigestSink& sink) {
    sink.add(static_cast<uint32_t>(mineList.first), 4);
    sink.add(static_cast<uint32_t>(mineList.end), 4);
    if (mineList.first >= 0 && mineList.first <= mineList.end && mineList.end <= MINE_LIST_SIZE)
        sink.addRaw(&mineList.entries[mineList.first],
                    sizeof(MineEntry) * static_cast<size_t>(mineList.end - mineList.first));
}

// The rows of a layer within the loaded map's width and height.
template <typename Cell> void digestLayer(const Cell (&layer)[MAP_CELL_COUNT], DigestSink& sink) {
    const int32_t width = std::min(std::max(mapInfo.width, 0), MAP_SIZE);
    const int32_t height = std::min(std::max(mapInfo.height, 0), MAP_SIZE);
    for (int32_t y = 0; y < height; ++y)
        sink.addRaw(&layer[cellIndex(0, y)], sizeof(Cell) * static_cast<size_t>(width));
}

// Every cell's land objects in chain order, by their place in the pool and their values; the sides
// byte is each side's memory of the object. Cells without objects add nothing.
void digestLandObjects(DigestSink& sink) {
    const int32_t width = std::min(std::max(mapInfo.width, 0), MAP_SIZE);
    const int32_t height = std::min(std::max(mapInfo.height, 0), MAP_SIZE);
    const uint32_t capacity = mapGrid.objects.capacity();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const LandObject* object = mapGrid.cellLand[cellIndex(x, y)];
            if (object == nullptr)
                continue;
            sink.add(static_cast<uint32_t>(cellIndex(x, y)), 4);
            for (uint32_t left = capacity; object != nullptr && left > 0; object = object->next, --left) {
                sink.add(landIndexOf(object), 4);
                sink.add(object->data, 4);
                sink.add(object->type, 1);
                sink.add(object->offsetX, 1);
                sink.add(object->offsetY, 1);
                sink.add(object->sides, 1);
            }
        }
    }
    sink.add(landIndexOf(mapGrid.objects.freeHead()), 4);
}

// The houses and bridges in use; the stage each was last drawn at is the view's.
void digestBuildings(DigestSink& sink) {
    const int32_t houses = House::countInUse();
    for (int32_t i = 0; i < houses; ++i) {
        const House& house = houseRecord(i);
        sink.add(house.unit.value, 4);
        sink.add(landIndexOf(house.object), 4);
        sink.add(static_cast<uint16_t>(house.x), 2);
        sink.add(static_cast<uint16_t>(house.y), 2);
        sink.add(static_cast<uint32_t>(house.type), 4);
        sink.add(house.stage, 1);
        sink.add(house.lastEffectTick, 4);
    }
    const LandMost& land = bridgeLand();
    const int32_t bridges = land.bridgeCount();
    for (int32_t i = 0; i < bridges; ++i) {
        const Bridge& bridge = land.bridges[i];
        sink.add(static_cast<uint16_t>(bridge.x), 2);
        sink.add(static_cast<uint16_t>(bridge.y), 2);
        sink.add(bridge.hp, 2);
        sink.add(bridge.stage, 1);
        sink.add(static_cast<uint32_t>(bridge.type), 4);
        sink.add(bridge.lastEffectTick, 4);
    }
}

void digestPlaneGroup(const PlayerPlaneGroup& group, DigestSink& sink) {
    sink.addDesc(group.type);
    sink.add(static_cast<uint32_t>(group.time), 4);
    sink.add(static_cast<uint32_t>(group.allowed), 4);
    // A group's planes come one by one from the heap; the bound only guards a damaged chain.
    int32_t left = 1 << 16;
    for (const PlayerPlane* plane = group.planes; plane != nullptr && left > 0; plane = plane->next, --left)
        sink.add(plane->state, 2);
    sink.add(UINT32_MAX, 4);
}

void digestPlayers(DigestSink& sink) {
    for (int p = 0; p < PLAYER_COUNT; ++p) {
        const Player& player = players[p];
        sink.addBytes(reinterpret_cast<const uint8_t*>(player.name), sizeof player.name);
        sink.add(player.kind, 1);
        sink.add(player.colour, 2);
        sink.add(player.nation, 1);
        sink.add(player.side, 1);
        sink.add(player.sideIndex, 1);
        sink.add(player.entryDirection, 1);
        for (const PlayerPlaneGroup& group : player.planeGroups)
            digestPlaneGroup(group, sink);
        for (const DropCargo& cargo : player.dropCargo) {
            sink.add(cargo.value, 1);
            sink.add(cargo.experience, 2);
            for (int slot = 0; slot < DROP_CARGO_SLOTS; ++slot) {
                sink.addDesc(cargo.unitTypes[slot]);
                sink.add(cargo.counts[slot], 1);
            }
        }
        sink.add(player.occupancyMask, 4);
        sink.add(player.passMask, 4);
        sink.add(static_cast<uint32_t>(player.incomingShift), 4);
        sink.add(static_cast<uint32_t>(player.outgoingShift), 4);
        sink.add(playerSideBit[p], 1);
        sink.add(playerFriendMask[p], 2);
        sink.add(playerEnemyMask[p], 2);
    }
    for (const Side& side : sides) {
        sink.add(side.allies, 1);
        sink.add(side.enemies, 1);
        sink.add(side.counter, 1);
    }
}

// The statistics that every machine credits alike; the local player's end code and exit wish are its
// own.
void digestGameMode(DigestSink& sink) {
    if (g_gameMode == nullptr) {
        sink.add(0, 1);
        return;
    }
    sink.add(1, 1);
    sink.addRaw(g_gameMode->kills, sizeof g_gameMode->kills);
    sink.addRaw(g_gameMode->losses, sizeof g_gameMode->losses);
    sink.addRaw(g_gameMode->score, sizeof g_gameMode->score);
    g_gameMode->digestState(sink);
}

// The zones' census counters.
void digestZones(DigestSink& sink) {
    for (const MapZone& zone : g_mapZones)
        sink.addRaw(zone.stats, sizeof zone.stats);
}

void digestAirfields(DigestSink& sink) {
    for (const Airfield& airfield : g_airfields.records) {
        for (const ParkingPlace& place : airfield.parking)
            sink.add(place.occupant, 4);
        sink.add(airfield.runwayUsers, 4);
    }
}

void digestMarchGroups(DigestSink& sink) {
    for (const MarchGroup* group = marchGroupList(); group != nullptr; group = group->next) {
        sink.add(static_cast<uint32_t>(group->speed), 4);
        sink.add(static_cast<uint32_t>(group->references), 4);
    }
}

// The entry points with the zones and owners that the flags mode gave them.
void digestEntryPoints(DigestSink& sink) {
    for (const EntryPoint& entry : g_entryPoints) {
        for (int32_t value : {entry.x0, entry.y0, entry.width, entry.x1, entry.y1, entry.zoneCount})
            sink.add(static_cast<uint32_t>(value), 4);
        for (int32_t zone : entry.zones)
            sink.add(static_cast<uint32_t>(zone), 4);
        sink.add(entry.cleared, 4);
        sink.add(entry.side, 1);
        sink.add(entry.player, 1);
    }
}

// The mission's marked points, set or not.
void digestMissionObjects(DigestSink& sink) {
    for (const MisObject& point : g_misObjects) {
        sink.add(static_cast<uint16_t>(point.x), 2);
        sink.add(static_cast<uint16_t>(point.y), 2);
    }
}

// The ring of dead units' images: each record in use with its number, and the cursor, which decides
// the record that the next image takes and so the image that a full ring gives up. A free record's
// old values are read by nothing.
void digestDeadUnitImages(DigestSink& sink) {
    const LandUnit& ring = LandUnit::instance();
    for (int32_t record = 0; record < UNIT_IMAGE_COUNT; ++record) {
        const UnitImage& image = ring.image(record);
        if (image.object == nullptr)
            continue;
        sink.add(static_cast<uint32_t>(record), 2);
        sink.addDesc(image.desc);
        sink.add(landIndexOf(image.object), 4);
        sink.add(static_cast<uint16_t>(image.x), 2);
        sink.add(static_cast<uint16_t>(image.y), 2);
        sink.add(image.direction, 2);
    }
    sink.add(static_cast<uint32_t>(ring.cursor()), 4);
}

// The turn length in ticks. The tick time is left out: in single play it is the player's speed
// setting, which paces the clock and nothing else, so a play-back at another speed is the same battle.
void digestTurn(DigestSink& sink) {
    sink.add(session.turnTicks, 4);
}

void digestExperienceCap(DigestSink& sink) {
    sink.add(g_experienceCap, 4);
}

// Every handle slot's generation: a unit made later takes a free slot with its generation, so the
// free slots' generations decide the handles of units to come. Those of the slots in use are also in
// their units' handles.
void digestUnitSlots(DigestSink& sink) {
    const std::span<const uint16_t, UNIT_ID_TABLE_SIZE> generations = unitSlotGenerations();
    sink.addRaw(generations.data(), generations.size_bytes());
}

// The mission logic: the follow-up mission, every script still running (its words), the countdown,
// timers, variables and plane route. Whether a script's bad word was logged is the log's business.
void digestMissionScripts(DigestSink& sink) {
    const MissionScriptState& state = g_scriptState;
    sink.add(static_cast<uint32_t>(state.nextMission), 4);
    sink.add(static_cast<uint32_t>(state.nextMissionArg), 4);
    sink.add(state.scriptCount, 4);
    for (uint32_t slot = 0; slot < state.scriptCount; ++slot) {
        const MissionScript& script = state.table[slot];
        sink.add(script.length, 4);
        if (script.present())
            sink.addRaw(script.bytes, script.length);
    }
    sink.add(static_cast<uint32_t>(state.countdown), 4);
    for (const ScriptTimer& timer : state.timers) {
        sink.add(timer.expireTick, 4);
        sink.add(timer.period, 4);
    }
    for (int32_t variable : state.variables)
        sink.add(static_cast<uint32_t>(variable), 4);
    sink.add(state.planeRouteCount, 4);
    for (uint32_t i = 0; i < state.planeRouteCount && i < PLANE_ROUTE_MOST; ++i) {
        const PlaneRouteEntry& entry = state.planeRoute[i];
        sink.add(entry.order, 4);
        sink.add(entry.x, 2);
        sink.add(entry.y, 2);
        sink.add(entry.unitId, 2);
    }
}

// The 100 mission groups: what the mission and the scripts set, the support clock, the targets'
// accumulator, the alarm, the census and the waypoint cycle; then the support they call: the lost-
// support lists, the support entries and the arrivals on their way (nothing while there is none, so
// that a battle without support keeps the digests it had before support was kept).
void digestMissionGroups(DigestSink& sink) {
    for (const MissionGroup& group : g_missionGroups) {
        sink.add(group.owner, 1);
        sink.add(group.mode, 1);
        sink.add(group.flags, 4);
        sink.add(group.leaderGroups[0], 1);
        sink.add(group.leaderGroups[1], 1);
        sink.add(group.zones[0], 1);
        sink.add(group.zones[1], 1);
        sink.add(group.supportInterval, 4);
        sink.add(group.mannedThreshold, 2);
        sink.add(group.supportIntervalAbove, 4);
        sink.add(group.arrivalDelay, 4);
        for (uint8_t value : {group.entryPoint, group.arrivalZone, group.arrivalHealth, group.arrivalAmmo,
                              group.arrivalSkill, group.arrivalMorale})
            sink.add(value, 1);
        sink.add(group.lastSupportTick, 4);
        sink.add(group.targetCount, 4);
        sink.add(static_cast<uint16_t>(group.targetX), 2);
        sink.add(static_cast<uint16_t>(group.targetY), 2);
        sink.add(group.alarm, 1);
        for (uint16_t count : {group.manned, group.unmanned, group.supportAvailable, group.arriving})
            sink.add(count, 2);
        sink.addRaw(group.mannedInZone, sizeof group.mannedInZone);
        sink.addRaw(group.mannedBySide, sizeof group.mannedBySide);
        sink.addRaw(group.unmannedBySide, sizeof group.unmannedBySide);
        sink.addRaw(group.supportBySide, sizeof group.supportBySide);
        sink.addRaw(group.arrivingBySide, sizeof group.arrivingBySide);
        for (const MissionGroupWaypoint& waypoint : group.waypoints) {
            sink.add(waypoint.zoneA, 1);
            sink.add(waypoint.zoneB, 1);
        }
        sink.add(static_cast<uint32_t>(group.waypointIndex), 4);
        sink.add(static_cast<uint32_t>(group.waypointCount), 4);
    }
    digestSupport(sink);
}

// The owners' census.
void digestPlayerStats(DigestSink& sink) {
    for (const PlayerStats& stats : g_playerStats) {
        for (uint16_t count : {stats.manned, stats.unmanned, stats.supportAvailable, stats.arriving})
            sink.add(count, 2);
        sink.addRaw(stats.mannedInZone, sizeof stats.mannedInZone);
    }
}

struct Section {
    const char* name;
    void (*digest)(DigestSink& sink);
};

// Every shared kind of state but the generator and the units, in digest order. The layers left out are
// the land heads (covered by the land objects' walk), the animation heads (the animation pool also
// holds local effects), the alert timers (stamped by the local clock) and the minimap's pixels.
constexpr Section SECTIONS[] = {
    {"clock", digestClock},
    {"pause", digestPause},
    {"planes", digestPlanes},
    {"marchGroups", digestMarchGroups},
    {"shots", digestShots},
    {"timedMines", digestTimedMines},
    {"cellFlags", [](DigestSink& sink) { digestLayer(mapGrid.cellFlags, sink); }},
    {"cellMarks", [](DigestSink& sink) { digestLayer(mapGrid.cellMarks, sink); }},
    {"cellRhombs", [](DigestSink& sink) { digestLayer(mapGrid.cellRhombs, sink); }},
    {"cellOccupancy", [](DigestSink& sink) { digestLayer(mapGrid.cellOccupancy, sink); }},
    {"cellUnits", [](DigestSink& sink) { digestLayer(mapGrid.cellUnits, sink); }},
    {"cellVisibility",
     [](DigestSink& sink) {
         // Whether the fog stands still (a hidden code freezes it) decides the visibility of every tick.
         sink.add(g_visibilityDecayOff ? 1 : 0, 1);
         digestLayer(mapGrid.cellVisibility, sink);
     }},
    {"cellBuildings", [](DigestSink& sink) { digestLayer(mapGrid.cellBuildings, sink); }},
    {"cellReservations", [](DigestSink& sink) { digestLayer(mapGrid.cellReservations, sink); }},
    {"cellHugeCover", [](DigestSink& sink) { digestLayer(mapGrid.cellHugeCover, sink); }},
    {"cellObstacles", [](DigestSink& sink) { digestLayer(mapGrid.cellObstacles, sink); }},
    {"landObjects", digestLandObjects},
    {"buildings", digestBuildings},
    {"players", digestPlayers},
    {"gameMode", digestGameMode},
    {"zones", digestZones},
    {"airfields", digestAirfields},
    {"entryPoints", digestEntryPoints},
    {"missionObjects", digestMissionObjects},
    {"deadUnitImages", digestDeadUnitImages},
    {"turn", digestTurn},
    {"experienceCap", digestExperienceCap},
    {"unitSlots", digestUnitSlots},
    {"missionScripts", digestMissionScripts},
    {"missionGroups", digestMissionGroups},
    {"playerStats", digestPlayerStats},
    {"forces", ForceList::digest},
};

std::string hexLine(const char* name, uint64_t value) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %016llx", name, static_cast<unsigned long long>(value));
    return line;
}

// A section hashed alone.
uint64_t sectionDigest(const Section& section) {
    HashSink sink;
    section.digest(sink);
    return sink.value();
}

} // namespace

uint64_t worldDigest() {
    HashSink sink;
    sink.add(syncRandom, 4);
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        unit->digestFields(sink);
    for (const Section& section : SECTIONS)
        section.digest(sink);
    return sink.value();
}

std::vector<std::string> worldDigestLines() {
    std::vector<std::string> lines;
    lines.push_back("syncRandom " + std::to_string(syncRandom));
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        TextSink sink;
        unit->digestFields(sink);
        lines.push_back(sink.text.substr(1)); // the unit's id comes first, then its owner
    }
    for (const Section& section : SECTIONS)
        lines.push_back(hexLine(section.name, sectionDigest(section)));
    return lines;
}

std::vector<DigestPart> worldDigestParts() {
    std::vector<DigestPart> parts;
    HashSink generator;
    generator.add(syncRandom, 4);
    parts.push_back({"syncRandom", generator.value()});
    HashSink units;
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        unit->digestFields(units);
    parts.push_back({"units", units.value()});
    for (const Section& section : SECTIONS)
        parts.push_back({section.name, sectionDigest(section)});
    return parts;
}
