// The armoured vehicles in the unit drawing frame: their record (turret, hull direction, state and
// the hull places), which blocks each change marks, and the items they queue.
#include "game/kinds/armour/armour_draw.h"

#include "draw/screen_desc.h"
#include "engine/palette/palette.h"
#include "game/flow/net.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

// Palette entries are 16-bit, so one palette holds 256 of them.
constexpr int32_t PALETTE_BYTES = 512;
// Each colour variant has a pair of palettes, one for each value of the blink bit. This is the
// exclusive upper bound for the number computed in vehiclePalette.
constexpr int32_t VEHICLE_PALETTES = static_cast<int32_t>(PLAYER_COLOUR_VARIANTS_MAX) * 2;
constexpr int32_t COLOURED_OWNERS = 12; // players 0..11 have colour slots
// Marks for an ordinary change. The effect set below adds the one-frame plane and is used for
// muzzle flashes and for a vehicle that blinks or has changed owner.
constexpr uint8_t PLANES_RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;
constexpr uint8_t PLANES_EFFECT = SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT;

constexpr ArmourLook TANK_LOOK = {.turret = true,
                                  .barrels = false,
                                  .hullFigures = true,
                                  .placesOnPivot = true,
                                  .hullGunInHull = true,
                                  .hullGunFlashes = false};
constexpr ArmourLook TANK2_LOOK = {.turret = true,
                                   .barrels = false,
                                   .hullFigures = true,
                                   .placesOnPivot = true,
                                   .hullGunInHull = false,
                                   .hullGunFlashes = false};
constexpr ArmourLook APC_LOOK = {.turret = true,
                                 .barrels = false,
                                 .hullFigures = false,
                                 .placesOnPivot = true,
                                 .hullGunInHull = true,
                                 .hullGunFlashes = false};
constexpr ArmourLook MZENIT_LOOK = {.turret = true,
                                    .barrels = true,
                                    .hullFigures = false,
                                    .placesOnPivot = true,
                                    .hullGunInHull = false,
                                    .hullGunFlashes = false};
// With no turret, this kind packs turret direction 0 into its flags, and its turret changes are
// masked out in invalidate.
constexpr ArmourLook SAMO_LOOK = {.turret = false,
                                  .barrels = false,
                                  .hullFigures = true,
                                  .placesOnPivot = false,
                                  .hullGunInHull = false,
                                  .hullGunFlashes = true};

// Judged from the record's flags and not from the unit, so a record built before the vehicle died
// still marks the living picture that was on screen.
bool isDead(uint16_t flags) {
    return unitFlagsState(flags) == UNIT_FLAGS_STATE_DESTROYED;
}

// The record's turret flags: direction and, for the anti-aircraft vehicle, its barrel set.
uint16_t kindFlags(const GunVehicleUnit& unit) {
    const ArmourLook& look = armourLook(unit);
    // A fixed 0 keeps turretDir out of the flags of a kind without a turret.
    const int32_t turret = look.turret ? unit.turretDir : 0;
    auto flags = unitKindFlags(turret, unit.body, unit.disabled);
    if (look.barrels) {
        // The look is chosen by description flags, not by class, so the cast is checked. If the
        // class does not match, the barrel bit stays clear.
        const auto* mzenit = dynamic_cast<const MzenitUnit*>(&unit);
        if (mzenit != nullptr && mzenit->barrelSet != 0)
            flags |= UNIT_FLAGS_KIND_BIT;
    }
    return flags;
}

// The turret frame of a record: the wreck's turret or the raised barrels in the second block; -1 for
// none (the anti-aircraft vehicle's wreck has no turret).
int32_t turretFrame(const ArmourLook& look, uint16_t flags) {
    // The second block has two meanings. With turret direction 5, raised barrels give 192 + 32 + 5
    // = 229, and so does the wreck's turret of a kind without barrels. A record of either sort in
    // the first block gives 197.
    const bool dead = isDead(flags);
    if (look.barrels) {
        if (dead)
            return -1;
        return ARMOUR_FRAME_TURRET + ((flags & UNIT_FLAGS_KIND_BIT) != 0 ? ARMOUR_FRAME_BLOCK : 0) +
               unitFlagsTurret(flags);
    }
    return ARMOUR_FRAME_TURRET + (dead ? ARMOUR_FRAME_BLOCK : 0) + unitFlagsTurret(flags);
}

