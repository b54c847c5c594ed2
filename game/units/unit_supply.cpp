// The root behaviour of supply: what a unit needs of a supplier's stock, and one step of taking it.
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t NEED_NONE = 0;    // dead, or nothing to ask
constexpr int32_t NEED_NOTHING = 1; // alive and full, or the stock covers nothing
constexpr int32_t NEED_MOVING = 2;  // needs supply but is on the move
constexpr int32_t NEED_NOW = 3;     // needs supply and stands still
constexpr int32_t NO_SUPPLY_TAKEN = -1;

// The supplier's stock: its first ammunition count.
int32_t stockOf(const Unit* supplier) {
    return supplier != nullptr ? supplier->ammo1 : 0;
}
} // namespace

int32_t Unit::supplyNeed(Unit* supplier, int32_t& priority) {
    priority = 0;
    if (!isAlive())
        return NEED_NONE;
    if (container.passengersSupplyNeed(supplier, priority) == NEED_NOW)
        return NEED_NOW;
    const int32_t stock = stockOf(supplier);
    const int32_t ready = (state & (UNIT_MOVING | UNIT_TURNING)) != 0 ? NEED_MOVING : NEED_NOW;
    const int32_t current = static_cast<int16_t>(health);
    // A description without health cannot say how much is missing: it is never repaired.
    if (desc->health > 0 && current < desc->health && desc->repairCost <= stock && desc->mech != 0) {
        priority = static_cast<int32_t>(int64_t{desc->health - current} * 65536 / desc->health);
        return ready;
    }
    int32_t answer = NEED_NOTHING;
    const auto ask = [&](int32_t ammo, int32_t maximum, int32_t cost) {
        if (maximum <= 0 || ammo >= maximum || cost > stock)
            return;
        priority = std::max(priority, static_cast<int32_t>(int64_t{maximum - ammo} * 32768 / maximum));
        answer = ready;
    };
    ask(ammo1, desc->ammo1, desc->reload1Cost);
    ask(ammo2, desc->ammo2, desc->reload2Cost);
    return answer;
}

int32_t Unit::takeSupply(Unit* supplier) {
    const int32_t passengersTime = container.passengersTakeSupply(supplier);
    if (supplier == nullptr)
        return NO_SUPPLY_TAKEN;
    int32_t stock = supplier->ammo1;
    int32_t longest = 0;
    int32_t halves = 0;
    bool took = false;
    // The longest step counts whole, every other one half.
    const auto step = [&](int32_t time) {
        took = true;
        state |= UNIT_BEING_SUPPLIED;
        if (time > longest)
            std::swap(time, longest);
        halves += time / 2;
    };
    const int32_t current = static_cast<int16_t>(health);
    if (current < desc->health && desc->mech != 0 && desc->repairCost <= stock) {
        damageUnit(*this, +1, 0, UNIT_OWNER_NOBODY);
        stock -= desc->repairCost;
        step(desc->repairTime);
    }
    const auto reload = [&](uint16_t& ammo, int32_t maximum, int32_t cost, int32_t time) {
        if (ammo >= maximum || cost > stock)
            return;
        ++ammo;
        stock -= cost;
        step(time);
    };
    reload(ammo1, desc->ammo1, desc->reload1Cost, desc->reload1Time);
    reload(ammo2, desc->ammo2, desc->reload2Cost, desc->reload2Time);
    supplier->ammo1 = static_cast<uint16_t>(std::clamp(stock, 0, 65535));
    if (!took)
        return NO_SUPPLY_TAKEN;
    return longest + halves + passengersTime;
}

void Unit::servicePoint(int32_t, int32_t, int32_t& px, int32_t& py, int32_t& kind) {
    px = pixelX();
    py = pixelY();
    kind = SERVICE_POINT_CELL_UNIT;
}
