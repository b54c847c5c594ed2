// The towed guns in the unit drawing frame: their record (carriage, barrel and the two crew places),
// which blocks each change marks, the items they queue, and the muzzle point their shots start from.
#include "game/kinds/guns/gun_draw.h"

#include "engine/palette/palette.h"
#include "game/kinds/armour/armour_draw.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

// One palette is 256 entries of 16 bits, which is why gunPalette steps through the colour block in
// bytes but returns a uint16_t pointer.
constexpr int32_t PALETTE_BYTES = 512;
// Each colour slot owns two neighbouring palettes, selected by the blink bit, so slot 3 has
// palettes 6 and 7.
constexpr int32_t GUN_PALETTES = static_cast<int32_t>(PLAYER_COLOUR_VARIANTS_MAX) * 2;
constexpr int32_t COLOURED_OWNERS = 12; // players 0..11 have colour slots
constexpr int32_t BLOCK = 32;           // frames per group of the packs
constexpr uint8_t PLANES_RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;
// Adds the one-frame plane to the restore planes, for blocks that must be refreshed once more in
// the following frame.
constexpr uint8_t PLANES_EFFECT = SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT;
// A crew member's phase is one byte, so a whole animation cycle spans 256 steps whatever its
// number of frames.
constexpr int32_t PHASE_STEPS = 256;
// The second barrel set shows while the flash countdown is above this: 9 ticks after a shot.
constexpr uint8_t GUN_RECOIL_AFTER = GUN_FLASH_TICKS - 9;

// Frame groups of the 352-frame pack.
constexpr int32_t GUN_BASE = 0;
constexpr int32_t GUN_CARRIAGE = 32;        // + 32 while moving
constexpr int32_t GUN_CARRIAGE_SHADOW = 96; // + 32 while moving
constexpr int32_t GUN_BARREL = 160;         // + 32 for the second set
constexpr int32_t GUN_BARREL_SHADOW = 224;  // + 32 for the second set
// Frame groups of the anti-aircraft gun's 448-frame pack.
constexpr int32_t SZENIT_LIMBER = 0;
constexpr int32_t SZENIT_CARRIAGE = 32;
constexpr int32_t SZENIT_SHADOW_MOVING = 64;
constexpr int32_t SZENIT_SHADOW_STANDING = 96;
constexpr int32_t SZENIT_BARREL = 128;        // + 32 x set
constexpr int32_t SZENIT_BARREL_SHADOW = 256; // + 32 x set
constexpr int32_t SZENIT_MUZZLE_SETS = SZENIT_EXTRA_TABLES;

bool hidden(const GunScreenRecord& record) {
    return record.y == UNIT_RECORD_HIDDEN;
}

int32_t carriageOf(uint16_t flags) {
    return flags & GUN_FLAGS_CARRIAGE_MASK;
}
// The shift binds tighter than the mask, so the barrel direction is moved down first and the flag
// bits above it are then cut off.
int32_t barrelOf(uint16_t flags) {
    return flags >> GUN_FLAGS_BARREL_SHIFT & UNIT_FLAGS_DIRECTION_MASK;
}
bool movingOf(uint16_t flags) {
    return (flags & GUN_FLAGS_MOVING) != 0;
}
bool secondSetOf(uint16_t flags) {
    return (flags & GUN_FLAGS_SECOND_SET) != 0;
}
bool raisedOf(uint16_t flags) {
    return (flags & GUN_FLAGS_RAISED) != 0;
}

// The anti-aircraft gun's barrel set: raised + 2 x recoil.
int32_t szenitBarrelSet(uint16_t flags) {
    return (raisedOf(flags) ? 1 : 0) + 2 * (secondSetOf(flags) ? 1 : 0);
}

int32_t codeFacing(uint16_t code) {
    return code & GUN_CODE_FACING_MASK;
}
int32_t codeFrame(uint16_t code) {
    return code >> GUN_CODE_FRAME_SHIFT & GUN_CODE_FRAME_MASK;
}
int32_t codeAnimation(uint16_t code) {
    return code >> GUN_CODE_ANIMATION_SHIFT;
}

int32_t ammoBarCount(const UnitDesc& desc) {
    return (desc.ammo1 != 0 ? 1 : 0) + (desc.ammo2 != 0 ? 1 : 0);
}

