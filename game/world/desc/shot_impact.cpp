// Where a shot comes down: the shooter's own loss when it flew into its target, the boom type of the
// ground and what stands there, the hits on planes and units by the shot's hit area, and the explosion.
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <vector>

namespace {
// Cells around the target cell whose units take an area hit: a 5 by 5 square.
constexpr int32_t AREA_REACH = 2;
// The flags with which a kamikaze shooter loses its health.
constexpr uint32_t KAMIKAZE_DAMAGE_FLAGS = 2;
constexpr int32_t PERCENT = 100;
constexpr int32_t BOOM_BYTE_MASK = 0xFF;
constexpr int32_t NO_BOOM = -1;

bool isHuge(const Unit& unit) {
    return unit.desc != nullptr && unit.desc->hasFlag(UDF_HUGE);
}

// A shooter that flies into its target pays with a share of its health.
void chargeKamikaze(const Shot& shot) {
    Unit* shooter = shotShooter(shot);
    if (shooter == nullptr)
        return;
    const int32_t pctg = shooter->desc->kamikazePctg;
    if (pctg <= 0)
        return;
    const int32_t loss = static_cast<int32_t>(int64_t{shooter->desc->health} * pctg / PERCENT) + 1;
    damageUnit(*shooter, -loss, KAMIKAZE_DAMAGE_FLAGS, shooter->owner);
}

// The units of the square around the target cell, clipped to the map: every unit registered on its
// cells but the huge ones, then each huge unit standing on them once. They are collected before any is
// hit, since a hit may kill, remove or move units and so change the cells' chains.
void collectAreaUnits(int32_t cx, int32_t cy, std::vector<UnitHandle>& ground,
                      std::vector<UnitHandle>& huge) {
    const int32_t x0 = std::max(cx - AREA_REACH, 0);
    const int32_t y0 = std::max(cy - AREA_REACH, 0);
    const int32_t x1 = std::min(cx + AREA_REACH, mapInfo.width - 1);
    const int32_t y1 = std::min(cy + AREA_REACH, mapInfo.height - 1);
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            for (Unit* unit = unitById(mapGrid.cellUnits[cellIndex(x, y)]); unit != nullptr;
                 unit = unit->nextInCell)
                if (!isHuge(*unit))
                    ground.push_back(unitHandle(unit));
            // The cover layer names the first huge unit on the cell, each huge unit the next one.
            uint16_t id = mapGrid.cellHugeCover[cellIndex(x, y)];
            while (id != UNIT_ID_NONE) {
                Unit* unit = unitById(id);
                if (unit == nullptr)
                    break;
                const UnitHandle handle = unitHandle(unit);
                if (std::find(huge.begin(), huge.end(), handle) != huge.end())
                    break; // a chain that comes back to a unit already met would not end
                huge.push_back(handle);
                id = hugeUnitNextOnCell(*unit, x, y);
            }
        }
    }
}

int32_t hitUnits(Shot& shot, const std::vector<UnitHandle>& units, bool noDamage, int32_t boom) {
    for (UnitHandle handle : units)
        if (Unit* unit = unitByHandle(handle))
            boom = std::max(boom, unit->takeHit(shot, noDamage));
    return boom;
}

int32_t hitArea(const Shot& shot) {
    if (shot.hitType < 0 || shot.hitType >= miscTables.hitTypeCount || shot.hitType >= HIT_TYPE_CAPACITY)
        return -1;
    return miscTables.hitTypes[shot.hitType].area;
}
} // namespace

void ShotDesc::impact(Shot& shot) const {
    chargeKamikaze(shot);
    if (shot.targetX < 0 || shot.targetY < 0)
        return;
    const int32_t cx = shot.targetX / MAP_CELL_PIXELS;
    const int32_t cy = shot.targetY / MAP_CELL_PIXELS;
    if (!isInsideMap(cx, cy))
        return;

    int32_t boom = NO_BOOM;
    if ((syncDraw() & BOOM_BYTE_MASK) < explosionRnd)
        boom = impactExplosionType(cx, cy, shot);
    const ExplosionDesc* explosion = boom >= 0 && boom < BOOM_TABLE_CAPACITY ? explosions[boom] : nullptr;
    const int32_t noDamageValue = explosion != nullptr ? explosion->noDamage : 0;
    const bool noDamage = noDamageValue != 0;

    switch (hitArea(shot)) {
    case -1:
        // A shot of no known hit type has no rule to hurt by: it hits nothing and still explodes.
        break;
    case HIT_AREA_AIR:
        AviaList::checkShotHit(shot, noDamageValue);
        break;
    case HIT_AREA_ONE:
        if (Unit* target = shot.targetId != SHOT_UNIT_NONE ? unitById(shot.targetId) : nullptr)
            boom = std::max(boom, target->takeHit(shot, noDamage));
        break;
    default: {
        AviaList::checkShotHit(shot, noDamageValue);
        std::vector<UnitHandle> ground;
        std::vector<UnitHandle> huge;
        collectAreaUnits(cx, cy, ground, huge);
        boom = hitUnits(shot, ground, noDamage, boom);
        boom = hitUnits(shot, huge, noDamage, boom);
        break;
    }
    }

    if (boom >= 0 && boom < BOOM_TABLE_CAPACITY && explosions[boom] != nullptr)
        explosions[boom]->explode(shot.targetX, shot.targetY, shot.targetZ, shot.direction, shot.owner);
}
