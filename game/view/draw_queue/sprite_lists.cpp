/*
 * Holds the map view's sprites in sorted lists whose nodes come from one fixed pool and are linked
 * by index. add takes a sprite that touches the visible rectangle, marks its background and leaves
 * the sorted placing to insert. mergeAll then moves the first SPRITE_LISTS_NEW lists into the
 * lists that many places further on, where drawLower starts. shift and cull move the entries
 * already held and drop those out of view, and fillVisibleRect has the land objects and mine
 * markers around the rectangle draw themselves.
 */
#include "game/view/draw_queue/sprite_lists.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/land/land_type.h"
#include "game/world/land/land_types.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_walks.h"
#include "game/world/map/mines.h"

#include <algorithm>
#include <cstring>

namespace {

// A node is on exactly one chain, a list or the free one; both are linked through next.
struct Node {
    uint16_t next;
    SpriteListEntry entry;
};

Node g_pool[SPRITE_LIST_POOL_SIZE];
uint16_t g_heads[SPRITE_LISTS];
uint16_t g_freeHead = SPRITE_LIST_END;
int32_t g_freeCount = 0;
// Map coordinates with inclusive corners; add takes the view's origin off before it compares.
struct {
    int32_t left, top, right, bottom;
} g_visible = {0, 0, -1, -1}; // none until the map view sets one
bool g_ready = false;         // the lists were reset once

// Before the first reset the heads are zero, which is the index of a real node and not the end
// mark, so the functions that read the heads call this first.
void ensureReady() {
    if (!g_ready)
        SpriteLists::reset();
}

// The sprite's rectangle at the entry's place, inclusive corners; right < left when it is empty.
struct Rect {
    int32_t left, top, right, bottom;
};
Rect spriteRect(const SpriteListEntry& entry) {
    const SpriteFrameHeader header = readSpriteFrameHeader(spriteBytes(entry.sprite));
    // The header's offset moves the picture from the entry's place: screenX 100, offsetX -8 and
    // width 16 cover 92 to 107.
    const int32_t left = entry.screenX + header.offsetX;
    const int32_t top = entry.screenY + header.offsetY;
    return {left, top, left + header.width - 1, top + header.height - 1};
}

void markBackground(const SpriteListEntry& entry) {
    Screen::screenGrid().markSpriteRect(SCREEN_BACKGROUND, entry.screenX, entry.screenY, entry.sprite);
}

// The frame's bytes: the header and every row with its count.
size_t frameSize(const SpriteFrame* frame) {
    const uint8_t* bytes = spriteBytes(frame);
    size_t size = SPRITE_HEADER_BYTES;
    // Rows differ in length, so the size is found only by walking them: at each step size is also
    // the offset of the next row's count.
    for (uint32_t row = 0, rows = spriteHeight(frame); row < rows; ++row)
        size += SPRITE_ROW_COUNT_BYTES + spriteRowBytes(bytes + size);
    return size;
}

// Orders two frames by their bytes: a key that every run of the program gives the same frame, unlike
// its address. Frames of equal bytes draw the same picture, so their order does not matter.
int compareFrames(const SpriteFrame* a, const SpriteFrame* b) {
    if (a == b)
        return 0;
    const size_t sizeA = frameSize(a);
    const size_t sizeB = frameSize(b);
    // Only the length both frames have is compared, which keeps the read inside each; the size
    // decides when one is the beginning of the other.
    const int bytes = std::memcmp(spriteBytes(a), spriteBytes(b), std::min(sizeA, sizeB));
    if (bytes != 0)
        return bytes;
    return sizeA < sizeB ? -1 : (sizeA > sizeB ? 1 : 0);
}

// Depth, then y, then x, then the frame.
int compareEntries(const SpriteListEntry& a, const SpriteListEntry& b) {
    if (a.depth != b.depth)
        return a.depth < b.depth ? -1 : 1;
    if (a.screenY != b.screenY)
        return a.screenY < b.screenY ? -1 : 1;
    if (a.screenX != b.screenX)
        return a.screenX < b.screenX ? -1 : 1;
    // Reached only by entries tied in depth and place, so the walk over the frames' bytes is not
    // made for the others.
    return compareFrames(a.sprite, b.sprite);
}

// Stricter than compareEntries: two frames with equal bytes at different addresses compare as 0
// there but are no duplicates here.
bool isDuplicate(const SpriteListEntry& a, const SpriteListEntry& b) {
    return a.depth == b.depth && a.screenY == b.screenY && a.screenX == b.screenX && a.sprite == b.sprite;
}

void freeNode(uint16_t index) {
    // A freed node can still be read through entry by its index; it then shows no owner.
    g_pool[index].entry.ownerKey = 0;
    g_pool[index].next = g_freeHead;
    g_freeHead = index;
    ++g_freeCount;
}

// Takes out of the list every entry for which goes answers true; each is cleared and freed.
template <class Pred> void removeWhere(int32_t list, Pred goes) {
    // link points at the field that names the current node, a head or a next, so the first node is
    // taken out like any other. After a removal it stays put, as it already names the follower.
    uint16_t* link = &g_heads[list];
    while (*link != SPRITE_LIST_END) {
        const uint16_t index = *link;
        if (goes(g_pool[index].entry)) {
            *link = g_pool[index].next;
            // Comes after the unlinking, because freeNode overwrites next with the free chain.
            freeNode(index);
        } else {
            link = &g_pool[index].next;
        }
    }
}

// Stops at the 16-bit limits instead of wrapping round: 32760 + 20 gives 32767.
int16_t clampToI16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// A palette the drawers can read: not absent and not the shadow mark.
bool hasPalette(const SpriteListEntry& entry) {
    return entry.palette != nullptr && entry.palette != SPRITE_SHADOW_PALETTE;
}

bool fillCell(int32_t x, int32_t y, int32_t screenX, int32_t screenY, void* /*context*/) {
    for (LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr;) {
        // Read before the draw call, so the walk does not depend on the object afterwards.
        LandObject* next = object->next;
        if (object->type < LAND_TYPE_COUNT)
            landType(object->type).draw(x, y, *object);
        object = next;
    }
    drawMineMarker(x, y, screenX - MapView::originX(), screenY - MapView::originY());
    return true;
}

} // namespace