// The second weapon of an anti-tank gun is selected (the anti-aircraft gun's sets are its own).
bool secondWeaponSelected(const GunUnit& gun) {
    // The anti-aircraft gun must be ruled out first, because kindFlags turns a true result into
    // the second barrel set, which for that gun means recoil.
    if (GunDraw::isSzenit(gun))
        return false;
    const auto* atg = dynamic_cast<const AtgUnit*>(&gun);
    return atg != nullptr && atg->selectedWeapon == GUN_WEAPON_SECOND;
}

uint8_t elevationOf(const GunUnit& gun) {
    const auto* szenit = dynamic_cast<const SzenitUnit*>(&gun);
    return szenit != nullptr ? szenit->elevation : 0;
}

// The weapon whose flash shows: the selected second weapon's, the anti-aircraft shot while the
// barrel is raised, else the main weapon's.
const Desc* flashAnimation(const GunUnit& gun, uint16_t flags) {
    const GunDesc& desc = gun.gunDesc();
    if (GunDraw::isSzenit(gun) && raisedOf(flags)) {
        const auto* szenit = dynamic_cast<const SzenitDesc*>(&desc);
        return szenit != nullptr ? szenit->szenitWeapon2.animation : nullptr;
    }
    if (secondWeaponSelected(gun)) {
        const auto* atg = dynamic_cast<const AtgDesc*>(&desc);
        return atg != nullptr ? atg->weapon2.animation : nullptr;
    }
    return desc.weapon.animation;
}

// Packs the five bar values into one word so that gunChangeMask can compare them at once. The
// ammunition values saturate at their field's maximum, since a larger one would spill into the
// neighbouring field. The morale bar is not packed and has to be copied and compared separately.
uint32_t packBars(const UnitScreenRecord& bars) {
    const auto six = [](uint8_t value) {
        return static_cast<uint32_t>(std::min<uint32_t>(value, GUN_BARS_AMMO_MASK));
    };
    return static_cast<uint32_t>(bars.healthBar) |
           static_cast<uint32_t>(bars.skillBar) << GUN_BARS_SKILL_SHIFT |
           six(bars.ammo1Bar) << GUN_BARS_AMMO1_SHIFT | six(bars.ammo2Bar) << GUN_BARS_AMMO2_SHIFT |
           (bars.group & GUN_BARS_GROUP_MASK) << GUN_BARS_GROUP_SHIFT;
}

// Reverses packBars and also restores the separate morale bar, so buildGunRecord can hand the
// previous values to the shared bar rule.
void unpackBars(const GunScreenRecord& record, UnitScreenRecord& bars) {
    bars.healthBar = static_cast<uint8_t>(record.bars & 0xFF);
    bars.skillBar = static_cast<uint8_t>(record.bars >> GUN_BARS_SKILL_SHIFT & 0xFF);
    bars.ammo1Bar = static_cast<uint8_t>(record.bars >> GUN_BARS_AMMO1_SHIFT & GUN_BARS_AMMO_MASK);
    bars.ammo2Bar = static_cast<uint8_t>(record.bars >> GUN_BARS_AMMO2_SHIFT & GUN_BARS_AMMO_MASK);
    bars.group = static_cast<uint8_t>(record.bars >> GUN_BARS_GROUP_SHIFT & GUN_BARS_GROUP_MASK);
    bars.moraleBar = record.moraleBar;
}

// The crew entry of place i; crew are drawn only while the gun stands on its own.
GunCrewScreenEntry crewEntry(GunUnit& gun, int32_t i) {
    // A towed gun or an unmanned place returns this entry as constructed. Drawing code recognises
    // an absent figure by dy being GUN_CREW_ENTRY_NONE, not by its frame code.
    GunCrewScreenEntry entry;
    const GunCrewRecord& member = gun.crew[i];
    if (gun.isTowed() || member.marker == GUN_CREW_NONE)
        return entry;
    const GunCrewPlace place = gun.crewPlace(i);
    // Turns the place's map offset into the slanted screen view: x is the difference and y half
    // the sum. An offset of (10, 4) lands at (6, 7). The results are stored as signed bytes, so a
    // place must stay within that range of the gun.
    entry.dx = static_cast<int8_t>(place.dx - place.dy);
    entry.dy = static_cast<int8_t>((place.dx + place.dy) >> 1);
    const int32_t facing = place.facing & GUN_CODE_FACING_MASK;
    entry.frameCode = crewFrameCode(GunDraw::crewDesc(gun), facing, member.marker, member.secondByte);
    // The bar is filled in only for a selected gun, so selecting or deselecting it changes
    // healthBar, and gunChangeMask then has the bar's blocks redrawn.
    if (gun.isSelected() && member.desc != nullptr)
        entry.healthBar = crewBarRows(member.health, member.desc->health);
    return entry;
}

