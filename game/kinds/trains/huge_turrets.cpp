// The turrets a huge unit carries: made from its description's turret records at set-up, placed,
// aimed at their default directions, and forgotten when they go.
#include "game/kinds/trains/huge_unit.h"

#include "game/kinds/trains/turret_link.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/huge_desc.h"

#include <algorithm>

namespace {
constexpr int32_t DIRECTION_MASK = 31;
constexpr int32_t FULL_TURN = 32;
constexpr int32_t FULL_CIRCLE_DEFAULT = 16;

// Whether direction d lies in the arc from start to end, both included; an arc that wraps past 31 is
// shifted to start at 0 first.
bool liesInArc(int32_t d, int32_t start, int32_t end) {
    // The full circle, 0 to 32, takes this branch and holds every direction from 0 to 31.
    if (start <= end)
        return start <= d && d <= end;
    // For an arc from 28 to 4 the width is 4 + 32 - 28 = 8. Direction 2 becomes (2 - 28) & 31 = 6
    // and lies inside; direction 10 becomes 14 and lies outside.
    return ((d - start) & DIRECTION_MASK) <= end + FULL_TURN - start;
}
} // namespace

void HugeUnit::createTurrets(const UnitInitRecord& record) {
    const HugeDesc& d = hugeDesc();
    // Sized before the owner test, so that a unit without turrets still has one null entry per
    // description record, the number that save writes and load reads.
    turrets.assign(static_cast<size_t>(std::max(d.turretCount, 0)), nullptr);
    if (owner > HUGE_LAST_TURRET_OWNER)
        return;
    for (int32_t i = 0; i < d.turretCount; ++i) {
        const UnitDesc* turretDesc = d.turrets[i].unit;
        Unit* turret = turretDesc == nullptr ? nullptr : createUnit(turretDesc, owner);
        // The place stays null and the later turrets keep their numbers.
        if (turret == nullptr)
            continue;
        // The turret starts from the carrier's record; only its health, ammunition and position
        // are replaced.
        UnitInitRecord turretRecord = record;
        turretRecord.health = static_cast<uint16_t>(turretDesc->health);
        turretRecord.ammo1 = static_cast<uint16_t>(turretDesc->ammo1);
        turretRecord.ammo2 = static_cast<uint16_t>(turretDesc->ammo2);
        int32_t x = static_cast<int32_t>(record.x), y = static_cast<int32_t>(record.y);
        addTurretOffset(i, x, y);
        turretRecord.x = static_cast<uint32_t>(x);
        turretRecord.y = static_cast<uint32_t>(y);
        turret->initFromRecord(turretRecord);
        // Must be stored before resetTurretDirection is called, which returns at once for a null
        // entry.
        turrets[static_cast<size_t>(i)] = turret;
        linkTurretToHuge(*turret, *this, i);
        resetTurretDirection(i, true);
    }
}

void HugeUnit::addTurretOffset(int32_t turret, int32_t& x, int32_t& y) const {
    const HugePlace& place = hugeDesc().turrets[turret].place;
    x += place.u;
    y += place.v;
}

void HugeUnit::addTurretDrawOffset(int32_t turret, int32_t& x, int32_t& y) const {
    const HugePlace& place = hugeDesc().turrets[turret].place;
    x += place.x;
    y += place.y;
}

void HugeUnit::turretArc(int32_t turret, int32_t& start, int32_t& end) const {
    const HugePlace& place = hugeDesc().turrets[turret].place;
    start = place.arcStart;
    end = place.arcEnd;
}

int32_t HugeUnit::turretDefaultDirection(int32_t turret) const {
    const int32_t given = hugeDesc().turrets[turret].defaultDir;
    if (given != TURRET_DEFAULT_DIR_NONE)
        return given;
    int32_t start = 0, end = 0;
    turretArc(turret, start, end);
    if (start == 0 && end == HUGE_FULL_ARC_END)
        return FULL_CIRCLE_DEFAULT;
    // An arc from 28 to 4 has width 8, and its middle is (28 + 4) & 31 = 0. An odd width rounds
    // toward the start.
    const int32_t width = end >= start ? end - start : end + FULL_TURN - start;
    return (start + width / 2) & DIRECTION_MASK;
}

// A default direction given by the description may lie outside the arc; the turret is then not
// turned.
void HugeUnit::resetTurretDirection(int32_t turret, bool turnNow) {
    if (turret < 0 || static_cast<size_t>(turret) >= turrets.size() ||
        turrets[static_cast<size_t>(turret)] == nullptr)
        return;
    const int32_t direction = turretDefaultDirection(turret);
    int32_t start = 0, end = 0;
    turretArc(turret, start, end);
    if (turnNow && liesInArc(direction, start, end))
        setTurretDirection(*turrets[static_cast<size_t>(turret)], direction);
}

// The entry is emptied, not erased, because a turret's index is also its place in the description
// and in the savegame record.
void HugeUnit::forgetTurret(const Unit* turret) {
    if (turret == nullptr)
        return;
    for (Unit*& entry : turrets)
        if (entry == turret)
            entry = nullptr;
}
