// The flying plane is hit, shot down, falls and crashes: the damage of a shot that comes down near
// it, the spin down to the ground and the crash into a house that stands taller than the plane.
//
// Trust: the shot's hit type indexes the misc tables only after a bounds check; the house a cell
// names is looked up only for cells inside the map, and only among the units registered nearby.
#include "game/kinds/avia.h"

#include "draw/sprite_frame.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/kinds/houses/house_unit.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <cstdlib>

using namespace AviaMath;

namespace {
constexpr int32_t CELL_PX = 32;
// A falling plane meets houses only this many cells inside the map's edges, and looks for the
// house's unit this many cells around the cell.
constexpr int32_t HOUSE_EDGE_CELLS = 4;
constexpr int32_t HOUSE_SEARCH_CELLS = 6;
// The plane is on the ground at this height.
constexpr float GROUND_HEIGHT = 0.1f;
// The spin of a falling plane: (random 15 bits x this + base) x turn speed a tick; the spin
// direction changes when seven random bits are all 0.
constexpr float SPIN_PER_STEP = 0.00003125f;
constexpr float SPIN_BASE = 1.7f;
constexpr uint32_t SPIN_BITS = 0x7FFF;
constexpr uint32_t SPIN_FLIP_BITS = 0x7F;
constexpr uint32_t SMOKE_POINT_BITS = 0x7FFFF;

int32_t hitRadius(const Shot& shot) {
    if (shot.hitType < 0 || shot.hitType >= miscTables.hitTypeCount || shot.hitType >= HIT_TYPE_CAPACITY)
        return 0;
    return miscTables.hitTypes[shot.hitType].radius;
}

// The house unit of house number `house` registered within the search square around the cell.
const HouseUnit* findHouseUnit(int32_t cx, int32_t cy, uint32_t house) {
    const int32_t x0 = std::max(cx - HOUSE_SEARCH_CELLS, 0);
    const int32_t y0 = std::max(cy - HOUSE_SEARCH_CELLS, 0);
    const int32_t x1 = std::min(cx + HOUSE_SEARCH_CELLS, mapInfo.width - 1);
    const int32_t y1 = std::min(cy + HOUSE_SEARCH_CELLS, mapInfo.height - 1);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            for (Unit* unit = unitById(mapGrid.cellUnits[cellIndex(x, y)]); unit != nullptr;
                 unit = unit->nextInCell)
                if (unit->desc != nullptr && unit->desc->hasFlag(UDF_HOUSE) &&
                    static_cast<const HouseUnit*>(unit)->houseIndex == house)
                    return static_cast<const HouseUnit*>(unit);
    return nullptr;
}

// How tall the house stands at a damage stage: the height of the stage's picture.
int32_t houseHeight(const House& house, int32_t stage) {
    if (house.type < 0 || house.type >= HOUSE_TYPE_COUNT || stage < 0 || stage >= HOUSE_STAGES)
        return 0;
    const SpriteFrame* picture = LandDom::instance().houseType(house.type).sprites[stage][0];
    return picture != nullptr ? spriteHeight(picture) : 0;
}
} // namespace

void Avia::checkShotHit(const Shot& shot) {
    if (desc == nullptr)
        return;
    const int32_t a = std::abs(static_cast<int32_t>(x - static_cast<float>(shot.targetX)));
    const int32_t b = std::abs(static_cast<int32_t>(y - static_cast<float>(shot.targetY)));
    const int32_t c = std::abs(static_cast<int32_t>(height - static_cast<float>(shot.targetZ)));
    const int32_t d = octagonal(c, octagonal(a, b));
    const int32_t radius = hitRadius(shot);
    if (d >= radius)
        return;
    const int32_t damage = shot.damage;
    const int32_t loss = damage - static_cast<int32_t>(int64_t{damage} * d / radius);
    const bool flying = health > 0;
    health = std::max(0, health - loss);
    if (flying && health == 0) {
        wantedSpeed = desc->fallSpeed;
        const auto drawn = static_cast<uint32_t>(static_cast<int32_t>(nextRandom(syncRandom)) >> 16);
        if (desc->smokeCount > 0)
            smokePoint = (drawn & SMOKE_POINT_BITS) % static_cast<uint32_t>(desc->smokeCount);
        cargo.reportKilledInPlaneAndRelease(this, shot.owner);
        if (g_gameMode != nullptr)
            g_gameMode->creditPlaneKill(owner, *desc, shot.owner);
    }
    lastHitTick = g_unitTick;
}

void Avia::explodeAt(int32_t atHeight) const {
    if (desc->explosion == nullptr)
        return;
    static_cast<const ExplosionDesc*>(desc->explosion)
        ->explode(static_cast<int32_t>(x), static_cast<int32_t>(y), atHeight, direction32(heading), owner);
}

bool Avia::hitsHouse() const {
    const int32_t cx = static_cast<int32_t>(x) / CELL_PX;
    const int32_t cy = static_cast<int32_t>(y) / CELL_PX;
    if (cx < HOUSE_EDGE_CELLS || cy < HOUSE_EDGE_CELLS || cx > mapInfo.width - 1 - HOUSE_EDGE_CELLS ||
        cy > mapInfo.height - 1 - HOUSE_EDGE_CELLS)
        return false;
    const uint16_t building = mapGrid.cellBuildings[cellIndex(cx, cy)];
    if (building < BUILDING_HOUSE_FIRST || building >= BUILDING_HOUSE_END)
        return false;
    const uint32_t number = building - BUILDING_HOUSE_FIRST;
    const HouseUnit* unit = findHouseUnit(cx, cy, number);
    if (unit == nullptr)
        return false;
    const House& house = houseRecord(static_cast<int32_t>(number));
    const int32_t stage = house.damageStage(static_cast<int16_t>(unit->health));
    return static_cast<float>(houseHeight(house, stage)) > height;
}

int32_t Avia::fall() {
    flags &= ~(AVIA_SELECTED | AVIA_COMMAND_SELECTED);
    emitSmoke(desc->fallSmoke);
    if (hitsHouse()) {
        explodeAt(static_cast<int32_t>(height));
        return AVIA_REMOVE;
    }
    x += AviaMath::cos(heading) * speed;
    y += AviaMath::sin(heading) * speed;
    approachWantedSpeed(speed, wantedSpeed);
    if (height > GROUND_HEIGHT)
        height -= desc->fallDownSpeed;
    const uint32_t spin = (nextRandom(syncRandom) >> 16) & SPIN_BITS;
    const float turn = (static_cast<float>(spin) * SPIN_PER_STEP + SPIN_BASE) * desc->turnSpeed;
    heading += (stateBits & 1u) != 0 ? turn : -turn;
    if (((nextRandom(syncRandom) >> 16) & SPIN_FLIP_BITS) == 0)
        stateBits ^= 1u;
    heading = wrapHeading(heading);
    if (height > GROUND_HEIGHT)
        return AVIA_KEEP;
    explodeAt(0);
    return AVIA_REMOVE;
}