void markFrame(const GunUnit& gun, int32_t index, int32_t x, int32_t y, uint8_t planes) {
    if (const SpriteFrame* frame = GunDraw::gunFrame(gun, index))
        Screen::screenGrid().markSpriteRect(planes, x, y, frame);
}

} // namespace

bool GunDraw::isSzenit(const GunUnit& gun) {
    return gun.desc != nullptr && gun.desc->hasFlag(UDF_SZENIT);
}

// Maps the packed flags to sprite indices, adding a direction to the start of a 32-frame group.
// For an ordinary gun moving with carriage direction 5, barrel direction 12 and the second set,
// the carriage is 32 + 32 + 5 = 69 and the barrel 160 + 32 + 12 = 204. Parts a kind lacks keep the
// defaults of GunFrames.
GunFrames GunDraw::frames(const GunUnit& gun, uint16_t flags) {
    GunFrames f;
    const int32_t carriage = carriageOf(flags);
    const int32_t barrel = barrelOf(flags);
    const bool moving = movingOf(flags);
    if (isSzenit(gun)) {
        const int32_t set = szenitBarrelSet(flags);
        if (moving)
            f.limber = SZENIT_LIMBER + carriage;
        f.carriage = SZENIT_CARRIAGE + carriage;
        f.carriageShadow = (moving ? SZENIT_SHADOW_MOVING : SZENIT_SHADOW_STANDING) + carriage;
        // Barrel groups follow the set number: raised and recoiling is set 3, so direction 5 gives
        // 128 + 96 + 5 = 229, and its shadow 256 + 96 + 5 = 357.
        f.barrel = SZENIT_BARREL + BLOCK * set + barrel;
        f.barrelShadow = SZENIT_BARREL_SHADOW + BLOCK * set + barrel;
        return f;
    }
    const int32_t second = secondSetOf(flags) ? BLOCK : 0;
    f.base = GUN_BASE + carriage;
    f.carriage = GUN_CARRIAGE + (moving ? BLOCK : 0) + carriage;
    f.carriageShadow = GUN_CARRIAGE_SHADOW + (moving ? BLOCK : 0) + carriage;
    f.barrel = GUN_BARREL + second + barrel;
    f.barrelShadow = GUN_BARREL_SHADOW + second + barrel;
    return f;
}

// Returns null for a missing pack or an index outside it, which lets markFrame pass indices on
// unchecked.
const SpriteFrame* GunDraw::gunFrame(const GunUnit& gun, int32_t index) {
    const UnitGraphics& graphics = gun.gunDesc().graphics;
    if (graphics.sprites == nullptr || index < 0 || index >= graphics.spriteCount)
        return nullptr;
    return graphics.sprites[index];
}

const uint16_t* GunDraw::gunPalette(const GunUnit& gun, int32_t blink) {
    const uint8_t* block = gun.gunDesc().graphics.colourBlock;
    if (block == nullptr)
        return nullptr;
    // Owners from 12 up have no entry in playerColourSlot and must not index it, so they take slot
    // 0.
    const int64_t slot = gun.owner < COLOURED_OWNERS ? playerColourSlot[gun.owner] : 0;
    // Slot 3 with blink 1 gives palette 7, at byte 3584 of the block. A result past the last
    // palette falls back to palette 0, which also drops the blink.
    int64_t palette = (blink & 1) + 2 * slot;
    if (palette >= GUN_PALETTES)
        palette = 0;
    return reinterpret_cast<const uint16_t*>(block + palette * PALETTE_BYTES);
}

// Derives the flags from the gun's present state, without reading the screen record. Both
// directions are masked before packing so that neither can run into the bits beside it. The
// highlight bit is left for buildGunRecord to add.
uint16_t GunDraw::kindFlags(const GunUnit& gun) {
    auto flags = static_cast<uint16_t>((gun.body & UNIT_FLAGS_DIRECTION_MASK) |
                                       (gun.barrelDir & UNIT_FLAGS_DIRECTION_MASK) << GUN_FLAGS_BARREL_SHIFT);
    if (gun.deployCounter > 1)
        flags |= GUN_FLAGS_MOVING;
    // The second set has two meanings: recoil shortly after a shot, or an anti-tank gun's second
    // weapon being selected, which holds it for as long as the selection lasts.
    if (gun.flashCountdown > GUN_RECOIL_AFTER || secondWeaponSelected(gun))
        flags |= GUN_FLAGS_SECOND_SET;
    if (elevationOf(gun) > 0)
        flags |= GUN_FLAGS_RAISED;
    return flags;
}

