/*
 * Lets drawing tests run the view without a real display and read back what was drawn. SetUp
 * attaches a recording screen and starts the view and its queue; drawFrame() fills the queue and
 * runs the passes, and the helpers then turn recorded calls into sprite indexes or read the
 * queue's items directly. Sprites and palettes are recognised by address, not by content. The
 * queue, the screen grid and the colour slots are shared statics, so cases in one test have to be
 * separated with forget() or emptyQueue().
 */
#include "tests/game/kinds/kinds_draw.h"

#include "engine/file/file.h"
#include "engine/palette/palette.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/units/unit_frame.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tools/sprite/user_palette_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

// Frames are laid out as 3 for each of 32 directions, 96 in all. The animation points into this
// same object, at its file and palette, which is why the class cannot be copied.
TestFlash::TestFlash(const char* name) : animation_{name} {
    file.frameCount = 3 * 32;
    file.framesPerVariant = 3;
    file.speed = ANI_SPEED_ONE;
    file.drawSlot = SLOT_DRAW_SPRITE_RLE6_SORTED;
    file.palette = reinterpret_cast<uint8_t*>(palette_);
    file.markMode = SCREEN_DRAWN;
    animation_.fileCount = 1;
    animation_.files[0] = &file;
}

// Pair each call with detach() before attaching again or destroying the flash: a second attach
// overwrites the saved animation, and the weapon keeps a pointer into this object until it is
// detached.
void TestFlash::attach(UnitDescShot& weapon) {
    weapon_ = &weapon;
    saved_ = weapon.animation;
    weapon.animation = &animation_;
}

// Forgetting the weapon makes a repeated call do nothing.
void TestFlash::detach() {
    if (weapon_ != nullptr)
        weapon_->animation = saved_;
    weapon_ = nullptr;
}

// The body is drawn through the same slot, so the palette's address is what separates the flash's
// calls from the body's.
std::vector<DrawCall> TestFlash::calls(const RecordingScreen& screen) const {
    std::vector<DrawCall> found;
    for (const DrawCall& call : screen.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
        if (call.pointer<uint16_t>(SORTED_PALETTE_ARG) == palette_)
            found.push_back(call);
    return found;
}

// A failed ASSERT returns at once, so the later steps run only if the earlier ones succeeded.
void KindsDrawWorld::SetUp() {
    screen_.attachToHost();
    ASSERT_TRUE(Screen::init());
    ASSERT_TRUE(MapView::init());
    ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
    UnitFrame::reset();
    std::fill(std::begin(playerColourSlot), std::end(playerColourSlot), 0u);
}

void KindsDrawWorld::TearDown() {
    FList::free();
    MapView::done();
    UnitFrame::reset();
    std::fill(std::begin(playerColourSlot), std::end(playerColourSlot), 0u);
}

void KindsDrawWorld::drawFrame() {
    FList::prepareFrame();
    // Cleared after prepareFrame() so that calls recorded during preparation are dropped and only
    // those of the two passes below remain.
    screen_.clear();
    FList::drawFirstLayer();
    FList::drawLayers();
}

void KindsDrawWorld::loadDistinctUserColours() {
    UserColours colours{};
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint16_t>(0x100 + i);
    // The world's folder is indexed when it is mounted: the table comes in a folder of its own.
    writeFile(std::string("colours/") + USER_PALETTE_FILE, writeUserPalette(colours));
    ASSERT_NE(mountDirectory((path("colours") + "/").c_str(), ""), 0u);
    ASSERT_TRUE(loadUserPalette());
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
}

// This assigns the mask instead of adding to it, so other sides lose sight of the cell.
void KindsDrawWorld::see(const Unit& unit) {
    mapGrid.cellVisibility[cellIndex(unit.cellX, unit.cellY)] = localSideMask();
}

void KindsDrawWorld::emptyQueue() {
    FList::free();
    // A failure here leaves only this helper; the calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
    UnitFrame::reset();
}

BlockSnapshot KindsDrawWorld::invalidateMarks(Unit& unit) {
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    // The grid was emptied just before, so the snapshot holds this unit's marks alone; marks made
    // earlier are lost.
    unit.invalidate();
    return BlockSnapshot::of(grid);
}

// Calls whose frame is not in the table add nothing. With sprites {A, B, A} and calls drawing A
// then B the result is {0, 1}: the break keeps the first match, so one call gives at most one
// index.
std::vector<int32_t> KindsDrawWorld::framesOf(const UnitGraphics& graphics, int32_t slot, size_t arg) const {
    std::vector<int32_t> indexes;
    for (const DrawCall& call : screen_.callsOf(slot)) {
        const auto* frame = call.pointer<SpriteFrame>(arg);
        for (int32_t i = 0; i < graphics.spriteCount; ++i)
            if (graphics.sprites[i] == frame) {
                indexes.push_back(i);
                break;
            }
    }
    return indexes;
}

// The order between the two slots is not kept: see-through frame 2 drawn before sorted frames 4
// and 9 still gives {4, 9, 2}.
std::vector<int32_t> KindsDrawWorld::bodyFrames(const UnitGraphics& graphics) const {
    std::vector<int32_t> frames = framesOf(graphics, SLOT_DRAW_SPRITE_RLE6_SORTED, SORTED_FRAME_ARG);
    for (int32_t f : framesOf(graphics, SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH, SORTED_FRAME_ARG))
        frames.push_back(f);
    return frames;
}

std::vector<int32_t> KindsDrawWorld::shadowFrames(const UnitGraphics& graphics) const {
    return framesOf(graphics, SLOT_DRAW_SPRITE_SHADOW, SHADOW_FRAME_ARG);
}

std::vector<QueuedItem> KindsDrawWorld::queuedItems(const Unit& unit) {
    std::vector<QueuedItem> found;
    for (int32_t bucket = 0; bucket < FLIST_BUCKET_COUNT; ++bucket)
        for (const FListItem* item = FList::bucketHead(bucket); item != nullptr; item = item->next)
            if (item->id == unit.id && (item->flags & FLIST_UNIT_ITEM) != 0)
                found.push_back({static_cast<uint16_t>(item->flags & FLIST_LAYER_BITS), item->x, item->y,
                                 item->row, item->extra});
    return found;
}

std::vector<uint16_t> KindsDrawWorld::itemLayers(const Unit& unit) {
    std::vector<uint16_t> layers;
    for (const QueuedItem& item : queuedItems(unit))
        layers.push_back(item.layers);
    return layers;
}

// The dead bit is only ever set here, so a destroyed vehicle does not become intact again by
// passing another condition; use a new unit for each case.
void KindsDrawWorld::setCondition(Vehicle& unit, const VehicleCondition& condition) {
    unit.disabled = condition.disabled;
    if (condition.dead)
        unit.state |= UNIT_DEAD;
}

// The unit must not be used after this call. The queue is emptied too, because queuedItems()
// matches by id and would count leftovers for a later unit given the same id.
void KindsDrawWorld::forget(Unit& unit) {
    unit.state &= static_cast<uint16_t>(~(UNIT_DEAD | UNIT_SELECTED));
    deleteUnit(unit, true);
    emptyQueue();
}

BlockGrid KindsDrawWorld::blankLike(const BlockSnapshot& snapshot) {
    BlockGrid grid;
    grid.setSize(snapshot.width, snapshot.height);
    return grid;
}
