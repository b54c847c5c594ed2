#include "game/world/land/land_types.h"

#include "game/world/land/land_type_local.h"

#include <cstring>

int32_t landTypeIndexByName(const char* name, size_t fieldSize) {
    if (name == nullptr)
        return LAND_TYPE_NONE;
    const size_t length = strnlen(name, fieldSize);
    for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index) {
        const char* candidate = LAND_TYPE_NAMES[index];
        if (std::strlen(candidate) == length && std::memcmp(candidate, name, length) == 0)
            return index;
    }
    return LAND_TYPE_NONE;
}

namespace {
// Stand-ins of the tests of the dispatch, by index; null: the type itself.
LandType* g_landTypeOverrides[LAND_TYPE_COUNT] = {};
} // namespace

void setLandTypeOverride(int32_t index, LandType* type) {
    if (index >= 0 && index < LAND_TYPE_COUNT)
        g_landTypeOverrides[index] = type;
}

LandType& landType(int32_t index) {
    if (g_landTypeOverrides[index] != nullptr)
        return *g_landTypeOverrides[index];
    switch (index) {
    case LAND_DOM:
        return landDom();
    case LAND_MOST:
        return landMost();
    default:
        return pendingLandType(index);
    }
}
