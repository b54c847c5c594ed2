#pragma once
// The icons of the demo's unit kinds in "icon.res", named by the "icon" key of their descriptions:
// what the zipline strip shows of an occupant. A kind that moves on its own (a vehicle, gun or turret)
// gets a window twice the strip's unit wide, and so an icon of that width; soldiers, emplacements,
// crates, buildings and wagons one unit wide. Each icon shows the kind's outline and its short label.
#include "tools/sprite/sprite_picture.h"

#include <cstdint>
#include <string>
#include <vector>

enum UnitIcon : int32_t {
    ICON_TANK = 1,
    ICON_HEAVY_TANK,
    ICON_APC,
    ICON_FLAK_TANK,
    ICON_ASSAULT_GUN,
    ICON_AT_GUN,
    ICON_HOWITZER,
    ICON_AA_GUN,
    ICON_VAN,
    ICON_SCOUT_VAN,
    ICON_LORRY,
    ICON_JEEP,
    ICON_ROCKET_LORRY,
    ICON_PLANE,
    ICON_TURRET,
    ICON_RIFLEMAN,
    ICON_OFFICER,
    ICON_MEDIC,
    ICON_SAPPER,
    ICON_GUNNER,
    ICON_PARATROOPER,
    ICON_WORKER,
    ICON_MG_NEST,
    ICON_CRATE,
    ICON_SUPPLY_DROP,
    ICON_HOUSE,
    ICON_GATE,
    ICON_WAGON,
    ICON_GUNBOAT,
    ICON_ENGINE,
    ICON_CARRIAGE,
    ICON_LAST = ICON_CARRIAGE,
};

// The description line that names a kind's icon ("icon N").
std::string iconLine(UnitIcon icon);
// True for the numbers above.
bool isUnitIcon(int32_t index);
// The icon's picture for a strip unit of w x h pixels: 2w wide for the kinds that move on their own.
SpritePicture unitIconPicture(int32_t index, int32_t w, int32_t h);
// The colours the icons are drawn with, which the interface palette must hold.
const std::vector<uint32_t>& unitIconColours();
