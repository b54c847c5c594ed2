#include "game/world/land/land_types.h"

#include "game/world/land/land_lay.h"
#include "game/world/land/land_ponton.h"
#include "game/world/land/land_scenery.h"
#include "game/world/land/land_stand.h"
#include "game/world/land/land_tree.h"
#include "game/world/land/land_type_local.h"
#include "game/world/land/land_unit.h"
#include "game/world/land/land_vor.h"
#include "game/world/land/land_zabor.h"

#include <cassert>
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
    // Callers check the index: the placement of map records refuses any other, and objects on the
    // map carry only the indexes they were placed with.
    assert(index >= 0 && index < LAND_TYPE_COUNT);
    if (g_landTypeOverrides[index] != nullptr)
        return *g_landTypeOverrides[index];
    switch (index) {
    case LAND_DOM:
        return landDom();
    case LAND_MOST:
        return landMost();
    case LAND_UNIT:
        return landUnit();
    case LAND_FRE:
        return landFre();
    case LAND_TROP:
        return landTrop();
    case LAND_CLIFF:
        return landCliff();
    case LAND_TREE:
        return landTree();
    case LAND_STAND:
        return landStand();
    case LAND_LAY:
        return landLay();
    case LAND_VOR:
        return landVor();
    case LAND_ZABOR:
        return landZabor();
    case LAND_PONTON:
    default:
        return landPonton();
    }
}
