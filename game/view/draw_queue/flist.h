#pragma once
// FList: the per-frame draw queue of the moving things of the battlefield view. Every frame the units,
// huge units, animations and the game mode put items into it, bucketed by screen row; seven layer
// passes then walk the rows from the top of the screen down, so that lower things cover higher ones
// and every layer is complete before the next begins. Unit items outlive their frame on the drawn
// list, so that the next frame can ask their units to mark what they covered.
//
// Nodes come from one block allocated by `init`; nothing is allocated per frame. Trust: `add` checks
// the row and the kind of every item it takes; behind it the queue keeps each node on exactly one list
// (free, a bucket or the drawn list).
#include <cstdint>

// The caller's item and the queued node alike; the link is ignored in the caller's item.
struct FListItem {
    FListItem* next = nullptr;
    uint16_t flags = 0; // bits 0..11: layers still to draw (bit k = layer k); plus one FLIST_*_ITEM kind
    int16_t x = 0;      // screen x, camera-relative
    int16_t y = 0;      // screen y, camera-relative
    int16_t row = 0;    // the sorting row: screen y of the item's foot
    uint16_t id = 0;    // unit id (unit items), animation instance index (animation items)
    uint16_t extra = 0; // the owner's own (units: the blink phase and more)
};

// Layers, as the description keywords "fl_lay" ... "fl_smoke" number them.
constexpr int32_t FLIST_LAYER_LAY = 0;
constexpr int32_t FLIST_LAYER_SHADOW = 1;
constexpr int32_t FLIST_LAYER_TANK = 2;
constexpr int32_t FLIST_LAYER_GUN = 3;
constexpr int32_t FLIST_LAYER_ONARMOR = 4;
constexpr int32_t FLIST_LAYER_SELECT = 5;
constexpr int32_t FLIST_LAYER_SMOKE = 6;
constexpr int32_t FLIST_LAYER_COUNT = 7; // the layers that have a pass

constexpr uint16_t FLIST_LAYER_BITS = 0x0FFF;
constexpr uint16_t FLIST_UNIT_ITEM = 0x1000;
constexpr uint16_t FLIST_ANIMAT_ITEM = 0x2000;
constexpr uint16_t FLIST_GAME_ITEM = 0x4000;
constexpr uint16_t FLIST_KIND_BITS = FLIST_UNIT_ITEM | FLIST_ANIMAT_ITEM | FLIST_GAME_ITEM;

// Rows -160 .. 863 have a bucket each.
constexpr int32_t FLIST_ROW_OFFSET = 160;
constexpr int32_t FLIST_BUCKET_COUNT = 1024;
// The queue of the map view.
constexpr int32_t FLIST_VIEW_ITEMS = 4096;
// The tag of the node block, with the node count.
constexpr const char FLIST_TAG_FORMAT[] = "flist[%i]";

// How far the units' cell walk reaches past the view, in pixels: things standing there still reach
// into it.
constexpr int32_t FLIST_REACH_LEFT = 96;
constexpr int32_t FLIST_REACH_UP = 64;
constexpr int32_t FLIST_REACH_RIGHT = 95;
constexpr int32_t FLIST_REACH_DOWN = 127;

namespace FList {
// Allocates count nodes, all free; the buckets and the drawn list empty. False (and no queue) for a
// count below 1 or without memory.
[[nodiscard]] bool init(int32_t count);
// Frees the nodes; the queue takes nothing until the next init.
void free();

// Queues a copy of the item with the kind (FLIST_UNIT_ITEM, FLIST_ANIMAT_ITEM or FLIST_GAME_ITEM)
// ORed into its flags, at the front of its row's bucket; null (nothing queued) when the row lies
// outside -160..863, no node is free or the kind is not one of the three.
FListItem* add(const FListItem& item, uint16_t kind);
// Queues a unit's item with the layers at the camera-relative (x, y), sorted by the row of its foot
// (y); add's result.
FListItem* addUnitItem(uint16_t layers, int32_t x, int32_t y, uint16_t unitId, uint16_t extra);

// Every item of the drawn list with the old unit id takes the new one (the unit changed owner).
void replaceOwnerId(uint16_t oldId, uint16_t newId);
// Every item of the drawn list with the unit id is freed (the unit is deleted).
void removeOwner(uint16_t unitId);

// Once per map redraw, before the passes: last frame's unit items are invalidated and freed, and
// everything in or near the view queues its items; the game mode, the planes and the drawn shots
// mark what they drew last frame.
void prepareFrame();
// The pass of layer 0.
void drawFirstLayer();
// The passes of layers 1 to 6, with the planes' shadows after layer 1, and the shots and the planes
// after layer 6. Ends the frame's queue: afterwards only the drawn list holds items.
void drawLayers();

// The item whose layer a unit, animation or the game mode is drawing now; null outside the passes.
// The units' layer operations take their item from here.
const FListItem* currentItem();

// For the map view's checks and tests: nodes free, items on the drawn list, and the items of a
// bucket (0..1023) in pass order.
int32_t freeCount();
const FListItem* drawnHead();
const FListItem* bucketHead(int32_t bucket);
} // namespace FList
