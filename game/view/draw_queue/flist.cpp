#include "game/view/draw_queue/flist.h"

#include "engine/heap/tagged_heap.h"
#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/units/anim_pool.h"
#include "game/units/shot_pool.h"
#include "game/units/units.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_walks.h"
#include "game/world/map/visibility.h"

#include <memory>

namespace {

// The most nodes a queue may have: the block's size must stay a 32-bit count.
constexpr int32_t FLIST_MAX_ITEMS = 1 << 20;

// The unit operation that draws each layer.
using UnitLayerDraw = void (Unit::*)();
constexpr UnitLayerDraw UNIT_LAYER_DRAWS[FLIST_LAYER_COUNT] = {
    &Unit::drawLayer1, // ground
    &Unit::drawLayer2, // shadows
    &Unit::drawLayer3, // hulls and bodies
    &Unit::drawLayer4, // turrets and guns
    &Unit::drawLayer5, // riders on armour
    &Unit::drawOverlay, &Unit::drawSpecial,
};

FListItem* g_nodes = nullptr;
int32_t g_nodeCount = 0;
FListItem* g_free = nullptr;
int32_t g_freeCount = 0;
FListItem* g_buckets[FLIST_BUCKET_COUNT] = {};
FListItem* g_drawn = nullptr;
const FListItem* g_current = nullptr;

void freeNode(FListItem* node) {
    node->next = g_free;
    g_free = node;
    ++g_freeCount;
}

void pushDrawn(FListItem* node) {
    node->next = g_drawn;
    g_drawn = node;
}

// A chain may only be a few nodes long for a huge unit's cell, but nothing stops a broken one from
// coming back to itself: the walks end after this many steps.
constexpr int32_t HUGE_CHAIN_LIMIT = static_cast<int32_t>(UNIT_ID_TABLE_SIZE);

// Step 2 of the frame's preparation, for one cell of the view.
bool queueCell(int32_t x, int32_t y, int32_t /*screenX*/, int32_t /*screenY*/, void* /*context*/) {
    const int32_t cell = cellIndex(x, y);
    for (Unit* unit = unitById(mapGrid.cellUnits[cell]); unit != nullptr;) {
        Unit* next = unit->nextInCell;
        unit->queueDraw();
        unit = next;
    }
    // A huge unit covers many cells; it queues itself once.
    uint16_t hugeId = mapGrid.cellHugeCover[cell];
    for (int32_t steps = 0; hugeId != UNIT_ID_NONE && steps < HUGE_CHAIN_LIMIT; ++steps) {
        Unit* huge = unitById(hugeId);
        if (huge == nullptr)
            break;
        if ((huge->state & UNIT_HAS_DRAWN_ITEMS) == 0)
            huge->queueDraw();
        hugeId = hugeUnitNextOnCell(*huge, x, y);
    }
    const bool seen = (mapGrid.cellVisibility[cell] & localSideMask()) != 0;
    uint16_t index = mapGrid.cellAnimats[cell];
    for (int32_t steps = 0; index != ANIMAT_NONE && steps < ANIMAT_POOL_SIZE; ++steps) {
        const AnimatInstance* instance = animatAt(index);
        if (instance == nullptr)
            break;
        const uint16_t next = instance->next;
        const auto* desc = dynamic_cast<const AnimatDesc*>(instance->desc);
        if (desc != nullptr &&
            desc->queueFrame(*instance, index, MapView::originX(), MapView::originY(), seen) == 0)
            releaseAnimat(x, y, index);
        index = next;
    }
    return true;
}

// Every item still in a bucket after the passes (layers without a pass, items of no kind): unit items
// join the drawn list, so that their units mark what they covered next frame; the rest are freed.
void finishFrame() {
    for (FListItem*& head : g_buckets) {
        while (head != nullptr) {
            FListItem* node = head;
            head = node->next;
            if ((node->flags & FLIST_UNIT_ITEM) != 0)
                pushDrawn(node);
            else
                freeNode(node);
        }
    }
}

// Takes the item that `link` points at out of its bucket; the callee may have pushed items in front
// of it meanwhile, so the link is followed to it first.
void unlink(FListItem** link, FListItem* item) {
    while (*link != item)
        link = &(*link)->next;
    *link = item->next;
}

void drawPass(int32_t layer) {
    const auto bit = static_cast<uint16_t>(1u << layer);
    for (FListItem*& bucket : g_buckets) {
        FListItem** link = &bucket;
        while (*link != nullptr) {
            FListItem* item = *link;
            if ((item->flags & bit) == 0 || (item->flags & FLIST_KIND_BITS) == 0) {
                link = &item->next;
                continue;
            }
            g_current = item;
            bool done = false;
            if ((item->flags & FLIST_UNIT_ITEM) != 0) {
                if (Unit* unit = unitById(item->id))
                    (unit->*UNIT_LAYER_DRAWS[layer])();
                item->flags &= static_cast<uint16_t>(~bit);
                done = (item->flags & FLIST_LAYER_BITS) == 0;
                if (done) {
                    unlink(link, item);
                    pushDrawn(item);
                }
            } else if ((item->flags & FLIST_ANIMAT_ITEM) != 0) {
                // An animation draws once, in the first layer it is on.
                if (const AnimatInstance* instance = animatAt(item->id))
                    if (const auto* desc = dynamic_cast<const AnimatDesc*>(instance->desc))
                        desc->drawFrame(*instance, *item);
                done = true;
                unlink(link, item);
                freeNode(item);
            } else {
                if (g_gameMode != nullptr)
                    g_gameMode->drawOnMap(*item);
                item->flags &= static_cast<uint16_t>(~bit);
                done = (item->flags & FLIST_LAYER_BITS) == 0;
                if (done) {
                    unlink(link, item);
                    freeNode(item);
                }
            }
            g_current = nullptr;
            if (!done) {
                while (*link != item)
                    link = &(*link)->next;
                link = &item->next;
            }
        }
    }
}

void forEachDrawnShot(void (*step)(const ShotDesc& desc, const Shot& shot)) {
    for (const Shot* shot = flyingShots(); shot != nullptr; shot = shot->next)
        if (const ShotDesc* desc = asShotDesc(shot->desc))
            step(*desc, *shot);
}

} // namespace

