/*
 * Two parallel tables hold the saved identities and the new objects, and a sorted vector of
 * (identity, entry) pairs serves as a look-up cache over the first. Callers size the tables with
 * init, fill them through set, then ask map or mapOrKeep, which both search through find. Filling
 * comes before mapping, since a set after a look-up forces a new sort. The objects stay the
 * caller's: only the tables are released.
 */
#include "game/flow/relocator.h"

#include "engine/heap/tagged_heap.h"

#include <algorithm>
#include <cstring>

bool Relocator::init(int32_t count) {
    free();
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    const auto n = static_cast<uint32_t>(count);
    // The byte counts below are 32-bit products; with 8-byte pointers this admits at most
    // 536870911 entries.
    if (n > UINT32_MAX / sizeof(void*))
        return false;
    oldIds_ = static_cast<uint32_t*>(KZ_mem_alloc(n * sizeof(uint32_t), "%s", RELOCATOR_OLD_TAG));
    objects_ =
        static_cast<void**>(KZ_mem_alloc(n * static_cast<uint32_t>(sizeof(void*)), "%s", RELOCATOR_NEW_TAG));
    if (oldIds_ == nullptr || objects_ == nullptr) {
        free();
        return false;
    }
    std::memset(oldIds_, 0, n * sizeof(uint32_t));
    std::memset(objects_, 0, n * sizeof(void*));
    count_ = count;
    return true;
}

void Relocator::free() {
    KZ_mem_free(oldIds_);
    KZ_mem_free(objects_);
    oldIds_ = nullptr;
    objects_ = nullptr;
    count_ = 0;
    sorted_.clear();
    sorted_.shrink_to_fit();
    sortedValid_ = false;
}

void Relocator::set(int32_t index, uint32_t oldId, void* object) {
    if (index < 0 || index >= count_)
        return;
    oldIds_[index] = oldId;
    objects_[index] = object;
    sortedValid_ = false;
}

int32_t Relocator::find(uint32_t oldId) const {
    if (!sortedValid_) {
        sorted_.clear();
        sorted_.reserve(static_cast<size_t>(count_));
        for (int32_t i = 0; i < count_; ++i)
            sorted_.emplace_back(oldIds_[i], i);
        std::sort(sorted_.begin(), sorted_.end());
        sortedValid_ = true;
    }
    // The lowest entry of the identity: the first match of a walk from entry 0.
    const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(oldId, int32_t{-1}));
    // Index -1 sorts before any real entry: with (7,2) and (7,5) stored, looking up 7 lands on
    // (7,2) and gives 2.
    return at != sorted_.end() && at->first == oldId ? at->second : -1;
}

void* Relocator::map(uint32_t oldId) const {
    // Entries never filled still carry identity 0 from init, so 0 must not reach the search.
    if (oldId == 0)
        return nullptr;
    const int32_t entry = find(oldId);
    return entry < 0 ? nullptr : objects_[entry];
}

uint32_t Relocator::mapOrKeep(uint32_t oldId, uint32_t (*newKey)(const void* object)) const {
    if (oldId == 0)
        return 0;
    const int32_t entry = find(oldId);
    return entry < 0 ? oldId : newKey(objects_[entry]);
}