void GunDraw::muzzlePoint(const GunUnit& gun, uint16_t flags, int32_t& dx, int32_t& dy) {
    const GunDesc& desc = gun.gunDesc();
    const int32_t barrel = barrelOf(flags);
    const UnitHotPoint* point = nullptr;
    if (isSzenit(gun)) {
        const auto* szenit = dynamic_cast<const SzenitDesc*>(&desc);
        // The muzzle tables number the raised bit the opposite way from szenitBarrelSet: raised
        // without recoil is table 0 here but barrel set 1 there. A set beyond the tables leaves
        // the point null, and the offset becomes (0, 0).
        const int32_t set = (raisedOf(flags) ? 0 : 1) + 2 * (secondSetOf(flags) ? 1 : 0);
        if (szenit != nullptr && set < SZENIT_MUZZLE_SETS)
            point = &szenit->extraPoints[set][barrel];
    } else {
        point = &desc.points[secondSetOf(flags) ? 2 : 1][barrel];
    }
    dx = point != nullptr ? point->x : 0;
    dy = point != nullptr ? point->y : 0;
}

bool GunDraw::flashFrame(const GunUnit& gun, uint16_t flags, const AniFile*& file, int32_t& frame) {
    // The leading :: is needed because the member of the same name hides the free function.
    return ::flashFrame(flashAnimation(gun, flags), gun.flashCountdown, barrelOf(flags), file, frame);
}

const SoldierDesc* GunDraw::crewDesc(const GunUnit& gun) {
    return SoldierDraw::soldierDescOf(gun.gunDesc().crewSoldier);
}

const SpriteFrame* GunDraw::crewFrame(const GunUnit& gun, const GunCrewScreenEntry& entry) {
    if (entry.dy == GUN_CREW_ENTRY_NONE)
        return nullptr;
    return crewCodeFrame(crewDesc(gun), entry.frameCode);
}

// Scales health to bar rows, rounding down and clamping to the bar's height; the product is 64-bit
// so it cannot overflow. A maximum of zero or less yields UNIT_BAR_NONE, which markGunRecord takes
// as no bar to mark.
uint8_t crewBarRows(int32_t health, int32_t maximum) {
    if (maximum <= 0)
        return UNIT_BAR_NONE;
    const int64_t rows = int64_t{health} * GUN_CREW_BAR_ROWS / maximum;
    return static_cast<uint8_t>(std::clamp<int64_t>(rows, 0, GUN_CREW_BAR_ROWS));
}

uint16_t crewFrameCode(const SoldierDesc* art, int32_t facing, int32_t animation, int32_t phase) {
    int32_t frame = 0;
    if (art != nullptr)
        frame = SoldierDraw::frameCount(*art, animation, facing) * phase / PHASE_STEPS;
    return static_cast<uint16_t>((facing & GUN_CODE_FACING_MASK) |
                                 (frame & GUN_CODE_FRAME_MASK) << GUN_CODE_FRAME_SHIFT |
                                 (animation & 0xFF) << GUN_CODE_ANIMATION_SHIFT);
}

const SpriteFrame* crewCodeFrame(const SoldierDesc* art, uint16_t code) {
    if (art == nullptr)
        return nullptr;
    return SoldierDraw::frame(*art, codeAnimation(code), codeFacing(code), codeFrame(code));
}

void buildGunRecord(GunUnit& gun, GunScreenRecord& record) {
    // The frame's position, highlight and bar rules work on its own record; the bytes the bar rule
    // leaves alone keep their old values.
    UnitScreenRecord frame;
    unpackBars(record, frame);
    buildScreenRecord(gun, frame, 0);
    record.x = frame.x;
    // A dead gun is hidden through its y. This must be set before the highlight test below, which
    // asks whether the new record is hidden.
    record.y = (gun.state & UNIT_DEAD) != 0 ? UNIT_RECORD_HIDDEN : frame.y;
    record.bars = packBars(frame);
    record.moraleBar = frame.moraleBar;
    uint16_t flags = GunDraw::kindFlags(gun);
    if ((frame.flags & UNIT_FLAGS_HIGHLIGHT) != 0 && !hidden(record))
        flags |= GUN_FLAGS_HIGHLIGHT;
    record.flags = flags;
    for (int32_t i = 0; i < GUN_CREW; ++i)
        record.crew[i] = crewEntry(gun, i);
}