// Marks the parts of a record that the mask names (the frame marks the bars and boxes).
void markRecord(const GunVehicleUnit& unit, const UnitScreenRecord& record,
                const HullPlaceRecord (&places)[ARMOUR_HULL_PLACES], int32_t mask, uint8_t planes,
                uint32_t owner) {
    // The shared marking comes before the hidden test, so it receives hidden records too. Only the
    // vehicle's own frames below are skipped for them.
    markUnitRecord(unit, record, mask, planes, owner);
    if (record.hidden())
        return;
    const ArmourLook& look = armourLook(unit);
    // Records hold map positions, while the screen grid is marked in view coordinates.
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    // Directions come from the record, never from the unit: invalidate also passes the previous
    // record, whose old picture must be covered even though the hull has since turned.
    const int32_t body = unitFlagsBody(record.flags);
    if ((mask & UNIT_CHANGE_BODY) != 0) {
        ArmourDraw::markFrame(unit, ARMOUR_FRAME_HULL_SHADOW + body, x, y, planes);
        if (isDead(record.flags)) {
            ArmourDraw::markFrame(unit, ARMOUR_FRAME_WRECK_GROUND + body, x, y, planes);
            ArmourDraw::markFrame(unit, ARMOUR_FRAME_WRECK + body, x, y, planes);
        } else {
            // Every living state above 0 shares the disabled hull. Without the limit, state 2
            // would give 32 + 64 = 96, which is the start of the wreck block.
            const int32_t state = std::min(unitFlagsState(record.flags), 1);
            ArmourDraw::markFrame(unit, ARMOUR_FRAME_BASE + body, x, y, planes);
            ArmourDraw::markFrame(unit, ARMOUR_FRAME_HULL + ARMOUR_FRAME_BLOCK * state + body, x, y, planes);
        }
    }
    if ((mask & UNIT_CHANGE_TURRET) != 0 && look.turret) {
        // A result of -1 skips the turret's shadow as well as the turret.
        const int32_t turret = turretFrame(look, record.flags);
        if (turret >= 0) {
            int32_t px = 0;
            int32_t py = 0;
            // The pivot follows the hull direction, while the turret and its shadow take their
            // frames from the turret direction.
            ArmourDraw::pivot(unit, body, px, py);
            ArmourDraw::markFrame(unit, ARMOUR_FRAME_TURRET_SHADOW + unitFlagsTurret(record.flags), x + px,
                                  y + py, planes);
            ArmourDraw::markFrame(unit, turret, x + px, y + py, planes);
        }
    }
    if ((mask & UNIT_CHANGE_FIGURES) != 0 && look.hullFigures) {
        const int32_t count = HullPlaces::count(unit);
        for (int32_t k = 0; k < count; ++k) {
            const HullPlaceRecord& place = places[k];
            if (place.y == HULL_PLACE_NONE)
                continue;
            if (const SpriteFrame* frame = HullPlaces::figureFrame(unit, place))
                Screen::screenGrid().markSpriteRect(planes, x + place.x, y + place.y, frame);
        }
    }
}

// Builds the record and hull places the vehicle would queue now.
void buildRecord(GunVehicleUnit& unit, UnitScreenRecord& record,
                 HullPlaceRecord (&places)[ARMOUR_HULL_PLACES]) {
    // The record must be built first, because the hull places are laid out for the body direction
    // packed in its flags. Kinds without hull figures leave `places` as the caller passed it.
    buildScreenRecord(unit, record, kindFlags(unit));
    if (armourLook(unit).hullFigures)
        HullPlaces::build(unit, unitFlagsBody(record.flags), places);
}

} // namespace

