#pragma once
// The battlefield of the towed-gun kind tests: the armour fixture's open ground with its basic
// description set, whose anti-tank gun "pak", howitzer "howitzer" and anti-aircraft gun "flak" get the
// weapon values below (set on the loaded descriptions, which every test loads afresh). Guns are made
// the way a mission brings them: set up, given their crew records, then put on the map.
#include "game/kinds/guns/gun_kinds.h"
#include "game/world/desc/gun_desc.h"
#include "tests/game/kinds/gun_field_world.h"

#include <cstdint>

namespace gun_kinds_world {
constexpr int32_t AMMO = 20;        // ammunition 1 and 2 of every gun; one round a shot of any weapon
constexpr int32_t MAIN_RANGE = 320; // every main weapon, at every skill
constexpr int32_t MAIN_RELOAD = 40;
constexpr int32_t HOWITZER_DEAD_ZONE = 96;
constexpr int32_t SECOND_RANGE = 480; // the anti-tank gun's second weapon (with "newtypegaub")
constexpr int32_t SECOND_DEAD_ZONE = 64;
constexpr int32_t SECOND_RELOAD = 100;
constexpr int32_t SPREAD = 64;     // the main weapons' and the second weapon's spread
constexpr int32_t AIR_RANGE = 480; // the anti-aircraft shot, from ammunition 2
constexpr int32_t AIR_SPEED = 20;
} // namespace gun_kinds_world

class GunKindsWorld : public GunFieldWorld {
  protected:
    GunKindsWorld();

    AtgDesc& atgDesc() const;       // "pak"
    GaubDesc& gaubDesc() const;     // "howitzer"
    SzenitDesc& szenitDesc() const; // "flak"
    // A gun of the description for the owner on the cell's centre with `crew` full-health crew records.
    template <typename Kind>
    Kind& makeGun(const GunDesc& desc, uint32_t owner, MapCell cell, int32_t crew, int32_t direction = 0) {
        return dynamic_cast<Kind&>(placeGun(desc, owner, cell, crew, direction));
    }
    // Gives the anti-tank gun its second weapon ("newtypegaub 1").
    void enableSecondWeapon();
};
