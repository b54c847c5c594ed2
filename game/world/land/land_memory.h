#pragma once
// The memory of destroyed land, shared by the craters ("vor"), the pontoons ("ponton") and the fences
// ("zabor"): what is gone stays on the map for the sides that saw it standing and have not looked
// again. When such an object is destroyed, and again whenever its cell's visibility changes, its sides
// byte keeps only the sides that had it and do not see the cell now; once none of them is a human side
// the object goes, and when the local side drops out its sprites leave the view. Intact craters and
// pontoons gather every side that sees their cell and show once the local side first sees them.
//
// Also the drawing that these types share: where an object's sprites go in the view, by its pixel.
#include "game/world/land/land_object_list.h"

#include <cstdint>

struct SpriteFrame;

// The sprite list that shadows go to, and the one of standing objects.
constexpr int32_t LAND_SHADOW_LIST = 6;
constexpr int32_t LAND_STANDING_LIST = 7;
// Sprite lists are 0..15.
constexpr int32_t LAND_SPRITE_LISTS = 16;
// The sides that see a cell now: the low nibble of its visibility byte.
constexpr uint8_t LAND_SIDES_NOW = 0x0F;

// The removal mask bit of a sprite list (bit i stands for lists i and i + 8).
uint32_t landListBit(int32_t list);
// The sides that see cell (x, y) now.
uint8_t landCellSidesNow(int32_t x, int32_t y);
// True when the local side sees cell (x, y) now.
bool localSideSeesGround(int32_t x, int32_t y);
// True when the local side is in the object's sides byte.
bool localSideHas(const LandObject& object);

// The map pixel of an object of cell (x, y).
int32_t landObjectPixelX(int32_t x, const LandObject& object);
int32_t landObjectPixelY(int32_t y, const LandObject& object);

// Queues a sprite of the object at map pixel (px, py) into the list, its depth moved by depthShift;
// nothing for a null sprite. A null palette is the shadow's.
void queueGroundSprite(int32_t list, const LandObject& object, int32_t px, int32_t py, int32_t depthShift,
                       const SpriteFrame* sprite, const uint16_t* palette);
// Takes the object's sprites out of the lists of the mask.
void removeGroundSprites(const LandObject& object, uint32_t listMask);

// The destroyed object of cell (x, y) forgets the sides that see its cell now (the low nibble of
// `visibility`, the cell's visibility byte; its sprites leave the lists of the mask when the local side
// is one of them) and leaves the map when no human side is left in its sides byte. True when the
// object was removed: the caller must not touch it again.
bool forgetDestroyedLand(int32_t x, int32_t y, LandObject& object, uint8_t visibility, uint32_t listMask);
// True when an object of the land type stands anywhere on the map.
bool anyLandObjectOfType(uint8_t type);
// Loads the record pack `name` whose record t is a sprite frame: sprites[t] for t below `count` (null
// for an empty record, one past the pack's records or a frame of an encoding no drawer reads; records
// past `count` are ignored). `pack` keeps the loaded block, for KZ_mem_free. A pack that is not there
// loads nothing and succeeds, unless `needed`; a damaged pack or frame fails (reported), nothing kept.
[[nodiscard]] bool loadSpriteRecordPack(const char* name, int32_t count, bool needed, uint8_t**& pack,
                                        const SpriteFrame** sprites);

// The intact object gathers the sides that see its cell now (visibility: the cell's new byte); true
// when the local side sees it for the first time, so that the caller draws it.
bool gatherSeeingSides(LandObject& object, uint8_t visibility);
