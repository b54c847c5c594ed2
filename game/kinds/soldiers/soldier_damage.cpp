// What hurts a soldier and what follows: cover softening hits, morale and surrender, death, the
// remains it leaves, and the traces of its walk.
#include "game/kinds/soldiers/soldier_unit.h"

#include "game/units/unit_registry.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t LYING_DIVISOR = 4;
constexpr int32_t LYING_IN_COVER_DIVISOR = 8;
constexpr int32_t STANDING_IN_COVER_DIVISOR = 4;
constexpr int32_t MORALE_BROKEN = -32767;
constexpr int32_t MORALE_TOP = 32767;
constexpr uint32_t DIE_NO_REMAINS = 1u << 0;
constexpr uint16_t QUARTER_BITS = 0xF; // the ground bits of a cell's obstacle word, one per quarter
constexpr int DRAW_BITS = 15;

bool inCover(int32_t x, int32_t y) {
    return isInsideMap(x, y) && (mapGrid.cellFlags[cellIndex(x, y)] & CELL_BLOCKS_SIGHT) != 0;
}

// Shows the animations of a trace explosion at a map pixel: a look only, so no crater, no sound and
// no shots, and the files drawn from the effects generator.
void showTrace(const Desc* trace, int32_t x, int32_t y, int32_t variant) {
    const ExplosionDesc* explosion = asExplosionDesc(trace);
    if (explosion == nullptr)
        return;
    for (int32_t i = 0; i < explosion->animCount; ++i) {
        const AnimRef& ref = explosion->anims[i];
        if (ref.animation == nullptr)
            continue;
        const auto file =
            static_cast<int32_t>((int64_t{localRand15()} * ref.animation->fileCount) >> DRAW_BITS);
        ref.animation->spawn(x + ref.dx, y + ref.dy, ref.dz, file, variant, ref.layer, ref.standalone != 0);
    }
}
// The picture code of a fallen soldier's remains: colour scheme, facing and posture.
uint32_t remainsCode(const SoldierUnit& soldier) {
    return (static_cast<uint32_t>(soldier.desc->camouflage) << SOLDIER_PICTURE_SCHEME_SHIFT) +
           (uint32_t{soldier.facing} << SOLDIER_PICTURE_DIRECTION_SHIFT) + soldier.posture;
}
} // namespace

int32_t SoldierUnit::changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) {
    if (delta < 0) {
        const bool covered = inCover(cellX, cellY);
        if (posture == POSTURE_LYING)
            delta /= covered ? LYING_IN_COVER_DIVISOR : LYING_DIVISOR;
        else if (covered)
            delta /= STANDING_IN_COVER_DIVISOR;
    }
    if (delta == 0)
        return 0;
    return Unit::changeHealth(delta, flags, killerOwner);
}

bool SoldierUnit::changeMorale(int32_t delta, uint32_t, uint32_t newOwner) {
    const int32_t current = morale;
    if (delta > 0) {
        const int32_t raised = std::min({current + delta, desc->moraleMax, MORALE_TOP});
        morale = static_cast<int16_t>(std::max(current, raised));
        return false;
    }
    if (newOwner != UNIT_OWNER_NOBODY)
        lastAttackerOwner = static_cast<uint8_t>(newOwner);
    if (int64_t{current} + delta > MORALE_BROKEN) {
        morale = static_cast<int16_t>(current + delta);
        return false;
    }
    // Broken: the soldier gives himself up to the one who broke him. Without a free id on that side he
    // stays where he is, broken.
    if (!changeUnitOwner(*this, newOwner)) {
        morale = static_cast<int16_t>(MORALE_BROKEN);
        return false;
    }
    morale = static_cast<int16_t>((desc->moraleRndMove + desc->moraleNoAttack) / 2);
    clearOrders();
    if (desc->officerRadius.base > 0)
        captiveRevealTicks = static_cast<uint32_t>(std::max(gunerDesc().captiveVisTime, 0));
    return true;
}

void SoldierUnit::die(uint32_t flags, uint32_t killerOwner) {
    updateSubCellPosition();
    Unit::die(flags, killerOwner);
    if (posture == POSTURE_STANDING)
        facing = static_cast<uint8_t>(syncDrawMasked(7));
    startAnimation(SOLDIER_DYING);
    // A dead soldier no longer changes posture: the byte keeps whether he leaves remains.
    wantedPosture = static_cast<uint8_t>(flags & DIE_NO_REMAINS);
    relocate(footprint.x, footprint.y, SOLDIER_QUARTER_NONE, maskKind);
}

void SoldierUnit::tickDead() {
    if (animPhase < SOLDIER_PHASE_END) {
        animateDeath();
        return;
    }
    if ((wantedPosture & DIE_NO_REMAINS) == 0)
        LandUnit::add(const_cast<UnitDesc*>(desc), pixelX(), pixelY(), remainsCode(*this), seenBy);
    deleteUnit(*this, true);
}

void SoldierUnit::periodicEffects() {
    if ((state & UNIT_MOVING) == 0 || !isInsideMargin(cellX, cellY))
        return;
    const uint16_t obstacles = mapGrid.cellObstacles[cellIndex(cellX, cellY)];
    const bool ground = ((obstacles & QUARTER_BITS) >> quarter & 1u) != 0;
    showTrace(ground ? desc->groundTrace : desc->waterTrace, pixelX(), pixelY(), facing * 4);
}
