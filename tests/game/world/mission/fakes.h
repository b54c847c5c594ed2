#pragma once
// Stand-ins for the unit registry and the flying-plane list, which are built later: units the test
// registers by id, and a record of every launch and owner notice.
#include "game/world/mission/players.h"

#include <cstdint>
#include <vector>

class Unit;

namespace fakes {
// unitById answers this unit for its id until clearUnits.
void registerUnit(Unit& unit);
void clearUnits();

struct Launch {
    uint32_t owner;
    uint32_t group;
    uint32_t count;
    std::vector<PlaneOrder> orders; // the orders handed over, as many as the order count said
};
extern std::vector<Launch> launches;
extern std::vector<uint32_t> notifiedOwners;
} // namespace fakes