// Marks the screen blocks covered by the parts named in the mask. Callers run it on the old record
// to clear what was drawn and on the new one to show what replaces it. The owner is ignored
// because colour does not alter a sprite's extent.
void markGunRecord(const GunUnit& gun, const GunScreenRecord& record, int32_t mask, uint8_t planes,
                   uint32_t) {
    BlockGrid& grid = Screen::screenGrid();
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    const auto healthBar = static_cast<uint8_t>(record.bars & 0xFF);
    // The health value decides for the whole status group: when it is UNIT_BAR_NONE, neither the
    // ammunition bars nor the group digit are marked.
    if ((mask & GUN_CHANGE_BARS) != 0 && healthBar != UNIT_BAR_NONE) {
        FrameRect bars;
        FrameRect digit;
        const auto group = static_cast<int32_t>(record.bars >> GUN_BARS_GROUP_SHIFT & GUN_BARS_GROUP_MASK);
        statusBarRects(x, y, unitSelector(*gun.desc), ammoBarCount(*gun.desc), group, bars, digit);
        for (const FrameRect& rect : {bars, digit})
            if (!rect.empty())
                grid.markRect(planes, rect.left, rect.top, rect.right, rect.bottom);
    }
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        const GunCrewScreenEntry& entry = record.crew[i];
        const int32_t cx = x + entry.dx;
        const int32_t cy = y + entry.dy;
        // Each crew place has its own bit, the base bit shifted by its index. The bar occupies the
        // rows just above the figure's point, and the -1 terms are there because the rectangle's
        // right and bottom edges are inclusive.
        if ((mask & GUN_CHANGE_CREW_BAR << i) != 0 && entry.healthBar != UNIT_BAR_NONE)
            grid.markRect(planes, cx - GUN_CREW_BAR_LEFT, cy - GUN_CREW_BAR_ROWS,
                          cx - GUN_CREW_BAR_LEFT + GUN_CREW_BAR_WIDTH - 1, cy - 1);
        if ((mask & GUN_CHANGE_CREW_FIGURE << i) != 0)
            if (const SpriteFrame* figure = GunDraw::crewFrame(gun, entry))
                grid.markSpriteRect(planes, cx, cy, figure);
    }
    // Only the gun's own sprites are skipped for a hidden record; bars and crew have been dealt
    // with above.
    if (hidden(record))
        return;
    const GunFrames frames = GunDraw::frames(gun, record.flags);
    if ((mask & GUN_CHANGE_CARRIAGE) != 0)
        for (int32_t index : {frames.carriageShadow, frames.carriage, frames.limber, frames.base})
            markFrame(gun, index, x, y, planes);
    if ((mask & GUN_CHANGE_BARREL) != 0)
        for (int32_t index : {frames.barrelShadow, frames.barrel})
            markFrame(gun, index, x, y, planes);
}

// Starts with every part marked as changed and clears a bit only once its data is proven equal, so
// an overlooked difference costs extra redrawing, not stale pixels. A moved gun keeps the full
// mask, because all its parts are placed relative to it.
int32_t gunChangeMask(const GunScreenRecord& old, const GunScreenRecord& now) {
    int32_t mask = UNIT_CHANGE_ALL;
    if (old.x != now.x || old.y != now.y)
        return mask;
    if (old.bars == now.bars && old.moraleBar == now.moraleBar)
        mask &= ~GUN_CHANGE_BARS;
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        const GunCrewScreenEntry& a = old.crew[i];
        const GunCrewScreenEntry& b = now.crew[i];
        // A figure that shifted keeps both its bits, since its bar moves with it.
        if (a.dx != b.dx || a.dy != b.dy)
            continue;
        if (a.healthBar == b.healthBar)
            mask &= ~(GUN_CHANGE_CREW_BAR << i);
        if (a.frameCode == b.frameCode)
            mask &= ~(GUN_CHANGE_CREW_FIGURE << i);
    }
    // A highlight change recolours carriage and barrel alike, so both stay marked even when their
    // directions and sets are equal.
    if ((old.flags & GUN_FLAGS_HIGHLIGHT) == (now.flags & GUN_FLAGS_HIGHLIGHT)) {
        if ((old.flags & GUN_FLAGS_BODY_BITS) == (now.flags & GUN_FLAGS_BODY_BITS))
            mask &= ~GUN_CHANGE_CARRIAGE;
        if ((old.flags & GUN_FLAGS_BARREL_BITS) == (now.flags & GUN_FLAGS_BARREL_BITS))
            mask &= ~GUN_CHANGE_BARREL;
    }
    return mask;
}

