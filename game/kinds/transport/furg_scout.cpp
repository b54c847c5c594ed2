// The hidden scout van: enemies do not see it as a unit until one of them comes within its radius or a
// hostile side sees it while it unloads, hitches or takes someone in; unseen, it hides again. What
// exposes it is read from the sides' visibility bits and the units around it, alike on every peer.
#include "game/kinds/transport/furg_unit.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"

namespace {

constexpr int32_t SAY_HIDDEN = 1;  // the van hides again
constexpr int32_t SAY_EXPOSED = 4; // the van has been found

// The side bits of every player hostile to the owner.
uint8_t hostileSides(uint32_t owner) {
    if (owner >= PLAYER_COUNT)
        return 0;
    uint8_t sidesMask = 0;
    for (uint32_t player = 0; player < PLAYER_COUNT; ++player)
        if (((playerEnemyMask[owner] >> player) & 1u) != 0)
            sidesMask |= playerSideBit[player];
    return sidesMask;
}

bool isHostileTo(uint32_t owner, const Unit& unit) {
    return owner < PLAYER_COUNT && unit.owner < PLAYER_COUNT &&
           ((playerEnemyMask[owner] >> unit.owner) & 1u) != 0;
}

} // namespace

void FurgUnit::scoutScan() {
    if (exposed != 0 || !isScout())
        return;
    const int32_t radius = furgDesc().spyFurg;
    const int32_t reach = (radius / CELL_PIXELS + 2) / 2;
    for (Unit* unit = unitsInSquare(cellX, cellY, 2 * reach, false); unit != nullptr;
         unit = unit->nextInList) {
        if (unit == this || !unit->isAlive() || !isHostileTo(owner, *unit))
            continue;
        if (octagonalDistance(unit->pixelX() - pixelX(), unit->pixelY() - pixelY()) > radius)
            continue;
        exposed = 1;
        say(SAY_EXPOSED);
        return;
    }
}

void FurgUnit::exposureCheck() {
    if (exposed != 0 || (seenBy & hostileSides(owner)) == 0)
        return;
    exposed = 1;
    say(SAY_EXPOSED);
}

void FurgUnit::updateVisibility() {
    Vehicle::updateVisibility();
    if (!isScout() || exposed == 0 || !isAlive() || (seenBy & hostileSides(owner)) != 0)
        return;
    exposed = 0;
    say(SAY_HIDDEN);
}

bool FurgUnit::isVisibleEnemyOf(uint32_t player) {
    return exposed != 0 && Vehicle::isVisibleEnemyOf(player);
}
