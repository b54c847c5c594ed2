// The land object pool in a savegame. Links between entries and from the map's cells are saved as
// keys (LAND_OBJECT_SAVE_BASE + index x 12) and turned back into entries of the new pool as soon as
// it is read, against the base that the savegame states; a key that names no whole entry of the pool
// refuses the load, so that no link can point outside it.
#include "game/flow/savegame.h"
#include "game/world/land/land_object_list.h"
#include "game/world/land/land_types.h"
#include "game/world/map/map_grid.h"

#include <vector>

namespace {
bool knownType(uint8_t type) {
    return type < LAND_TYPE_COUNT || type == LAND_OBJECT_FREE;
}

// Walks one list, marking its entries; false at an entry met before or of the wrong kind.
bool walkOnce(const LandObject* head, const LandObject* entries, std::vector<bool>& seen, bool freeList) {
    for (const LandObject* object = head; object != nullptr; object = object->next) {
        const auto index = static_cast<size_t>(object - entries);
        if (seen[index] || (object->type == LAND_OBJECT_FREE) != freeList)
            return false;
        seen[index] = true;
    }
    return true;
}
} // namespace

uint32_t MapObjectList::saveKey(const LandObject* object) const {
    if (object == nullptr)
        return 0;
    return LAND_OBJECT_SAVE_BASE + static_cast<uint32_t>(object - entries_) * LAND_OBJECT_SAVE_SIZE;
}

void MapObjectList::save(SaveOut& out) const {
    out.u32(capacity_);
    out.u32(LAND_OBJECT_SAVE_BASE);
    for (uint32_t i = 0; i < capacity_; ++i) {
        const LandObject& entry = entries_[i];
        out.u32(saveKey(entry.next));
        out.u32(entry.data);
        out.u8(entry.type);
        out.u8(entry.offsetX);
        out.u8(entry.offsetY);
        out.u8(entry.sides);
    }
    out.u32(saveKey(freeHead_));
}

bool MapObjectList::load(SaveIn& in) {
    free();
    const uint32_t capacity = in.u32();
    savedBase_ = in.u32();
    if (!in.within(capacity, MAP_OBJECT_MAX, "land object count"))
        return false;
    // A pool that was empty when saved stays empty.
    if (capacity > 0 && !init(capacity))
        return in.refuse("no memory for the land objects");
    bool loaded = true;
    for (uint32_t i = 0; i < capacity_ && loaded; ++i) {
        LandObject& entry = entries_[i];
        const uint32_t next = in.u32();
        entry.data = in.u32();
        entry.type = in.u8();
        entry.offsetX = in.u8();
        entry.offsetY = in.u8();
        entry.sides = in.u8();
        loaded = in.ok() && (knownType(entry.type) || in.refuse("land object of no land type")) &&
                 savedObject(in, next, entry.next);
    }
    LandObject* freeHead = nullptr;
    if (!loaded || !savedObject(in, in.u32(), freeHead)) {
        free();
        return false;
    }
    freeHead_ = freeHead;
    return true;
}

bool MapObjectList::savedObject(SaveIn& in, uint32_t key, LandObject*& object) const {
    object = nullptr;
    if (!in.ok())
        return false;
    if (key == 0)
        return true;
    const int64_t offset = int64_t{key} - int64_t{savedBase_};
    if (offset < 0 || offset % LAND_OBJECT_SAVE_SIZE != 0)
        return in.refuse("land object reference off a record");
    if (offset / LAND_OBJECT_SAVE_SIZE >= int64_t{capacity_})
        return in.refuse("land object reference past the list");
    object = entries_ + offset / LAND_OBJECT_SAVE_SIZE;
    return true;
}

bool MapObjectList::checkSavedLinks(SaveIn& in) const {
    if (!in.ok())
        return false;
    std::vector<bool> seen(capacity_, false);
    if (!walkOnce(freeHead_, entries_, seen, true))
        return in.refuse("land object free list broken");
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            if (!walkOnce(mapGrid.cellLand[cellIndex(x, y)], entries_, seen, false))
                return in.refuse("land object list of a cell broken");
    return true;
}