// Uses freshly derived flags instead of screenRecord, so the shot's starting offset does not
// depend on when this gun was last drawn.
void GunUnit::riderOffset(int32_t, int32_t& dx, int32_t& dy) {
    GunDraw::muzzlePoint(*this, GunDraw::kindFlags(*this), dx, dy);
}

void GunUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    // Works on a copy because buildGunRecord reads the old bar values from the record it fills,
    // and because the old record is still needed for marking. The member itself is replaced later,
    // in queueDraw.
    GunScreenRecord now = screenRecord;
    buildGunRecord(*this, now);
    // While highlighted, or after a change of owner, the colours differ even where the records
    // match, so comparing them would miss it. Everything is marked, and the new place also gets
    // the one-frame plane.
    if (highlight() != 0 || drawnOwner != owner) {
        markGunRecord(*this, screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, drawnOwner);
        markGunRecord(*this, now, UNIT_CHANGE_ALL, PLANES_EFFECT, owner);
    } else {
        const int32_t mask = gunChangeMask(screenRecord, now);
        // The same mask goes to both records: the first call covers where the changed parts were,
        // the second where they are now.
        markGunRecord(*this, screenRecord, mask, PLANES_RESTORE, drawnOwner);
        markGunRecord(*this, now, mask, PLANES_RESTORE, owner);
    }
    drawnOwner = owner;
}

void GunUnit::queueDraw() {
    // Must be read before the rebuild, which overwrites the record in place.
    const bool wasHidden = hidden(screenRecord);
    buildGunRecord(*this, screenRecord);
    const GunScreenRecord& record = screenRecord;
    if (hidden(record))
        return;
    // A gun coming into view is marked whole, as its previous record was hidden and held no gun
    // sprites to compare with.
    if (wasHidden)
        markGunRecord(*this, record, UNIT_CHANGE_ALL, PLANES_RESTORE, owner);
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    // A flash's blocks are restored in this frame and again in the next.
    const AniFile* flash = nullptr;
    int32_t flashIndex = 0;
    if (flashCountdown > 0 && GunDraw::flashFrame(*this, record.flags, flash, flashIndex)) {
        int32_t mx = 0;
        int32_t my = 0;
        GunDraw::muzzlePoint(*this, record.flags, mx, my);
        MapView::markEffectFrame(*flash, flashIndex, x + mx, y + my, PLANES_EFFECT);
    }
    state |= UNIT_HAS_DRAWN_ITEMS;
    // The blink bit flips every three counts of the highlight: 0 to 2 give 0, 3 to 5 give 1, 6 to
    // 8 give 0 again.
    const auto blink = static_cast<uint16_t>((highlight() / 3) & 1u);
    uint16_t layers = GUN_ITEM_LAYERS;
    if (isSelected())
        layers |= UNIT_LAYER_SELECT;
    FList::addUnitItem(layers, x, y, id, static_cast<uint16_t>(GUN_ITEM_EXTRA + blink));
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        const GunCrewScreenEntry& entry = record.crew[i];
        // The extra value carries the crew place above the blink bit, so place 1 while blinking is
        // 3.
        if (entry.dy != GUN_CREW_ENTRY_NONE)
            FList::addUnitItem(GUN_CREW_ITEM_LAYERS, x + entry.dx, y + entry.dy, id,
                               static_cast<uint16_t>(2 * i + blink));
    }
}

void hideGunFromScreen(GunUnit& gun) {
    // The marking has to come before the reset, which discards the position and frames needed to
    // find the blocks. It uses the owner last drawn, matching the old record.
    markGunRecord(gun, gun.screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, gun.drawnOwner);
    gun.screenRecord = GunScreenRecord{};
}
