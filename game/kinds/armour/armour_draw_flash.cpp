// Muzzle flashes of the armoured vehicles: which weapon flashes from where, in which layer, and which
// frame of its animation shows while its countdown runs.
#include "game/kinds/armour/armour_draw.h"

#include "game/kinds/armour/armour_kinds.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/gun_vehicle_desc.h"

namespace {

constexpr int32_t MZENIT_BARREL_COUNT = 4; // barrels per set

// Adds the flash of an animation and countdown at an offset, when it shows now.
void addFlash(const Desc* animation, int32_t countdown, int32_t direction, int32_t dx, int32_t dy,
              MuzzleFlash (&out)[ARMOUR_FLASHES_MAX], int32_t& count) {
    if (count >= ARMOUR_FLASHES_MAX)
        return;
    MuzzleFlash flash;
    if (!flashFrame(animation, countdown, direction, flash.file, flash.frame))
        return;
    flash.dx = dx;
    flash.dy = dy;
    out[count++] = flash;
}

// A muzzle point of the hull; false where the hot-point file marks it absent or it lies on the
// vehicle's own position.
bool hullMuzzle(const GunVehicleDesc& desc, int32_t table, int32_t body, int32_t& x, int32_t& y) {
    const UnitHotPoint& point = desc.headerPoint(table, body);
    if (point.x == MUZZLE_NONE)
        return false;
    x = point.x;
    y = point.y;
    return true;
}

} // namespace

bool flashFrame(const Desc* animation, int32_t countdown, int32_t direction, const AniFile*& file,
                int32_t& frame) {
    const auto* animat = dynamic_cast<const AnimatDesc*>(animation);
    if (animat == nullptr || animat->fileCount < 1 || animat->files[0] == nullptr || countdown <= 0 ||
        countdown > MUZZLE_FLASH_TICKS)
        return false;
    const AniFile& ani = *animat->files[0];
    // The flash lasts as many ticks as one direction of its animation has frames.
    const int32_t perDirection = ani.framesPerVariant;
    const int32_t length = perDirection > 0 ? perDirection : ani.frameCount;
    const int32_t elapsed = MUZZLE_FLASH_TICKS - countdown;
    if (elapsed >= length)
        return false;
    file = &ani;
    frame = static_cast<int32_t>((int64_t{elapsed} * ani.speed) >> 10) + perDirection * direction;
    return true;
}

int32_t armourFlashes(const GunVehicleUnit& unit, uint16_t flags, FlashLayer layer,
                      MuzzleFlash (&out)[ARMOUR_FLASHES_MAX]) {
    int32_t count = 0;
    if (unitFlagsState(flags) == UNIT_FLAGS_STATE_DESTROYED)
        return 0;
    const ArmourLook& look = armourLook(unit);
    const GunVehicleDesc& desc = unit.gunVehicleDesc();
    const int32_t body = unitFlagsBody(flags);
    const int32_t turret = unitFlagsTurret(flags);
    int32_t mx = 0;
    int32_t my = 0;
    if (look.hullGunFlashes) {
        // Both guns sit in the hull; a muzzle on the vehicle's own position means none.
        if (layer != FlashLayer::HULL)
            return 0;
        if (hullMuzzle(desc, 0, body, mx, my) && mx != 0)
            addFlash(desc.weapon1.animation, unit.flash1, body, mx, my, out, count);
        if (hullMuzzle(desc, 1, body, mx, my) && mx != 0)
            addFlash(desc.weapon2.animation, unit.flash2, body, mx, my, out, count);
        return count;
    }
    int32_t px = 0;
    int32_t py = 0;
    ArmourDraw::pivot(unit, body, px, py);
    if (look.barrels) {
        if (layer != FlashLayer::TURRET)
            return 0;
        const auto* mzenit = dynamic_cast<const MzenitUnit*>(&unit);
        const auto* mzenitDesc = dynamic_cast<const MzenitDesc*>(&desc);
        if (mzenit == nullptr || mzenitDesc == nullptr)
            return 0;
        const int32_t set = (flags & UNIT_FLAGS_KIND_BIT) != 0 ? 1 : 0;
        const Desc* animation = set == 0 ? desc.weapon1.animation : mzenitDesc->airWeapon.animation;
        const uint8_t countdowns[MZENIT_BARREL_COUNT] = {mzenit->flash1, mzenit->flash2, mzenit->flash3,
                                                         mzenit->flash4};
        for (int32_t barrel = 0; barrel < MZENIT_BARREL_COUNT; ++barrel) {
            const UnitHotPoint& muzzle = mzenitDesc->muzzlePoint(set * MZENIT_BARREL_COUNT + barrel, turret);
            addFlash(animation, countdowns[barrel], turret, px + muzzle.x, py + muzzle.y, out, count);
        }
        return count;
    }
    const bool hullGunHere = look.hullGunInHull ? layer == FlashLayer::HULL : layer == FlashLayer::TURRET;
    if (layer == FlashLayer::TURRET) {
        const UnitHotPoint& muzzle = desc.headerPoint(1, turret);
        addFlash(desc.weapon1.animation, unit.flash1, turret, px + muzzle.x, py + muzzle.y, out, count);
    }
    if (hullGunHere && hullMuzzle(desc, 2, body, mx, my))
        addFlash(desc.weapon2.animation, unit.flash2, body, mx, my, out, count);
    return count;
}
