// The crate's stock as others take it: suppliers that refill themselves from it, the weapons whose
// crew walk to it for rounds, and the end of a crate whose stock is gone.
#include "game/kinds/emplacements/crate_unit.h"
#include "game/world/mission/players.h"

#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_queries.h"

#include <algorithm>

namespace {
constexpr int32_t NEED_NONE = 0;    // dead
constexpr int32_t NEED_NOTHING = 1; // nothing the supplier lacks
constexpr int32_t NEED_NOW = 3;     // a hand-over can be made
constexpr int32_t PRIORITY_CRATE = 10000;
constexpr int32_t NO_SUPPLY_TAKEN = -1;
constexpr uint32_t DIE_NO_REMAINS = 1u << 2;
constexpr int32_t CRATE_SQUARE = 7;     // cells a side: the crate within 3 cells
constexpr int32_t WALK_TIME_FACTOR = 4; // the walk, 256ths of a tick, per unit of "reload1" time
constexpr int32_t RELOAD_TIME_DIVISOR = 64;
constexpr int32_t WALK_MAX = 32767;

// Whether the crate holds stock of a kind that the supplier lacks.
bool lacks(uint16_t stock, uint16_t count, int32_t maximum) {
    return stock > 0 && count < maximum;
}

int8_t halfOffset(int32_t pixels) {
    return static_cast<int8_t>(std::clamp(pixels / 2, -128, 127));
}
} // namespace

int32_t CrateUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    priority = 0;
    if (!isAlive())
        return NEED_NONE;
    if (supplier != nullptr && (lacks(ammo1, supplier->ammo1, supplier->desc->ammo1) ||
                                lacks(ammo2, supplier->ammo2, supplier->desc->ammo2)))
        priority = PRIORITY_CRATE;
    return priority > 0 ? NEED_NOW : NEED_NOTHING;
}

int32_t CrateUnit::takeSupply(Unit* supplier) {
    if (supplier == nullptr)
        return NO_SUPPLY_TAKEN;
    int32_t times[2] = {};
    int32_t handed = 0;
    const auto handOver = [&](uint16_t& stock, uint16_t& count, int32_t maximum, int32_t time) {
        if (!lacks(stock, count, maximum))
            return;
        --stock;
        ++count;
        times[handed++] = time;
    };
    handOver(ammo1, supplier->ammo1, supplier->desc->ammo1, desc->reload1Time);
    handOver(ammo2, supplier->ammo2, supplier->desc->ammo2, desc->reload2Time);
    removeIfEmpty();
    if (handed == 0)
        return NO_SUPPLY_TAKEN;
    if (handed == 1)
        return times[0];
    return std::max(times[0], times[1]) + std::min(times[0], times[1]) / 2;
}

void CrateUnit::removeIfEmpty() {
    if (ammo1 == 0 && ammo2 == 0 && isAlive())
        killUnit(*this, DIE_NO_REMAINS, UNIT_OWNER_NOBODY);
}

void removeCrateIfEmpty(Unit& crate) {
    if (auto* unit = dynamic_cast<CrateUnit*>(&crate))
        unit->removeIfEmpty();
}

Unit* findSupplyCrate(int32_t cellX, int32_t cellY, int32_t cost) {
    for (Unit* unit = unitsInSquare(cellX, cellY, CRATE_SQUARE, false); unit != nullptr;
         unit = unit->nextInList)
        if (unit->desc->hasFlag(UDF_CRATE) && unit->ammo1 >= cost)
            return unit;
    return nullptr;
}

void fetchFromCrate(Unit& taker, Unit& crate, int16_t& walk, int8_t& walkX, int8_t& walkY, int16_t& reload) {
    const UnitDesc& d = *taker.desc;
    walkX = halfOffset(crate.pixelX() - taker.pixelX());
    walkY = halfOffset(crate.pixelY() - taker.pixelY());
    // The walk counts whole rounds; a taker that is full, or a crate that cannot pay, ends the fetch
    // even when the rounds cost no time.
    while (walk < 1 && crate.ammo1 >= d.reload1Cost && taker.ammo1 < d.ammo1) {
        crate.ammo1 = static_cast<uint16_t>(crate.ammo1 - d.reload1Cost);
        taker.ammo1 = static_cast<uint16_t>(taker.ammo1 + 1);
        const int64_t longer = int64_t{walk} + int64_t{d.reload1Time} * WALK_TIME_FACTOR;
        walk = static_cast<int16_t>(std::min<int64_t>(longer, WALK_MAX));
    }
    reload = static_cast<int16_t>(d.reload1Time / RELOAD_TIME_DIVISOR);
    removeCrateIfEmpty(crate);
}