void SpriteLists::reset() {
    for (uint16_t& head : g_heads)
        head = SPRITE_LIST_END;
    // The free chain is emptied before the nodes are pushed, so that the first one pushed ends it.
    g_freeHead = SPRITE_LIST_END;
    g_freeCount = 0;
    // Pushed from the last to the first, so that insert takes node 0 first, then node 1.
    for (int32_t i = SPRITE_LIST_POOL_SIZE - 1; i >= 0; --i)
        freeNode(static_cast<uint16_t>(i));
    g_ready = true;
}

void SpriteLists::setVisibleRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    g_visible = {left, top, right, bottom};
}

int32_t SpriteLists::add(int32_t list, const SpriteListEntry& entry) {
    if (list < 0 || list >= SPRITE_LISTS || entry.sprite == nullptr)
        return -1;
    const Rect rect = spriteRect(entry);
    const int32_t originX = MapView::originX();
    const int32_t originY = MapView::originY();
    // With the origin at 480 and the visible rectangle starting at map x 500, the limit is screen
    // x 20: a sprite whose last column is 19 is refused, one that ends at 20 is taken.
    if (rect.right < rect.left || rect.bottom < rect.top || rect.right < g_visible.left - originX ||
        rect.left > g_visible.right - originX || rect.bottom < g_visible.top - originY ||
        rect.top > g_visible.bottom - originY)
        return -1;
    // The background is marked only for an entry that was queued; a duplicate or an empty pool
    // marks nothing.
    const int32_t index = insert(list, entry);
    if (index >= 0)
        markBackground(entry);
    return index;
}