// The flags are tested in order and the first match wins. A vehicle with none of the four is drawn
// as a tank. The result refers to a constant, so callers may keep the reference.
const ArmourLook& armourLook(const GunVehicleUnit& unit) {
    const UnitDesc& desc = *unit.desc;
    if (desc.hasFlag(UDF_SAMO))
        return SAMO_LOOK;
    if (desc.hasFlag(UDF_MZENIT))
        return MZENIT_LOOK;
    if (desc.hasFlag(UDF_APC))
        return APC_LOOK;
    if (desc.hasFlag(UDF_TANK2))
        return TANK2_LOOK;
    return TANK_LOOK;
}

const SpriteFrame* ArmourDraw::vehicleFrame(const GunVehicleUnit& unit, int32_t index) {
    const UnitGraphics& graphics = unit.gunVehicleDesc().graphics();
    if (graphics.sprites == nullptr || index < 0 || index >= graphics.spriteCount)
        return nullptr;
    return graphics.sprites[index];
}

const uint16_t* ArmourDraw::vehiclePalette(const GunVehicleUnit& unit, int32_t blink) {
    const uint8_t* block = unit.gunVehicleDesc().graphics().colourBlock;
    if (block == nullptr)
        return nullptr;
    // The owner is tested before it indexes the slot table, and owners from 12 up take slot 0.
    // With slot 3 and blink 5 the palette is 1 + 6 = 7, at byte 3584 of the block.
    const int64_t slot = unit.owner < COLOURED_OWNERS ? playerColourSlot[unit.owner] : 0;
    int64_t palette = (blink & 1) + 2 * slot;
    if (palette >= VEHICLE_PALETTES)
        palette = 0;
    return reinterpret_cast<const uint16_t*>(block + palette * PALETTE_BYTES);
}

void ArmourDraw::drawFrame(const GunVehicleUnit& unit, int32_t index, int32_t x, int32_t y, int32_t row,
                           int32_t blink, bool highlighted) {
    drawUnitSprite(vehicleFrame(unit, index), vehiclePalette(unit, blink), x, y, row, highlighted);
}

void ArmourDraw::drawShadow(const GunVehicleUnit& unit, int32_t index, int32_t x, int32_t y) {
    const SpriteFrame* frame = vehicleFrame(unit, index);
    ScreenDesc* screen = Screen::desc();
    // Returning here also skips the marking, so no shadow area is marked when none was drawn.
    if (frame == nullptr || screen == nullptr)
        return;
    screen->draw.drawSpriteShadow(x, y, ARMOUR_SHADOW_DEPTH, frame);
    Screen::screenGrid().markSpriteRect(SCREEN_SHADOW, x, y, frame);
}

void ArmourDraw::markFrame(const GunVehicleUnit& unit, int32_t index, int32_t x, int32_t y, uint8_t planes) {
    if (const SpriteFrame* frame = vehicleFrame(unit, index))
        Screen::screenGrid().markSpriteRect(planes, x, y, frame);
}

void ArmourDraw::pivot(const GunVehicleUnit& unit, int32_t body, int32_t& x, int32_t& y) {
    const UnitHotPoint& point = unit.gunVehicleDesc().headerPoint(0, body);
    x = point.x;
    y = point.y;
}

