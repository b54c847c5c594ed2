#pragma once
// The towed guns' drawing, shared between its sources: the frames of the gun packs, the gun and
// crew palettes, the record's flag bits, the muzzle flash and the crew figures.
//
// Trust: every frame index, palette number, animation and crew place is checked here before use; a
// frame beyond the pack or absent draws and marks nothing, a palette beyond the colour block is
// palette 0.
#include "game/kinds/guns/gun_unit.h"

#include <cstdint>

struct AniFile;
class SoldierDesc;
struct SpriteFrame;

// Record flags of a gun.
constexpr uint16_t GUN_FLAGS_CARRIAGE_MASK = 0x001F;
constexpr uint16_t GUN_FLAGS_MOVING = 1u << 5;
constexpr int32_t GUN_FLAGS_BARREL_SHIFT = 8;
constexpr uint16_t GUN_FLAGS_SECOND_SET = 1u << 13;
constexpr uint16_t GUN_FLAGS_RAISED = 1u << 14;
constexpr uint16_t GUN_FLAGS_HIGHLIGHT = 1u << 15;
constexpr uint16_t GUN_FLAGS_BODY_BITS = 0x003F;   // carriage direction and moving
constexpr uint16_t GUN_FLAGS_BARREL_BITS = 0x7F00; // barrel direction, second set, raised

// Packing of the record's bars word.
constexpr int32_t GUN_BARS_SKILL_SHIFT = 8;
constexpr int32_t GUN_BARS_AMMO1_SHIFT = 16;
constexpr int32_t GUN_BARS_AMMO2_SHIFT = 22;
constexpr int32_t GUN_BARS_GROUP_SHIFT = 28;
constexpr uint32_t GUN_BARS_AMMO_MASK = 0x3F; // 63: no bar
constexpr uint32_t GUN_BARS_GROUP_MASK = 0xF;

// Crew frame code: bits 0-2 facing, 3-7 frame, 8-15 animation.
constexpr uint16_t GUN_CODE_FACING_MASK = 0x7;
constexpr int32_t GUN_CODE_FRAME_SHIFT = 3;
constexpr uint16_t GUN_CODE_FRAME_MASK = 0x1F;
constexpr int32_t GUN_CODE_ANIMATION_SHIFT = 8;
constexpr int8_t GUN_CREW_ENTRY_NONE = -127; // dy of an empty place or a towed gun

// The crew health column: 2 pixels wide, 15 rows high, 8 pixels left of the figure.
constexpr int32_t GUN_CREW_BAR_ROWS = 15;
constexpr int32_t GUN_CREW_BAR_WIDTH = 2;
constexpr int32_t GUN_CREW_BAR_LEFT = 8;

// The rows of a crew member's health column: hit points x 15 / "health", clamped to 0..15;
// UNIT_BAR_NONE (no column) for a description without "health".
uint8_t crewBarRows(int32_t health, int32_t maximum);
// The frame code of a crew figure facing `facing` in animation `animation` at firing phase 0..255.
uint16_t crewFrameCode(const SoldierDesc* art, int32_t facing, int32_t animation, int32_t phase);
// The figure frame a crew frame code names; null without the description or for an absent frame.
const SpriteFrame* crewCodeFrame(const SoldierDesc* art, uint16_t code);
// Draws a crew health column with its top-left at camera-relative (left, top): the empty rows on top,
// `bar` rows in user palette entry `colour` below them, and marks it drawn.
void drawCrewHealthColumn(int32_t left, int32_t top, int32_t bar, int32_t colour);

// Change mask bits of a gun.
constexpr int32_t GUN_CHANGE_BARS = 0x01;
constexpr int32_t GUN_CHANGE_CREW_BAR = 0x02;    // << crew place
constexpr int32_t GUN_CHANGE_CREW_FIGURE = 0x08; // << crew place
constexpr int32_t GUN_CHANGE_CARRIAGE = 0x20;
constexpr int32_t GUN_CHANGE_BARREL = 0x40;

// Draw items: the gun's own item has extra 8 + blink, crew figure i has 2i + blink.
constexpr uint16_t GUN_ITEM_LAYERS = 0x07; // carriage, shadows, base and barrel
constexpr uint16_t GUN_CREW_ITEM_LAYERS = 0x04;
constexpr uint16_t GUN_ITEM_EXTRA = 8;

// The frame numbers of a record: -1 for a part the kind does not have.
struct GunFrames {
    int32_t base = -1;
    int32_t limber = -1; // the anti-aircraft gun's limber while moving
    int32_t carriage = -1;
    int32_t carriageShadow = -1;
    int32_t barrel = -1;
    int32_t barrelShadow = -1;
};

namespace GunDraw {
bool isSzenit(const GunUnit& gun);
// The frames of the gun's pack a record with these flags shows.
GunFrames frames(const GunUnit& gun, uint16_t flags);
// Frame `index` of the gun's pack; null beyond the pack or for an absent frame.
const SpriteFrame* gunFrame(const GunUnit& gun, int32_t index);
// Gun palette blink + 2 x the owner's colour slot; null without a colour block.
const uint16_t* gunPalette(const GunUnit& gun, int32_t blink);
// The record flags of the gun as it is now (without the highlight).
uint16_t kindFlags(const GunUnit& gun);
// The muzzle point of the set a record with these flags shows, for its barrel direction.
void muzzlePoint(const GunUnit& gun, uint16_t flags, int32_t& dx, int32_t& dy);
// The muzzle flash showing now: its animation file and frame; false while none shows.
bool flashFrame(const GunUnit& gun, uint16_t flags, const AniFile*& file, int32_t& frame);
// The crew soldier description ("art"); null when the gun has none or it is no soldier.
const SoldierDesc* crewDesc(const GunUnit& gun);
// The figure frame of a crew entry; null for an empty place or an absent frame.
const SpriteFrame* crewFrame(const GunUnit& gun, const GunCrewScreenEntry& entry);
} // namespace GunDraw

// Builds the record the gun would queue now.
void buildGunRecord(GunUnit& gun, GunScreenRecord& record);
// Marks the parts of a gun record that the mask names in the screen grid's planes.
void markGunRecord(const GunUnit& gun, const GunScreenRecord& record, int32_t mask, uint8_t planes,
                   uint32_t owner);
// The change mask between the last drawn record and the new one (both not highlighted-changed
// full redraws).
int32_t gunChangeMask(const GunScreenRecord& old, const GunScreenRecord& now);
// Restores everything the stored record covers and hides it: the gun leaves the map.
void hideGunFromScreen(GunUnit& gun);
