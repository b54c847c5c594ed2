#pragma once
// The armour fixture's open ground used for the towed guns of its basic description set: looking up
// a gun's loaded description by name, and making a gun the way a mission brings one (set up, given
// its crew records, then put on the map). The gun fixtures derive from it and set the description
// values their tests count on.
#include "game/kinds/guns/gun_unit.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/kinds/armour_world.h"

#include <cstdint>

class GunFieldWorld : public ArmourWorld {
  protected:
    // The loaded unit description of that name as the given class (a test failure, and an exception, when
    // there is none of that class).
    template <typename Kind> static Kind& descNamed(const char* name) {
        auto* desc = dynamic_cast<Kind*>(loadedDesc(name));
        if (desc == nullptr)
            throwNoDesc(name);
        return *desc;
    }
    // A gun of the description for the owner on the cell's centre facing `direction`, with `crew`
    // full-health crew records of the basic set's "rifleman". Throws when the description makes no gun.
    GunUnit& placeGun(const UnitDesc& gunDesc, uint32_t owner, MapCell cell, int32_t crew, int32_t direction);

  private:
    static Desc* loadedDesc(const char* name);
    [[noreturn]] static void throwNoDesc(const char* name);
};