// Places the entry without the visibility test and without marking the background. The result is
// the node's index, or -1 when nothing was queued.
int32_t SpriteLists::insert(int32_t list, const SpriteListEntry& entry) {
    ensureReady();
    if (list < 0 || list >= SPRITE_LISTS || entry.sprite == nullptr || g_freeHead == SPRITE_LIST_END)
        return -1;
    uint16_t* link = &g_heads[list];
    while (*link != SPRITE_LIST_END) {
        const Node& node = g_pool[*link];
        // Equal entries are passed, so a new one goes behind them: depth 5 into 3, 5, 7 lands
        // between 5 and 7. A duplicate compares as 0, so it is met before the walk stops.
        const int order = compareEntries(node.entry, entry);
        if (order > 0)
            break;
        if (order == 0 && isDuplicate(node.entry, entry))
            return -1;
        link = &g_pool[*link].next;
    }
    const uint16_t index = g_freeHead;
    // The free head must move on before next is overwritten below.
    g_freeHead = g_pool[index].next;
    --g_freeCount;
    g_pool[index].entry = entry;
    g_pool[index].next = *link;
    *link = index;
    return index;
}

void SpriteLists::removeOwner(uint32_t ownerKey, uint32_t listMask) {
    ensureReady();
    // Bit k also selects list k + SPRITE_LISTS_NEW, so the owner's entries are found whether or
    // not mergeAll has moved them.
    const uint32_t lists = (listMask | listMask << SPRITE_LISTS_NEW) & 0xFFFFu;
    for (int32_t list = 0; list < SPRITE_LISTS; ++list) {
        if ((lists & (1u << list)) == 0)
            continue;
        removeWhere(list, [ownerKey](const SpriteListEntry& entry) {
            if (entry.ownerKey != ownerKey)
                return false;
            // Marked while the entry still holds its place; removeWhere frees the node afterwards.
            markBackground(entry);
            return true;
        });
    }
}

void SpriteLists::shift(int32_t dx, int32_t dy) {
    ensureReady();
    for (uint16_t head : g_heads) {
        for (uint16_t index = head; index != SPRITE_LIST_END; index = g_pool[index].next) {
            SpriteListEntry& entry = g_pool[index].entry;
            entry.screenX = clampToI16(entry.screenX + dx);
            entry.screenY = clampToI16(entry.screenY + dy);
            // Depth follows the vertical move as screenY does. All entries move by the same
            // amount, which leaves their order as it is while no value reaches the clamp.
            entry.depth = clampToI16(entry.depth + dy);
        }
    }
}

void SpriteLists::cull(int32_t width, int32_t height) {
    ensureReady();
    for (int32_t list = 0; list < SPRITE_LISTS; ++list) {
        removeWhere(list, [width, height](const SpriteListEntry& entry) {
            const Rect rect = spriteRect(entry);
            // The view is 0 to width - 1: at width 640 a sprite starting at 639 stays and one
            // starting at 640 goes. Unlike removeOwner, this marks no background.
            return rect.right < 0 || rect.bottom < 0 || rect.left >= width || rect.top >= height ||
                   entry.depth < SPRITE_LIST_DEPTH_MIN || entry.depth > SPRITE_LIST_DEPTH_MAX;
        });
    }
}

