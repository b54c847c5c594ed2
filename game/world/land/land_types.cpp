#include "game/world/land/land_types.h"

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