// Compares the picture last queued with the one due now and marks the blocks of both. The stored
// record and hull places are left unchanged; queueDraw replaces them. The drawn-items bit cleared
// here is set again only when queueDraw finds the vehicle visible.
void GunVehicleUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    UnitFrameState& frame = UnitFrame::state(*this);
    // The new record and places start as copies of the old ones, so anything the builders leave
    // alone compares as unchanged.
    UnitScreenRecord now = frame.record;
    HullPlaceRecord places[ARMOUR_HULL_PLACES];
    std::copy(std::begin(hullRecord), std::end(hullRecord), std::begin(places));
    buildRecord(*this, now, places);
    // Passenger marks are refreshed only for the local player's selected units. For others the
    // copy equals the stored marks and adds no difference.
    FlagSet96 marks = frame.passengerMarks;
    if (isSelected() && owner == Net::localPlayer)
        fillPassengerMarks(*this, marks);
    // Blinking and a change of owner affect the palette, so the comparison is bypassed and all
    // parts are marked. The old picture is marked for its former owner, the new one for the
    // present owner.
    if (highlight() != 0 || drawnOwner != owner) {
        markRecord(*this, frame.record, hullRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, drawnOwner);
        markRecord(*this, now, places, UNIT_CHANGE_ALL, PLANES_EFFECT, owner);
    } else {
        int32_t mask = recordChangeMask(frame.record, frame.passengerMarks, now, marks);
        const ArmourLook& look = armourLook(*this);
        if (!look.turret)
            mask &= ~UNIT_CHANGE_TURRET;
        // The figures are compared only where the vehicle stands still; a move redraws everything.
        if (!look.hullFigures)
            mask &= ~UNIT_CHANGE_FIGURES;
        else if (frame.record.x == now.x && frame.record.y == now.y &&
                 !HullPlaces::differ(*this, hullRecord, places))
            mask &= ~UNIT_CHANGE_FIGURES;
        // Both records get the same mask, so the blocks a part has left are restored along with
        // those it now covers.
        markRecord(*this, frame.record, hullRecord, mask, PLANES_RESTORE, drawnOwner);
        markRecord(*this, now, places, mask, PLANES_RESTORE, owner);
    }
    // Updated last: set any earlier, it would hide the change of owner and mark the old picture
    // for the wrong player.
    drawnOwner = owner;
}

void GunVehicleUnit::queueDraw() {
    UnitFrameState& frame = UnitFrame::state(*this);
    // Read before buildRecord overwrites the stored record, which from then on is what the next
    // invalidate compares against.
    const bool wasHidden = frame.record.hidden();
    buildRecord(*this, frame.record, hullRecord);
    if (isSelected() && owner == Net::localPlayer)
        fillPassengerMarks(*this, frame.passengerMarks);
    const UnitScreenRecord& record = frame.record;
    if (record.hidden())
        return;
    // While the record was hidden, markRecord left out the vehicle's frames, so a vehicle coming
    // into view has all its parts marked here.
    if (wasHidden)
        markRecord(*this, record, hullRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, owner);
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    // A flash's blocks are restored in this frame and again in the next.
    for (FlashLayer layer : {FlashLayer::HULL, FlashLayer::TURRET}) {
        MuzzleFlash flashes[ARMOUR_FLASHES_MAX];
        const int32_t count = armourFlashes(*this, record.flags, layer, flashes);
        for (int32_t i = 0; i < count; ++i)
            MapView::markEffectFrame(*flashes[i].file, flashes[i].frame, x + flashes[i].dx, y + flashes[i].dy,
                                     PLANES_EFFECT);
    }
    state |= UNIT_HAS_DRAWN_ITEMS;
    uint16_t layers = (state & UNIT_DEAD) != 0 ? UNIT_LAYERS_DEAD : UNIT_LAYERS_LIVING;
    if (isSelected())
        layers |= UNIT_LAYER_SELECT;
    // The last argument alternates every three steps of the highlight value: 0 to 2 give 0, 3 to 5
    // give 1, 6 to 8 give 0 again.
    FList::addUnitItem(layers, x, y, id, static_cast<uint16_t>((highlight() / 3) & 1u));
    if (!armourLook(*this).hullFigures)
        return;
    // Each occupied place gets its own item under the vehicle's id. Its last argument carries both
    // place and blinking: place 2 is queued as 2, or as 102 while highlighted. Place numbers must
    // therefore stay below 100.
    const int32_t count = HullPlaces::count(*this);
    for (int32_t k = 0; k < count; ++k) {
        const HullPlaceRecord& place = hullRecord[k];
        if (place.y != HULL_PLACE_NONE)
            FList::addUnitItem(ARMOUR_FIGURE_LAYERS, x + place.x, y + place.y, id,
                               static_cast<uint16_t>(k + (highlight() != 0 ? ARMOUR_FIGURE_BLINKING : 0)));
    }
}

void GunVehicleUnit::hideFromScreen() {
    for (HullPlaceRecord& place : hullRecord)
        place = HullPlaceRecord{};
    // The stored record and drawnOwner describe the picture last queued, so that area is restored
    // even if the vehicle has since moved or changed hands.
    const UnitFrameState& frame = UnitFrame::state(*this);
    markRecord(*this, frame.record, hullRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, drawnOwner);
}
