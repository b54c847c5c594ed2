#include "game/world/land/land_object_list.h"

#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"

#include <cstdint>

namespace {
constexpr char OBJECT_LIST_TITLE[] = "GAMEMAP_OBJLIST";
constexpr char OBJECT_LIST_TAG[] = "mapobjects";
} // namespace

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
