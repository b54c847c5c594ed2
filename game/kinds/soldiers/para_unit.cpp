// The paratrooper's behaviour: it falls at its description's speed while the canopy opens, touches
// down, folds the canopy and is replaced by a soldier unit made from the record it carries. While in
// the air it takes no orders, offers nothing, cannot be hurt or supplied and nobody sees it as a
// unit. Its drawing is para_draw.cpp.
#include "game/kinds/soldiers/para_unit.h"
#include "game/flow/flow.h"
#include "game/units/digest_sink.h"
#include "game/units/fire_solution.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int32_t PARA_DIRECTION_MASK = 7;
// The landed soldier faces the middle of the paratrooper's sector (32 steps).
constexpr int32_t SECTOR_STEPS = 4;
constexpr int32_t SECTOR_MIDDLE = 2;
// The second explosion goes off this many frames before the canopy is folded away.
constexpr int32_t FOLD_EXPLOSION_FRAMES = 4;
// The first explosion goes off when the height passes below this many falls.
constexpr int64_t TOUCHDOWN_EXPLOSION_FALLS = 3;
constexpr uint8_t FORCES_ANY_GROUP = 0xFF;
constexpr uint32_t HEIGHT_SCALE = 256; // the dropper gives pixels; the paratrooper counts 1/256

void explodeAt(const Desc* explosion, const ParaUnit& para) {
    if (const ExplosionDesc* boom = asExplosionDesc(explosion))
        boom->explode(para.pixelX(), para.pixelY(), 0, para.paraDirection, para.owner);
}

// How far the hanging figure's animation moves on each tick: the standing base speed of the art
// description's animation that the carried soldier hangs in.
int32_t swingSpeed(const ParaUnit& para) {
    const auto* art = dynamic_cast<const SoldierDesc*>(para.paraDesc().soldier);
    if (art == nullptr)
        return 0;
    const int32_t shown = para.soldier.desc != nullptr ? para.soldier.desc->paraAni : art->paraAni;
    const int32_t animation = shown / SOLDIER_POSTURES;
    // "paraani" comes from a file: an animation the soldier does not have does not move.
    if (shown < 0 || animation >= SOLDIER_ANIMATION_COUNT)
        return 0;
    return art->aniSpeed[animation][0].base;
}

void advanceCanopy(ParaUnit& para) {
    if (para.frameDelay != 0) {
        --para.frameDelay;
        return;
    }
    const ParaDesc& desc = para.paraDesc();
    para.frameDelay = static_cast<uint8_t>(std::clamp(desc.frameDelay, 0, int32_t{UINT8_MAX}));
    // The frame counts in a byte: a pack with more frames folds at the last one a byte can hold.
    const int32_t frames = std::min(desc.frameCount, int32_t{UINT8_MAX});
    if ((para.height == 0 || para.canopyFrame < desc.aniCenter) && para.canopyFrame < frames) {
        ++para.canopyFrame;
        if (para.canopyFrame == frames - FOLD_EXPLOSION_FRAMES && para.soldier.desc != nullptr)
            explodeAt(para.soldier.desc->paraExplosion2, para);
    }
}

void fall(ParaUnit& para) {
    const int64_t speed = para.paraDesc().fallSpeed;
    const int64_t before = para.height;
    const int64_t after = std::clamp<int64_t>(before - speed, 0, UINT32_MAX);
    para.height = static_cast<uint32_t>(after);
    const int64_t mark = TOUCHDOWN_EXPLOSION_FALLS * speed;
    if (before > mark && after < mark && para.soldier.desc != nullptr)
        explodeAt(para.soldier.desc->paraExplosion1, para);
}

// The soldier takes the paratrooper's place. When the owner has no free id the paratrooper keeps its
// soldier and tries again on a later tick; a record that makes no unit at all is lost.
void land(ParaUnit& para) {
    if (para.soldier.desc != nullptr && findFreeUnitId(para.owner) == UNIT_ID_NONE)
        return;
    if (Unit* landed = createUnit(para.soldier.desc, para.owner)) {
        para.soldier.restoreTo(para.pixelX(), para.pixelY(),
                               para.paraDirection * SECTOR_STEPS + SECTOR_MIDDLE, *landed);
        landed->putOnMap();
    }
    para.soldier.clear();
    deleteUnit(para, true);
}
} // namespace

void ParaUnit::riderOffset(int32_t, int32_t& dx, int32_t& dy) {
    dx = 0;
    dy = 0;
}

int32_t ParaUnit::groupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) {
    if (soldier.desc == nullptr || soldier.squad != group)
        return 0;
    const int32_t full = weapon == 0 ? soldier.desc->ammo1 : soldier.desc->ammo2;
    // A soldier that carries nothing in the slot has no percentage to give.
    if (full <= 0)
        return 0;
    ++count;
    return (weapon == 0 ? soldier.ammo1 : soldier.ammo2) * 100 / full;
}

bool ParaUnit::startOrder() {
    return false;
}

bool ParaUnit::runOrder(UnitOrder) {
    return true;
}

void ParaUnit::countIntoStats() {
    if (soldier.desc != nullptr)
        MissionStats::countManned(owner, soldier.squad, zone());
}

void ParaUnit::addToForces(uint32_t player, uint8_t group) {
    if (group != FORCES_ANY_GROUP && group != soldier.squad)
        return;
    ForceList::addRecord(player, soldier, zone(), FORCE_SINGLE_UNIT);
}

void ParaUnit::initFromRecord(const UnitInitRecord& record) {
    CellUnit::initFromRecord(record);
    height = 0;
    soldier.zero();
    canopyFrame = 0;
    frameDelay = 0;
    swingPhase = 0;
    paraDirection = static_cast<uint8_t>(syncDraw() & PARA_DIRECTION_MASK);
}

void ParaUnit::putOnMap() {
    height *= HEIGHT_SCALE;
    CellUnit::putOnMap();
}

void ParaUnit::takeOffMap(bool quiet) {
    CellUnit::takeOffMap(quiet);
}

void ParaUnit::tick() {
    Unit::baseTick();
    advanceCanopy(*this);
    swingPhase = static_cast<uint8_t>(swingPhase + swingSpeed(*this));
    if (height > 0) {
        fall(*this);
        return;
    }
    if (canopyFrame >= std::min(paraDesc().frameCount, int32_t{UINT8_MAX}))
        land(*this);
}

void ParaUnit::die(uint32_t flags, uint32_t killerOwner) {
    Unit::die(flags, killerOwner);
}

int32_t ParaUnit::changeHealth(int32_t, uint32_t, uint32_t) {
    return 0;
}

int32_t ParaUnit::supplyNeed(Unit*, int32_t& priority) {
    priority = 0;
    return 0;
}

int32_t ParaUnit::launchShot(Shot&) {
    return 0;
}

// The figure's swing only shows; it stays out.
void ParaUnit::digestFields(DigestSink& sink) const {
    CellUnit::digestFields(sink);
    digestSoldierRecord(soldier, sink);
    sink.add(height, 4);
    sink.add(canopyFrame, 1);
    sink.add(frameDelay, 1);
    sink.add(paraDirection, 1);
}

const ParaDesc& ParaUnit::paraDesc() const {
    return static_cast<const ParaDesc&>(*desc);
}
