// The support planes of one group of a player and the group's allowance.
#include "engine/heap/tagged_heap.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <new>

namespace {
constexpr char PLANE_TAG[] = "playerplane";

int32_t clampToI32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
} // namespace

int32_t PlayerPlaneGroup::usableCount() const {
    int32_t ready = 0;
    for (const PlayerPlane* plane = planes; plane != nullptr; plane = plane->next)
        if (plane->state == PLANE_READY)
            ++ready;
    // With no ready plane this is 0, or the allowance when that is negative.
    return std::min(ready, allowed);
}

int32_t PlayerPlaneGroup::planeCount() const {
    int32_t count = 0;
    for (const PlayerPlane* plane = planes; plane != nullptr; plane = plane->next)
        ++count;
    return count;
}

int32_t PlayerPlaneGroup::removeReady(int32_t n) {
    int32_t removed = 0;
    // link holds the address of the pointer that leads to the current node, so removing the head
    // needs no special case: in A (not ready), B (ready), it moves to A's next, and unlinking B
    // rewrites that field.
    PlayerPlane** link = &planes;
    while (*link != nullptr && removed < n) {
        PlayerPlane* plane = *link;
        if (plane->state != PLANE_READY) {
            link = &plane->next;
            continue;
        }
        *link = plane->next;
        // The successor is already stored in *link, so link stays put and the loop tests that node
        // next.
        KZ_mem_free(plane);
        ++removed;
    }
    return removed;
}

bool PlayerPlaneGroup::addPlane(uint16_t state) {
    void* block = KZ_mem_alloc(sizeof(PlayerPlane), PLANE_TAG);
    if (block == nullptr)
        return false;
    // The old head is read into the new node's next before planes is overwritten, which keeps the
    // existing list attached.
    planes = new (block) PlayerPlane{planes, state};
    return true;
}

bool PlayerPlaneGroup::addPlanes(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!addPlane(PLANE_READY))
            return false;
    return true;
}

void PlayerPlaneGroup::removePlanes(int32_t n) {
    for (int32_t i = 0; i < n && planes != nullptr; ++i) {
        PlayerPlane* plane = planes;
        planes = plane->next;
        KZ_mem_free(plane);
    }
}

int32_t PlayerPlaneGroup::addAllowance(int32_t n) {
    // The sum is made in 64 bits, so 2147483647 plus 1 stays at 2147483647 instead of overflowing.
    allowed = clampToI32(int64_t{allowed} + n);
    return n;
}

int32_t PlayerPlaneGroup::subtractAllowance(int32_t n) {
    // 3 less 5 gives 0; a negative n raises the allowance, hence the upper clamp.
    allowed = clampToI32(std::max<int64_t>(int64_t{allowed} - n, 0));
    return allowed;
}

// Leaves planes null, so a repeated call does nothing. resetPlayers calls this before assigning
// Player{}, which would otherwise lose the nodes.
void PlayerPlaneGroup::freePlanes() {
    while (planes != nullptr) {
        PlayerPlane* plane = planes;
        planes = plane->next;
        KZ_mem_free(plane);
    }
}
