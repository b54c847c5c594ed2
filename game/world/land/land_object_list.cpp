#include "game/world/land/land_object_list.h"

#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/random/random.h"
#include "game/view/view.h"
#include "game/world/land/land_object_list_local.h"
#include "game/world/land/land_type.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <cstdint>

namespace {
constexpr char OBJECT_LIST_TITLE[] = "GAMEMAP_OBJLIST";
constexpr char OBJECT_LIST_TAG[] = "mapobjects";

// A map pixel is cell * 32 + offset.
constexpr int32_t CELL_SHIFT = 5;
constexpr int32_t CELL_OFFSET_MASK = MAP_CELL_PIXELS - 1;
static_assert(1 << CELL_SHIFT == MAP_CELL_PIXELS);

// Every one of the 16 sprite lists (bit i selects lists i and i + 8).
constexpr uint32_t ALL_SPRITE_LISTS = 0xFF;

// An object of the last priority taken goes one time in four.
constexpr uint32_t RECLAIM_DRAW_SHIFT = 16;
constexpr uint32_t RECLAIM_DRAW_MASK = 3;

int32_t typeReclaimPriority(int32_t x, int32_t y, const LandObject& object) {
    return landType(object.type).reclaimPriority(x, y, object);
}

void typeOnRemove(int32_t x, int32_t y, LandObject& object) {
    landType(object.type).onRemove(x, y, object);
}

// The link (a cell head or an object's next) that points at the object; null when the object is not
// in the list of cell (x, y).
LandObject** linkTo(int32_t x, int32_t y, const LandObject& object) {
    if (!isInsideMap(x, y))
        return nullptr;
    LandObject** link = &mapGrid.cellLand[cellIndex(x, y)];
    while (*link != nullptr && *link != &object)
        link = &(*link)->next;
    return *link != nullptr ? link : nullptr;
}

// Calls visit(x, y, head link) for every cell of the map, row by row.
template <typename Visit> void forEachMapCell(Visit visit) {
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            visit(x, y, mapGrid.cellLand[cellIndex(x, y)]);
}
} // namespace

const LandObjectServices LAND_OBJECT_SERVICES = {
    .reclaimPriority = typeReclaimPriority,
    .onRemove = typeOnRemove,
    .removeSprites = SpriteLists::removeOwner,
};

void setLandObjectServices(MapObjectList& list, const LandObjectServices* services) {
    list.services_ = services;
}

const LandObjectServices& MapObjectList::services() const {
    return services_ != nullptr ? *services_ : LAND_OBJECT_SERVICES;
}

bool MapObjectList::init(uint32_t capacity) {
    free();
    // The heap takes 32-bit sizes: a pool that cannot be sized in them cannot be had either.
    const bool sizeable = capacity > 0 && capacity <= UINT32_MAX / sizeof(LandObject);
    void* block =
        sizeable ? KZ_mem_alloc(capacity * static_cast<uint32_t>(sizeof(LandObject)), "%s", OBJECT_LIST_TAG)
                 : nullptr;
    if (block == nullptr) {
        showErrorById(OBJECT_LIST_TITLE, STR_OUT_OF_MEMORY);
        return false;
    }
    entries_ = static_cast<LandObject*>(block);
    capacity_ = capacity;
    for (uint32_t i = 0; i < capacity; ++i) {
        LandObject& entry = entries_[i];
        entry = LandObject{};
        entry.type = LAND_OBJECT_FREE;
        entry.next = i + 1 < capacity ? &entries_[i + 1] : nullptr;
    }
    freeHead_ = entries_;
    return true;
}

void MapObjectList::free() {
    KZ_mem_free(entries_);
    entries_ = nullptr;
    freeHead_ = nullptr;
    capacity_ = 0;
}

LandObject* MapObjectList::add(int32_t px, int32_t py, uint8_t type, uint32_t data, uint8_t sides) {
    if (freeHead_ == nullptr)
        reclaim();
    LandObject* object = freeHead_;
    if (object == nullptr)
        return nullptr;
    freeHead_ = object->next;
    object->data = data;
    object->type = type;
    object->offsetX = static_cast<uint8_t>(px & CELL_OFFSET_MASK);
    object->offsetY = static_cast<uint8_t>(py & CELL_OFFSET_MASK);
    object->sides = sides;
    LandObject*& head = mapGrid.cellLand[cellIndex(px >> CELL_SHIFT, py >> CELL_SHIFT)];
    object->next = head;
    head = object;
    return object;
}

void MapObjectList::remove(int32_t x, int32_t y, LandObject& object) {
    if (linkTo(x, y, object) == nullptr)
        return;
    const LandObjectServices& with = services();
    if ((object.sides & localSideMask()) != 0)
        with.removeSprites(ownerKey(object), ALL_SPRITE_LISTS);
    with.onRemove(x, y, object);
    // The type may have removed other objects of the cell, even this one: its link is looked up again.
    LandObject** link = linkTo(x, y, object);
    if (link == nullptr)
        return;
    *link = object.next;
    object.type = LAND_OBJECT_FREE;
    object.next = freeHead_;
    freeHead_ = &object;
}

void MapObjectList::reclaim() {
    const LandObjectServices& with = services();
    uint32_t counts[RECLAIM_PRIORITIES] = {};
    forEachMapCell([&](int32_t x, int32_t y, LandObject* head) {
        for (const LandObject* object = head; object != nullptr; object = object->next) {
            const int32_t priority = with.reclaimPriority(x, y, *object);
            if (priority >= 0 && priority < RECLAIM_PRIORITIES)
                ++counts[priority];
        }
    });
    // The threshold: the priority at which the batch is full, or the highest one counted.
    uint32_t sum = 0;
    int32_t threshold = 0;
    for (; threshold < RECLAIM_PRIORITIES; ++threshold) {
        sum += counts[threshold];
        if (sum >= RECLAIM_BATCH)
            break;
    }
    if (threshold == RECLAIM_PRIORITIES)
        --threshold;
    while (threshold >= 0 && counts[threshold] == 0)
        --threshold;
    if (threshold < 0)
        return; // nothing may be reclaimed
    // Below the threshold always; at it when bits 16 and 17 of the next random value are clear.
    const auto reclaimable = [threshold](int32_t priority) {
        if (priority < 0 || priority > threshold)
            return false;
        return priority < threshold ||
               ((nextRandom(syncRandom) >> RECLAIM_DRAW_SHIFT) & RECLAIM_DRAW_MASK) == 0;
    };
    forEachMapCell([&](int32_t x, int32_t y, LandObject*& head) {
        LandObject* kept = nullptr; // the last object of the cell that stays
        LandObject* object = head;
        while (object != nullptr) {
            if (!reclaimable(with.reclaimPriority(x, y, *object))) {
                kept = object;
                object = object->next;
                continue;
            }
            remove(x, y, *object);
            // A removal may take more than its own object: the walk goes on after the last object kept,
            // which is where the unvisited rest of the cell now begins.
            object = kept != nullptr && kept->type != LAND_OBJECT_FREE ? kept->next : head;
        }
    });
}

uint32_t MapObjectList::ownerKey(const LandObject& object) const {
    return LAND_OBJECT_KEY_TAG | static_cast<uint32_t>(&object - entries_);
}
