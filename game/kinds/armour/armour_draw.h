#pragma once
// The armoured vehicles' drawing, shared between its sources: what sets the five kinds apart, the
// frames of the sprite table, the palettes, the muzzle flashes and the hull places.
//
// Trust: every frame index, palette number, animation and figure list is checked here before use; a
// frame beyond the pack or absent draws and marks nothing, a palette beyond the colour block is
// palette 0.
#include "game/kinds/armour/gun_vehicle_unit.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>

struct AniFile;
class Desc;
struct SpriteFrame;

// Blocks of 32 frames of the vehicles' sprite table.
constexpr int32_t ARMOUR_FRAME_BASE = 0;
constexpr int32_t ARMOUR_FRAME_HULL = 32; // + 32 x state (intact, disabled)
constexpr int32_t ARMOUR_FRAME_WRECK = 96;
constexpr int32_t ARMOUR_FRAME_WRECK_GROUND = 128;
constexpr int32_t ARMOUR_FRAME_HULL_SHADOW = 160;
constexpr int32_t ARMOUR_FRAME_TURRET = 192; // + 32 for the wreck's turret or the raised barrels
constexpr int32_t ARMOUR_FRAME_TURRET_SHADOW = 256;
constexpr int32_t ARMOUR_FRAME_BLOCK = 32;

// The layer of a hull figure's item, and the mark of an item queued while the unit blinks.
constexpr uint16_t ARMOUR_FIGURE_LAYERS = 0x10;
constexpr uint16_t ARMOUR_FIGURE_BLINKING = 100;
// Shadows are drawn with this depth argument.
constexpr int32_t ARMOUR_SHADOW_DEPTH = 4;

// What sets the kinds' drawing apart.
struct ArmourLook {
    bool turret;         // turret frames and the turret's flashes
    bool barrels;        // "mzenit": barrel set in flags bit 5, four barrel flashes, no turret while dead
    bool hullFigures;    // figures on the hull places
    bool placesOnPivot;  // the places' offsets are from the turret pivot (not "samo")
    bool hullGunInHull;  // weapon 2's flash drawn with the hull ("tank", "apc"); else with the turret
    bool hullGunFlashes; // "samo": both weapons flash from the hull
};
const ArmourLook& armourLook(const GunVehicleUnit& unit);

namespace ArmourDraw {
// Frame `index` of the vehicle's sprite table; null beyond the pack or for an absent frame.
const SpriteFrame* vehicleFrame(const GunVehicleUnit& unit, int32_t index);
// Vehicle palette b + 2c of the owner's colour slot; null without a colour block.
const uint16_t* vehiclePalette(const GunVehicleUnit& unit, int32_t blink);
// Draws a vehicle frame at view point (x, y) with depth `row` (see-through while highlighted) and
// marks it drawn.
void drawFrame(const GunVehicleUnit& unit, int32_t index, int32_t x, int32_t y, int32_t row, int32_t blink,
               bool highlighted);
// Draws a shadow frame and marks it as shadow.
void drawShadow(const GunVehicleUnit& unit, int32_t index, int32_t x, int32_t y);
// Marks the rectangle of a vehicle frame at (x, y) in the planes.
void markFrame(const GunVehicleUnit& unit, int32_t index, int32_t x, int32_t y, uint8_t planes);
// The turret pivot for a hull direction.
void pivot(const GunVehicleUnit& unit, int32_t body, int32_t& x, int32_t& y);
} // namespace ArmourDraw

// One muzzle flash due this frame: the frame of an animation file, at an offset from the vehicle's
// screen position.
struct MuzzleFlash {
    const AniFile* file = nullptr;
    int32_t frame = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};
constexpr int32_t ARMOUR_FLASHES_MAX = 4;
enum class FlashLayer { HULL, TURRET };
// The flashes of a layer due with the record's flags; their count.
int32_t armourFlashes(const GunVehicleUnit& unit, uint16_t flags, FlashLayer layer,
                      MuzzleFlash (&out)[ARMOUR_FLASHES_MAX]);
// The frame of a flash animation `countdown` ticks before its end in a direction; false when the
// animation has no file or the flash is not showing.
bool flashFrame(const Desc* animation, int32_t countdown, int32_t direction, const AniFile*& file,
                int32_t& frame);

namespace HullPlaces {
// The crew and rider places drawn (at most ARMOUR_HULL_PLACES).
int32_t count(const GunVehicleUnit& unit);
// The hull places of the vehicle as they look now, for a record of hull direction `body`.
void build(const GunVehicleUnit& unit, int32_t body, HullPlaceRecord (&places)[ARMOUR_HULL_PLACES]);
// Whether a place differs in its offsets or the low byte of its frame code.
bool differ(const GunVehicleUnit& unit, const HullPlaceRecord (&old)[ARMOUR_HULL_PLACES],
            const HullPlaceRecord (&now)[ARMOUR_HULL_PLACES]);
// The figure frame of a place; null for an empty place or a list or entry that does not exist.
const SpriteFrame* figureFrame(const GunVehicleUnit& unit, const HullPlaceRecord& place);
// Soldier palette 2n + h of the place's figure; null without the soldier colours.
const uint16_t* figurePalette(const GunVehicleUnit& unit, int32_t place, int32_t blink);
} // namespace HullPlaces