void SpriteLists::mergeAll() {
    ensureReady();
    for (int32_t list = 0; list < SPRITE_LISTS_NEW; ++list) {
        uint16_t incoming = g_heads[list];
        // The source list is emptied at once; from here on only incoming leads to its remaining
        // nodes.
        g_heads[list] = SPRITE_LIST_END;
        // Both lists are sorted: each incoming entry goes after every destination entry not greater
        // than it, and the search for the next one goes on from there.
        uint16_t* link = &g_heads[list + SPRITE_LISTS_NEW];
        while (incoming != SPRITE_LIST_END) {
            const uint16_t index = incoming;
            // Read first, since both freeing and placing the node overwrite its next.
            incoming = g_pool[index].next;
            const SpriteListEntry& entry = g_pool[index].entry;
            bool duplicate = false;
            while (*link != SPRITE_LIST_END) {
                const SpriteListEntry& there = g_pool[*link].entry;
                const int order = compareEntries(there, entry);
                if (order > 0)
                    break;
                // The walk goes on after a match, so link still ends behind the entries that are
                // not greater.
                if (order == 0 && isDuplicate(there, entry))
                    duplicate = true;
                link = &g_pool[*link].next;
            }
            if (duplicate) {
                // The entry already in the destination stays, and the incoming node returns to the
                // pool.
                freeNode(index);
                continue;
            }
            g_pool[index].next = *link;
            *link = index;
            // The next incoming entry is not smaller, so its search starts behind this one. Depths
            // 2, 5, 9 merged with 5, 7 become 2, 5, 5, 7, 9 in one pass, if the two fives are not
            // duplicates.
            link = &g_pool[index].next;
        }
    }
}

void SpriteLists::drawLower(const DrawTable& draw) {
    ensureReady();
    // Lists are drawn by rising number and each from its head, so a later list paints over an
    // earlier one.
    for (int32_t list = SPRITE_LISTS_NEW; list <= SPRITE_LIST_LOWER_LAST; ++list) {
        for (uint16_t index = g_heads[list]; index != SPRITE_LIST_END; index = g_pool[index].next) {
            const SpriteListEntry& entry = g_pool[index].entry;
            if (hasPalette(entry))
                draw.drawSpriteRle6C(entry.screenX, entry.screenY, entry.palette, entry.sprite);
        }
    }
}

void SpriteLists::drawUpper(const DrawTable& draw) {
    ensureReady();
    for (uint16_t index = g_heads[SPRITE_LIST_SHADOWS]; index != SPRITE_LIST_END;
         index = g_pool[index].next) {
        const SpriteListEntry& entry = g_pool[index].entry;
        // This drawer takes no palette, so the entries need no hasPalette test here.
        draw.drawSpriteShadowBackground(entry.screenX, entry.screenY, SPRITE_LIST_SHADOW_MODE, entry.sprite);
    }
    // Drawn after all the shadows. The depth that sorted the entry is also handed to the drawer.
    for (uint16_t index = g_heads[SPRITE_LIST_DEPTH_SORTED]; index != SPRITE_LIST_END;
         index = g_pool[index].next) {
        const SpriteListEntry& entry = g_pool[index].entry;
        if (hasPalette(entry))
            draw.drawSpriteRle7StampShaded(entry.screenX, entry.screenY, entry.depth, entry.palette,
                                           entry.sprite);
    }
}

void SpriteLists::fillVisibleRect() {
    ensureReady();
    // The walk reaches past the rectangle because a sprite whose cell lies outside can still
    // extend into it; add refuses those that do not.
    forEachCellInRectBackward(g_visible.left - SPRITE_FILL_REACH_LEFT, g_visible.top - SPRITE_FILL_REACH_UP,
                              g_visible.right + SPRITE_FILL_REACH_RIGHT,
                              g_visible.bottom + SPRITE_FILL_REACH_DOWN, fillCell, nullptr);
}

uint16_t SpriteLists::head(int32_t list) {
    ensureReady();
    if (list < 0 || list >= SPRITE_LISTS)
        return SPRITE_LIST_END;
    return g_heads[list];
}

uint16_t SpriteLists::next(uint16_t index) {
    // The end mark lies outside the pool too, so asking for what follows it gives the end mark
    // again.
    if (index >= SPRITE_LIST_POOL_SIZE)
        return SPRITE_LIST_END;
    return g_pool[index].next;
}

// The reference points into the pool, so its contents change once the node is freed and used
// again.
const SpriteListEntry& SpriteLists::entry(uint16_t index) {
    static const SpriteListEntry none{};
    if (index >= SPRITE_LIST_POOL_SIZE)
        return none;
    return g_pool[index].entry;
}

int32_t SpriteLists::freeCount() {
    ensureReady();
    return g_freeCount;
}
