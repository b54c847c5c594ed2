// The figures on the hull: where each place's figure stands for a hull direction, which frame of the
// "soldonarmor" soldier it shows, and which soldier palette it is drawn with.
#include "game/kinds/armour/armour_draw.h"

#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/soldier_desc.h"

#include <algorithm>

namespace {

// Turns the state of each figure on the hull into a compact drawing record, and turns such a
// record back into a sprite frame and a palette. build packs position, facing, frame number and
// animation; figureFrame unpacks them with the same shifts and masks, so both must change
// together. differ compares two sets of records. Places are numbered crew first, then riders, and
// build and differ look only at the first count entries.
constexpr int32_t PALETTE_BYTES = 512;
constexpr int32_t SOLDIER_PALETTES = SOLDIER_COLOUR_BLOCK_BYTES / PALETTE_BYTES;
constexpr int32_t FACING_MASK = 7;
constexpr int32_t FRAME_NUMBER_MASK = 31;
constexpr int32_t FRAME_NUMBER_SHIFT = 3;
constexpr int32_t ANIMATION_SHIFT = 8;
constexpr int32_t FIGURE_LISTS_PER_ANIMATION = 8; // one per facing

// Gives null when the description is missing or is no soldier's; build then stores frame number 0
// and figureFrame returns no frame.
const SoldierDesc* riderSoldier(const GunVehicleUnit& unit) {
    return dynamic_cast<const SoldierDesc*>(unit.gunVehicleDesc().riderDesc());
}

// The figure list of an animation and facing; -1 when the soldier has no such list.
int32_t figureList(int32_t animation, int32_t facing) {
    // Animation 3 with facing 5 gives list 3 * 8 + 5 = 29.
    const int32_t list = animation * FIGURE_LISTS_PER_ANIMATION + (facing & FACING_MASK);
    return list < SOLDIER_BLOCK_COUNT ? list : -1;
}

} // namespace

// Riders get only what the crew leaves of the eight places: 3 crew and 7 riders count as 3 + 5 =
// 8. The split must match the one by which the unit's tick fills riderAnims and riderDirs.
int32_t HullPlaces::count(const GunVehicleUnit& unit) {
    const GunVehicleDesc& desc = unit.gunVehicleDesc();
    const int32_t crew = std::clamp(desc.crewPlaces, 0, ARMOUR_HULL_PLACES);
    const int32_t riders = std::clamp(desc.riderPlaces, 0, ARMOUR_HULL_PLACES - crew);
    return crew + riders;
}

void HullPlaces::build(const GunVehicleUnit& unit, int32_t body,
                       HullPlaceRecord (&places)[ARMOUR_HULL_PLACES]) {
    const GunVehicleDesc& desc = unit.gunVehicleDesc();
    const SoldierDesc* soldier = riderSoldier(unit);
    const bool onPivot = armourLook(unit).placesOnPivot;
    const UnitHotPoint& pivot = desc.headerPoint(0, body);
    const int32_t count = HullPlaces::count(unit);
    for (int32_t k = 0; k < count; ++k) {
        HullPlaceRecord& place = places[k];
        const HullFigure& figure = unit.riderAnims[k];
        if (figure.animation == HULL_PLACE_EMPTY) {
            // Only y marks the place as empty; x and frameCode keep their earlier values.
            place.y = HULL_PLACE_NONE;
            continue;
        }
        const UnitHotPoint& offset = desc.placePoint(k, body);
        const int32_t x = offset.x + (onPivot ? pivot.x : 0);
        const int32_t y = offset.y + (onPivot ? pivot.y : 0);
        // The record keeps the low bytes of the offsets.
        place.x = static_cast<int8_t>(static_cast<uint8_t>(x));
        place.y = static_cast<int8_t>(static_cast<uint8_t>(y));
        const int32_t facing = unit.riderDirs[k] & FACING_MASK;
        const int32_t list = figureList(figure.animation, facing);
        const int64_t frames = soldier != nullptr && list >= 0 ? soldier->graphics.counts[list] : 0;
        // Progress is a fraction of the animation in 1/256: with 12 frames, progress 128 gives
        // frame 6 and 255 gives 11, so the number stays below the frame count.
        const auto number = static_cast<int32_t>((frames * figure.progress) >> 8) & FRAME_NUMBER_MASK;
        // Animation 3, frame 6 and facing 2 pack to 768 + 48 + 2 = 818.
        place.frameCode = static_cast<uint16_t>(figure.animation << ANIMATION_SHIFT |
                                                number << FRAME_NUMBER_SHIFT | facing);
    }
}

// Compares position, facing and frame number; the mask leaves the animation in the high byte out.
bool HullPlaces::differ(const GunVehicleUnit& unit, const HullPlaceRecord (&old)[ARMOUR_HULL_PLACES],
                        const HullPlaceRecord (&now)[ARMOUR_HULL_PLACES]) {
    const int32_t count = HullPlaces::count(unit);
    for (int32_t k = 0; k < count; ++k) {
        if (old[k].x != now[k].x || old[k].y != now[k].y ||
            (old[k].frameCode & 0xFF) != (now[k].frameCode & 0xFF))
            return true;
    }
    return false;
}

const SpriteFrame* HullPlaces::figureFrame(const GunVehicleUnit& unit, const HullPlaceRecord& place) {
    const SoldierDesc* soldier = riderSoldier(unit);
    if (soldier == nullptr || place.y == HULL_PLACE_NONE)
        return nullptr;
    const int32_t list = figureList(place.frameCode >> ANIMATION_SHIFT, place.frameCode & FACING_MASK);
    if (list < 0)
        return nullptr;
    const int32_t entry = place.frameCode >> FRAME_NUMBER_SHIFT & FRAME_NUMBER_MASK;
    const SoldierSprites& sprites = soldier->graphics;
    // This also catches a list without frames, for which build stored number 0.
    if (sprites.sprites[list] == nullptr || entry >= sprites.counts[list])
        return nullptr;
    return sprites.sprites[list][entry];
}

const uint16_t* HullPlaces::figurePalette(const GunVehicleUnit& unit, int32_t place, int32_t blink) {
    const uint8_t* block = soldierColourBlock();
    if (block == nullptr)
        return nullptr;
    // The crew places come first; a rider's figure wears its own passenger's camouflage.
    const GunVehicleDesc& desc = unit.gunVehicleDesc();
    // With 2 crew places, place 3 belongs to passenger 1. A crew place gives a negative index and
    // so keeps the description's own rider soldier as wearer.
    const int32_t passenger = place - std::clamp(desc.crewPlaces, 0, ARMOUR_HULL_PLACES);
    const UnitContainer& container = unit.container;
    const UnitDesc* wearer = desc.riderDesc();
    if (passenger >= 0 && passenger < container.passengerCount && container.passengers != nullptr &&
        container.passengers[passenger].desc != nullptr)
        wearer = container.passengers[passenger].desc;
    const int64_t camouflage = wearer != nullptr ? wearer->camouflage : 0;
    // Each camouflage owns two neighbouring palettes, and the low bit of blink picks one:
    // camouflage 3 with blink 1 gives palette 7. A number outside the block falls back to palette
    // 0.
    int64_t palette = 2 * camouflage + (blink & 1);
    if (palette < 0 || palette >= SOLDIER_PALETTES)
        palette = 0;
    // The offset is counted in bytes, so it is added before the cast to 16-bit colours.
    return reinterpret_cast<const uint16_t*>(block + palette * PALETTE_BYTES);
}
