#include "game/flow/relocator.h"

#include "engine/heap/tagged_heap.h"

#include <cstring>

bool Relocator::init(int32_t count) {
    free();
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    const auto n = static_cast<uint32_t>(count);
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
}

void Relocator::set(int32_t index, uint32_t oldId, void* object) {
    if (index < 0 || index >= count_)
        return;
    oldIds_[index] = oldId;
    objects_[index] = object;
}

void* Relocator::map(uint32_t oldId) const {
    if (oldId == 0)
        return nullptr;
    for (int32_t i = 0; i < count_; ++i) {
        if (oldIds_[i] == oldId)
            return objects_[i];
    }
    return nullptr;
}
