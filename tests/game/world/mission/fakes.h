#pragma once
// Stand-ins for the flying-plane list, which is built later: a record of every launch and owner
// notice.
#include "game/world/mission/players.h"

#include <cstdint>
#include <vector>

namespace fakes {
struct Launch {
    uint32_t owner;
    uint32_t group;
    uint32_t count;
    std::vector<PlaneOrder> orders; // the orders handed over, as many as the order count said
};
extern std::vector<Launch> launches;
extern std::vector<uint32_t> notifiedOwners;
} // namespace fakes
