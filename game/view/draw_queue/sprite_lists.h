#pragma once
// SpriteLists: sixteen persistent, depth-sorted display lists of the static map sprites (land objects,
// mine markers, static animations), drawn by the terrain pass into the background picture. Lists 0 to
// 7 take new entries; before each terrain pass list k is merged into list k + 8, which is what is
// drawn. The entries move with the camera, leave when their sprite leaves the view, and come for newly
// uncovered strips.
//
// One fixed pool of entries, no allocation. Trust: `add` and `insert` check the list number and the
// sprite; the frames themselves were checked when their pack was loaded.
#include <cstdint>

struct DrawTable;
struct SpriteFrame;

// An entry's argument: the palette its sprite is drawn with, or this mark for a shadow, which is drawn
// without one.
inline const uint16_t* const SPRITE_SHADOW_PALETTE = reinterpret_cast<const uint16_t*>(uintptr_t{1});

// A map sprite queued in a sprite list: its place on the view (the depth orders it), the key of
// whoever owns it (so that the owner can take it back), its frame and its palette.
struct SpriteListEntry {
    int16_t screenX;
    int16_t screenY;
    int16_t depth;
    uint32_t ownerKey; // 0 once the entry is removed
    const SpriteFrame* sprite;
    const uint16_t* palette; // or SPRITE_SHADOW_PALETTE
};

constexpr int32_t SPRITE_LISTS = 16;
constexpr int32_t SPRITE_LISTS_NEW = 8; // lists 0..7 take new entries; k merges into k + 8
constexpr int32_t SPRITE_LIST_POOL_SIZE = 8192;
constexpr uint16_t SPRITE_LIST_END = 0xFFFF;
// The list searched for a house under the pointer (lists 7 and 15).
constexpr int32_t SPRITE_LIST_HOUSES = 7;
// The merged lists by drawer: 8..13 with their palettes, 14 as shadows, 15 with depth.
constexpr int32_t SPRITE_LIST_LOWER_LAST = 13;
constexpr int32_t SPRITE_LIST_SHADOWS = 14;
constexpr int32_t SPRITE_LIST_DEPTH_SORTED = 15;
// Entries whose depth leaves this range are dropped by a cull.
constexpr int32_t SPRITE_LIST_DEPTH_MIN = -63;
constexpr int32_t SPRITE_LIST_DEPTH_MAX = 959;
// The drawing mode of the shadow list's entries.
constexpr int32_t SPRITE_LIST_SHADOW_MODE = 1;
// How far the fill reaches past the visible world rectangle, in pixels: objects standing there still
// reach into it.
constexpr int32_t SPRITE_FILL_REACH_LEFT = 128;
constexpr int32_t SPRITE_FILL_REACH_UP = 64;
constexpr int32_t SPRITE_FILL_REACH_RIGHT = 128;
constexpr int32_t SPRITE_FILL_REACH_DOWN = 192;

namespace SpriteLists {
// Every list empty, the pool free.
void reset();
// The world rectangle (inclusive corners, map view pixels before the camera) whose sprites are being
// put into the lists: `add` keeps only sprites that meet it, and `fillVisibleRect` fills it.
void setVisibleRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Queues the entry in list 0..15 when its sprite meets the visible rectangle, and marks the screen's
// background plane over the sprite; its entry number, or -1 when it lies outside, is a duplicate, or
// the pool is exhausted (nothing marked then).
int32_t add(int32_t list, const SpriteListEntry& entry);
// Puts the entry into the list in sorted place; its entry number, or -1 for a list outside 0..15, an
// entry without sprite, an exhausted pool, or an entry equal to one already there in depth, y, x and
// sprite.
int32_t insert(int32_t list, const SpriteListEntry& entry);
// Removes every entry of the owner from the lists of the mask (bit i: lists i and i + 8), marking the
// background plane over each.
void removeOwner(uint32_t ownerKey, uint32_t listMask);

// Moves every entry by (dx, dy); its depth moves with y.
void shift(int32_t dx, int32_t dy);
// Drops every entry whose sprite lies wholly off a view of that size or whose depth leaves -63..959.
void cull(int32_t viewWidth, int32_t viewHeight);
// Merges list k into list k + 8 for k = 0..7; an incoming duplicate is dropped.
void mergeAll();
// Draws lists 8 to 13 into the background picture.
void drawLower(const DrawTable& draw);
// Draws the shadow list 14 and list 15 into the background picture.
void drawUpper(const DrawTable& draw);
// Every land object and known mine of the cells around the visible rectangle puts its sprites.
void fillVisibleRect();

// Walks, for the house pick and tests: the first entry of a list, the entry after one (both
// SPRITE_LIST_END at the end), an entry, and the free entries.
uint16_t head(int32_t list);
uint16_t next(uint16_t index);
const SpriteListEntry& entry(uint16_t index);
int32_t freeCount();
} // namespace SpriteLists