bool FList::init(int32_t count) {
    FList::free();
    if (count < 1 || count > FLIST_MAX_ITEMS)
        return false;
    void* block = KZ_mem_alloc(static_cast<uint32_t>(count * sizeof(FListItem)), FLIST_TAG_FORMAT, count);
    if (block == nullptr)
        return false;
    g_nodes = static_cast<FListItem*>(block);
    std::uninitialized_value_construct_n(g_nodes, count);
    g_nodeCount = count;
    for (int32_t i = count - 1; i >= 0; --i)
        freeNode(&g_nodes[i]);
    return true;
}

void FList::free() {
    KZ_mem_free(g_nodes);
    g_nodes = nullptr;
    g_nodeCount = 0;
    g_free = nullptr;
    g_freeCount = 0;
    for (FListItem*& head : g_buckets)
        head = nullptr;
    g_drawn = nullptr;
    g_current = nullptr;
}

FListItem* FList::add(const FListItem& item, uint16_t kind) {
    if (kind != FLIST_UNIT_ITEM && kind != FLIST_ANIMAT_ITEM && kind != FLIST_GAME_ITEM)
        return nullptr;
    const int32_t bucket = item.row + FLIST_ROW_OFFSET;
    if (bucket < 0 || bucket >= FLIST_BUCKET_COUNT || g_free == nullptr)
        return nullptr;
    FListItem* node = g_free;
    g_free = node->next;
    --g_freeCount;
    *node = item;
    // An item is of exactly one kind: the one it is queued as.
    node->flags = static_cast<uint16_t>((item.flags & ~FLIST_KIND_BITS) | kind);
    node->next = g_buckets[bucket];
    g_buckets[bucket] = node;
    return node;
}

FListItem* FList::addUnitItem(uint16_t layers, int32_t x, int32_t y, uint16_t unitId, uint16_t extra) {
    FListItem item;
    item.flags = layers;
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.row = item.y;
    item.id = unitId;
    item.extra = extra;
    return add(item, FLIST_UNIT_ITEM);
}

void FList::replaceOwnerId(uint16_t oldId, uint16_t newId) {
    for (FListItem* node = g_drawn; node != nullptr; node = node->next)
        if (node->id == oldId)
            node->id = newId;
}

void FList::removeOwner(uint16_t unitId) {
    FListItem** link = &g_drawn;
    while (*link != nullptr) {
        FListItem* node = *link;
        if (node->id == unitId) {
            *link = node->next;
            freeNode(node);
        } else {
            link = &node->next;
        }
    }
}

void FList::prepareFrame() {
    if (g_nodes == nullptr)
        return;
    // A frame whose passes did not run leaves its items behind; they are finished first.
    finishFrame();
    FListItem* drawn = g_drawn;
    g_drawn = nullptr;
    while (drawn != nullptr) {
        FListItem* node = drawn;
        drawn = node->next;
        if (Unit* unit = unitById(node->id))
            unit->invalidate();
        freeNode(node);
    }

    const int32_t left = MapView::originX();
    const int32_t top = MapView::originY();
    forEachCellInRectBackward(left - FLIST_REACH_LEFT, top - FLIST_REACH_UP,
                              left + MapView::width() + FLIST_REACH_RIGHT,
                              top + MapView::height() + FLIST_REACH_DOWN, queueCell, nullptr);

    if (g_gameMode != nullptr)
        g_gameMode->invalidateView();
    AviaList::invalidateAll();
    forEachDrawnShot([](const ShotDesc& desc, const Shot& shot) { desc.invalidate(shot); });
}

void FList::drawFirstLayer() {
    if (g_nodes == nullptr)
        return;
    drawPass(FLIST_LAYER_LAY);
}

void FList::drawLayers() {
    if (g_nodes == nullptr)
        return;
    drawPass(FLIST_LAYER_SHADOW);
    AviaList::drawShadows();
    for (int32_t layer = FLIST_LAYER_TANK; layer < FLIST_LAYER_COUNT; ++layer)
        drawPass(layer);
    forEachDrawnShot([](const ShotDesc& desc, const Shot& shot) { desc.draw(shot); });
    AviaList::drawAll();
    finishFrame();
}

const FListItem* FList::currentItem() {
    return g_current;
}

int32_t FList::freeCount() {
    return g_freeCount;
}

const FListItem* FList::drawnHead() {
    return g_drawn;
}

const FListItem* FList::bucketHead(int32_t bucket) {
    if (bucket < 0 || bucket >= FLIST_BUCKET_COUNT)
        return nullptr;
    return g_buckets[bucket];
}
