#include "game/units/march_group.h"

#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>
#include <new>

namespace {
MarchGroup* g_marchGroups = nullptr;
} // namespace

MarchGroup* MarchGroup::create() {
    auto* group = new (std::nothrow) MarchGroup();
    if (group == nullptr)
        return nullptr;
    group->next = g_marchGroups;
    g_marchGroups = group;
    return group;
}

void MarchGroup::release() {
    --references;
    if (references > 0) {
        updateSpeed();
        return;
    }
    // Exactly this record leaves the list: another group may also be without members right now (one
    // just formed, before its members are counted in).
    for (MarchGroup** link = &g_marchGroups; *link != nullptr; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
    delete this;
}

void MarchGroup::updateSpeed() {
    int32_t slowestVehicle = MARCH_SPEED_NONE;
    int32_t fastestOther = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->marchGroup != this)
            continue;
        const int32_t v = unit->marchSpeed();
        if (unit->desc->hasFlag(UDF_VEHICLE))
            slowestVehicle = std::min(slowestVehicle, v);
        else
            fastestOther = std::max(fastestOther, v);
    }
    speed = fastestOther >= 1 && fastestOther < slowestVehicle ? fastestOther : slowestVehicle;
}

MarchGroup* marchGroupList() {
    return g_marchGroups;
}

void freeMarchGroups() {
    while (g_marchGroups != nullptr) {
        MarchGroup* next = g_marchGroups->next;
        delete g_marchGroups;
        g_marchGroups = next;
    }
}
