// The transports' tow search: a walk of the unit list in its order for the guns that ask to be towed,
// the best scored one claimed and fetched.
#include "game/kinds/transport/tow_search.h"

#include "game/ai/ai_random.h"
#include "game/kinds/transport/transport_ai.h"
#include "game/units/ai_marks.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"

namespace {

// The countdown of the search. A wait from [4, 10) is never 255, so the carrier's first draw only
// moves the generator on.
bool towWaitRunsOut(uint8_t& wait, TowWaitDraws draws) {
    if (wait != 0) {
        --wait;
        return false;
    }
    if (draws == TowWaitDraws::TWO)
        (void)aiDrawWait(AI_TRANSPORT_WAIT_TOW_SEARCH);
    wait = static_cast<uint8_t>(aiDrawWait(AI_TRANSPORT_WAIT_TOW_SEARCH));
    return true;
}

// The transport's current order names the gun (an order whose target field holds a plain value names
// no unit).
bool isCurrentTargetOf(const Unit& transport, const Unit& gun) {
    return orderTargetsUnit(transport.order) && unitByHandle(transport.orderTarget) == &gun;
}

// A gun of the transport's owner that asks for a tow and that both may hitch. A gun on its way into a
// unit only counts when it is walking up to this very transport's hitch.
bool isTowCandidate(Unit& transport, Unit& gun) {
    if (&gun == &transport || !gun.isAlive() || gun.owner != transport.owner ||
        (gun.aiFlags & AIMARK_TOW_WANTED) == 0)
        return false;
    if (gun.canDoAction(ACTION_GO_INTO, 0, 0, &transport) == ACTION_IMPOSSIBLE ||
        transport.canDoAction(ACTION_HITCH, 0, 0, &gun) == ACTION_IMPOSSIBLE)
        return false;
    return gun.order != ORDER_GOIN || isCurrentTargetOf(transport, gun);
}

bool isInLeaderGroups(Unit& gun, const uint8_t (&leaderGroups)[2]) {
    return gun.isInSquad(leaderGroups[0]) || gun.isInSquad(leaderGroups[1]);
}

// The best scored candidate; the first of equal scores stays.
Unit* bestGunToTow(Unit& transport, uint32_t flags, const uint8_t (&leaderGroups)[2]) {
    const bool escortGunsOnly = (flags & GROUP_FLAG_TOW_ESCORT_GUNS) != 0;
    Unit* best = nullptr;
    int32_t bestScore = 0;
    for (Unit* gun = unitList; gun != nullptr; gun = gun->nextUnit) {
        if (!isTowCandidate(transport, *gun))
            continue;
        const int32_t distance =
            octagonalDistance(gun->cellX - transport.cellX, gun->cellY - transport.cellY);
        if (escortGunsOnly ? !isInLeaderGroups(*gun, leaderGroups) : distance > TOW_REACH)
            continue;
        const int32_t claimed = (gun->aiFlags & AIMARK_TOW_CLAIMED) != 0 ? TOW_CLAIMED_PENALTY : 0;
        const int32_t score = TOW_REACH - claimed - distance;
        if (best == nullptr || score > bestScore) {
            best = gun;
            bestScore = score;
        }
    }
    return best;
}

// The claim: the gun is marked, the transport sent to hitch it, and a gun busy elsewhere stops.
void claimGun(Unit& transport, Unit& gun) {
    gun.aiFlags |= AIMARK_TOW_CLAIMED;
    if (transport.order != ORDER_STOP)
        transport.clearOrders();
    transport.queueOrderAt(ORDER_PRICEP, 0, 0, &gun);
    if (gun.order != ORDER_STOP && gun.order != ORDER_GOIN)
        gun.clearOrders();
}

} // namespace

void searchGunToTow(Unit& transport, uint8_t& waitTowSearch, TowWaitDraws draws, uint32_t flags,
                    const uint8_t (&leaderGroups)[2]) {
    if (!towWaitRunsOut(waitTowSearch, draws))
        return;
    if (Unit* gun = bestGunToTow(transport, flags, leaderGroups); gun != nullptr)
        claimGun(transport, *gun);
    if ((flags & GROUP_FLAG_FOLLOW_LEADERS) != 0 && transport.aiUnit == nullptr)
        transportChooseLeader(transport, leaderGroups);
}
