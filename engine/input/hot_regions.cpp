// The prioritised list of screen rectangles that want mouse events.
#include "engine/input/input.h"
#include "engine/input/input_local.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {
HotRegion* g_regions = nullptr; // descending priority
} // namespace

// Sorts the used ids of the range and walks them to the first gap: with firstId 5 and ids 5, 6 and
// 8 in use, the candidate rises to 7 and 8 ends the walk. A repeated id is below the candidate by
// then and is passed over.
uint32_t findFreeRegionId(uint32_t firstId, uint32_t lastId) {
    std::vector<uint32_t> used;
    for (const HotRegion* region = g_regions; region != nullptr; region = region->next)
        if (region->id >= firstId && region->id <= lastId)
            used.push_back(region->id);
    std::sort(used.begin(), used.end());
    uint32_t candidate = firstId;
    for (uint32_t id : used) {
        if (id > candidate)
            break;
        if (id == candidate) {
            // The whole range is taken; 0 serves as the failure value, so the range itself must
            // not contain it.
            if (candidate == lastId)
                return 0;
            ++candidate;
        }
    }
    return candidate;
}

namespace HotRegions {

HotRegion* first() {
    return g_regions;
}

HotRegion* find(uint32_t id) {
    for (HotRegion* region = g_regions; region != nullptr; region = region->next)
        if (region->id == id)
            return region;
    return nullptr;
}

void insert(HotRegion* region) {
    HotRegion** link = &g_regions;
    while (*link != nullptr && (*link)->priority >= region->priority)
        link = &(*link)->next;
    region->next = *link;
    *link = region;
}

void unlink(HotRegion* region) {
    for (HotRegion** link = &g_regions; *link != nullptr; link = &(*link)->next) {
        if (*link == region) {
            *link = region->next;
            region->next = nullptr;
            return;
        }
    }
}

void setPriority(HotRegion* region, int32_t priority) {
    // The region has to leave the list before its priority changes, or the order would break. It
    // re-enters behind its equals, even when the priority stays the same.
    unlink(region);
    region->priority = priority;
    insert(region);
}

uint32_t remove(uint32_t id) {
    HotRegion* region = find(id);
    if (region == nullptr)
        return 0;
    unlink(region);
    if ((region->flags & REGION_OWNED) != 0)
        delete region;
    return 1;
}

uint32_t add(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, uint32_t id,
             int32_t priority) {
    if (id == 0)
        id = findFreeRegionId(FIRST_FREE_REGION_ID, LAST_FREE_REGION_ID);
    else
        remove(id);
    if (id == 0)
        return 0;
    auto* region =
        new (std::nothrow) HotRegion{id, x, y, width, height, flags | REGION_OWNED, priority, nullptr};
    if (region == nullptr)
        return 0;
    insert(region);
    return id;
}

void clear() {
    while (g_regions != nullptr) {
        HotRegion* region = g_regions;
        // The head moves on before the delete, since the link lies in the region being freed.
        // Regions owned by the caller survive, with their link cleared.
        g_regions = region->next;
        region->next = nullptr;
        if ((region->flags & REGION_OWNED) != 0)
            delete region;
    }
}

} // namespace HotRegions
