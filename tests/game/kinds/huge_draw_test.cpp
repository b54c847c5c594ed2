// The trains' and ships' drawing on the recording draw table, on the train battlefield: the pictures by
// state, the items of the body and the track workers, the layer order of the shadows, the lower
// picture, the mounts' flashes, the upper picture and the turrets, the bars and passenger marks, the
// blocks each change marks, the turrets' records, bodies, flashes and bars, and a train drawn into a
// picture whose pixels show the engine, the wagons and the turrets where they stand.
#include "game/kinds/trains/huge_draw.h"
#include "game/kinds/trains/turret_unit.h"

#include "draw/sprite_frame.h"
#include "engine/palette/palette.h"
#include "game/flow/net.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/draw/sprite_reference.h"
#include "tests/game/kinds/train_world.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"
#include "tools/desc/train_descriptions.h"
#include "tools/sprite/huge_pack_writer.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {
namespace tw = train_world;

// Where the recorded sprite calls carry their arguments: slots 33 and 34 (x, y, depth, palette, frame)
// and slot 36 (x, y, depth, frame); slot 43 (x, y, length, colour).
constexpr size_t SORTED_X = 0, SORTED_Y = 1, SORTED_PALETTE = 3, SORTED_FRAME = 4;
constexpr size_t SHADOW_X = 0, SHADOW_Y = 1, SHADOW_FRAME = 3;
constexpr size_t LINE_X = 0, LINE_Y = 1;

// The middle of the open field, well inside the view the map view starts with.
const int32_t FIELD_X = tw::cellMiddle(20);
const int32_t FIELD_Y = tw::cellMiddle(5);

// A copy of the fields of a queue item that the tests compare. The extra value tells the body's
// item, 0, from a worker's, and itemsOf sorts by it.
struct Item {
    uint16_t layers;
    int32_t x, y, row;
    uint16_t extra;
};

// A flash animation for a weapon: 3 frames per direction lasting 3 ticks, drawn sorted with a palette
// of its own so that its calls tell apart from the bodies'. Its frames borrow distinct pictures of a
// sprite table, so that a drawn frame tells its index.
class Flash {
  public:
    // At most 3 x 32 = 96 frames are used, 3 for each of 32 directions. A shorter table gives a
    // shorter animation, and a frame index past its end then has no picture.
    Flash(const SpriteFrame* const* pictures, int32_t count) : animation_("fxflash") {
        file.frameCount = std::min(count, 3 * 32);
        file.framesPerVariant = 3;
        file.duration = 3;
        file.speed = ANI_SPEED_ONE;
        file.drawSlot = SLOT_DRAW_SPRITE_RLE6_SORTED;
        // Only the address of this palette matters: owns compares pointers and never looks at the
        // colours.
        file.palette = reinterpret_cast<uint8_t*>(palette_);
        file.markMode = SCREEN_DRAWN;
        frames_.assign(pictures, pictures + file.frameCount);
        // The file points into this object's own vector and palette, and the animation points at
        // the file. That is why copying is deleted: a copy would refer to the members of the
        // original.
        file.frames = frames_.data();
        animation_.fileCount = 1;
        animation_.files[0] = &file;
    }
    // The weapon's description lives longer than the flash, so its animation pointer must be put
    // back before the members it points to are destroyed.
    ~Flash() { detach(); }
    Flash(const Flash&) = delete;
    Flash& operator=(const Flash&) = delete;

    // Remembers a single weapon and its earlier animation. Call detach before attaching the same
    // flash to another weapon, or the first one's animation is lost.
    void attach(UnitDescShot& weapon) {
        weapon_ = &weapon;
        saved_ = weapon.animation;
        weapon.animation = &animation_;
    }
    // Clearing the weapon makes a second call do nothing, so an explicit detach followed by the
    // destructor is fine.
    void detach() {
        if (weapon_ != nullptr)
            weapon_->animation = saved_;
        weapon_ = nullptr;
    }
    bool owns(const DrawCall& call) const { return call.pointer<uint16_t>(SORTED_PALETTE) == palette_; }
    // The frame index a call of this flash drew.
    int32_t frameOf(const DrawCall& call) const {
        const auto* frame = call.pointer<SpriteFrame>(SORTED_FRAME);
        for (size_t i = 0; i < frames_.size(); ++i)
            if (frames_[i] == frame)
                return static_cast<int32_t>(i);
        // The drawn picture is none of the borrowed ones.
        return -1;
    }

    AniFile file;

  private:
    uint16_t palette_[256] = {};
    std::vector<const SpriteFrame*> frames_;
    AnimatDesc animation_;
    UnitDescShot* weapon_ = nullptr;
    Desc* saved_ = nullptr;
};

class HugeDrawTest : public TrainWorld {
  protected:
    HugeDrawTest() = default;
    // Lets a derived fixture choose the map, which TrainWorld takes in its constructor, before
    // SetUp runs.
    explicit HugeDrawTest(const std::vector<std::string>& rows) : TrainWorld(rows) {}

    void SetUp() override {
        // A fatal failure while the world was being constructed does not stop GoogleTest by itself
        // before this point, so the set-up ends here instead of working on a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        screen_.attachToHost();
        ASSERT_TRUE(Screen::init());
        ASSERT_TRUE(MapView::init());
        ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
        UnitFrame::reset();
        // Colour slots are global, so they are cleared here and again in TearDown to keep one
        // test's colours out of the next.
        std::fill(std::begin(playerColourSlot), std::end(playerColourSlot), 0u);
        // The tests count US as the local player: its units show morale, passengers and
        // ammunition, those of THEM only what an enemy's may.
        Net::localPlayer = tw::US;
    }
    void TearDown() override {
        FList::free();
        MapView::done();
        UnitFrame::reset();
        std::fill(std::begin(playerColourSlot), std::end(playerColourSlot), 0u);
    }

    // A train of the descriptions, its head at (x, y), seen by the local side.
    HugeUnit& train(std::initializer_list<const char*> names, uint32_t owner = tw::US, int32_t x = FIELD_X,
                    int32_t y = FIELD_Y) {
        TrainConsist& consist = makeTrain(names, owner, x, y, 0);
        for (HugeUnit* wagon : wagonsOf(consist))
            see(*wagon);
        return *consist.head;
    }
    // Opens only the cell the unit stands in now. A unit in an unseen cell queues nothing, so call
    // this again after moving it or after anything that may have changed visibility.
    static void see(const Unit& unit) {
        mapGrid.cellVisibility[cellIndex(unit.cellX, unit.cellY)] = localSideMask();
    }
    // Throws rather than asserts, because GoogleTest's ASSERT macros need a function returning
    // void and this one has to return a valid reference.
    static TurretUnit& turretOf(HugeUnit& unit, size_t index = 0) {
        TurretUnit* turret = index < unit.turrets.size() ? asTurret(unit.turrets[index]) : nullptr;
        if (turret == nullptr)
            throw std::runtime_error("the huge unit has no such turret");
        return *turret;
    }
    // Casts away const on the description the unit refers to, not on a copy. Whoever changes it
    // has to put the old value back, as Flash does for the weapon's animation.
    static HugeDesc& writableDesc(const HugeUnit& unit) { return const_cast<HugeDesc&>(unit.hugeDesc()); }
    static TurretDesc& writableDesc(const TurretUnit& turret) {
        return const_cast<TurretDesc&>(turret.turretDesc());
    }

    // One frame of the view's queue and passes, recording only what the passes draw.
    void drawFrame() {
        FList::prepareFrame();
        // Clearing after prepareFrame and before the two passes keeps calls made during the
        // preparation out of the recording.
        screen_.clear();
        FList::drawFirstLayer();
        FList::drawLayers();
    }
    // Queue the units and draw them: a new frame of the queue first.
    void queueAndDraw(std::initializer_list<Unit*> units) {
        emptyQueue();
        for (Unit* unit : units) {
            // The record that queueDraw leaves is what the next invalidate compares the unit with,
            // so the old picture is marked before the new record is written.
            unit->invalidate();
            unit->queueDraw();
        }
        drawFrame();
    }
    // Drops whatever is queued by building the list anew. The ASSERT leaves only this helper on
    // failure, not the test that called it.
    static void emptyQueue() {
        FList::free();
        ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
    }
    // Walks every bucket, because an item's bucket is not known here, and keeps the unit's own
    // items. After the sort the body, with extra 0, comes before the workers.
    static std::vector<Item> itemsOf(const Unit& unit) {
        std::vector<Item> found;
        for (int32_t bucket = 0; bucket < FLIST_BUCKET_COUNT; ++bucket)
            for (const FListItem* item = FList::bucketHead(bucket); item != nullptr; item = item->next)
                if (item->id == unit.id && (item->flags & FLIST_UNIT_ITEM) != 0)
                    found.push_back({static_cast<uint16_t>(item->flags & FLIST_LAYER_BITS), item->x, item->y,
                                     item->row, item->extra});
        std::sort(found.begin(), found.end(), [](const Item& a, const Item& b) { return a.extra < b.extra; });
        return found;
    }
    // The blocks the unit's invalidate marks on a cleared screen grid.
    static BlockSnapshot invalidateMarks(Unit& unit) {
        // The grid is cleared first, so the snapshot holds this unit's marks alone. The invalidate
        // is a real one with its side effects, such as bringing drawnOwner up to date, so a second
        // call may mark less than the first.
        BlockGrid& grid = Screen::screenGrid();
        grid.clear();
        unit.invalidate();
        return BlockSnapshot::of(grid);
    }

    // The index in `table` of the frame a call drew, -1 for another frame.
    template <size_t N>
    static int32_t indexIn(const SpriteFrame* const (&table)[N], const DrawCall& call, size_t arg) {
        // Empty table entries are skipped, so a call without a frame cannot match one of them. The
        // array is taken by reference so that its length is known.
        const auto* frame = call.pointer<SpriteFrame>(arg);
        for (size_t i = 0; i < N; ++i)
            if (table[i] != nullptr && table[i] == frame)
                return static_cast<int32_t>(i);
        return -1;
    }
    // The frames of a sprite table drawn sorted (plain or see-through), in call order.
    template <size_t N> std::vector<int32_t> sortedFrames(const SpriteFrame* const (&table)[N]) const {
        // Calls whose picture is not in the table are left out. Ownership is not checked: a Flash
        // that borrows pictures of this table would be listed too, so tests with flashes tell them
        // apart by palette.
        std::vector<int32_t> frames;
        for (const DrawCall& call : screen_.calls())
            if (call.slot == SLOT_DRAW_SPRITE_RLE6_SORTED ||
                call.slot == SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH)
                if (const int32_t i = indexIn(table, call, SORTED_FRAME); i >= 0)
                    frames.push_back(i);
        return frames;
    }
    // Shadow calls carry no palette, so their frame sits one argument earlier than in the sorted
    // calls.
    template <size_t N> std::vector<int32_t> shadowFrames(const SpriteFrame* const (&table)[N]) const {
        std::vector<int32_t> frames;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_SHADOW))
            if (const int32_t i = indexIn(table, call, SHADOW_FRAME); i >= 0)
                frames.push_back(i);
        return frames;
    }
    // The rows of bar lines drawn starting at screen x `left`.
    std::set<int64_t> barRowsAt(int64_t left) const {
        // A set of y values, so several lines drawn on one row from the same start, such as a
        // bar's background and its filled part, count as one row.
        std::set<int64_t> rows;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_HLINE))
            if (call.arg(LINE_X) == left)
                rows.insert(call.arg(LINE_Y));
        return rows;
    }
    // Taken from the record rather than the unit's position, so it is valid only after a queueDraw
    // that found the unit visible. Subtracting the view's origin gives coordinates on the drawn
    // screen.
    static int32_t itemX(const HugeUnit& unit) { return unit.screenRecord.x - MapView::originX(); }
    static int32_t itemY(const HugeUnit& unit) { return unit.screenRecord.y - MapView::originY(); }

    RecordingScreen screen_{1024, 768};
};

// ---- The body -------------------------------------------------------------------------------------

struct HealthLook {
    const char* name;
    int32_t health; // below 0: dead
    // 0 intact, 1 damaged, 2 wreck. The expected body pictures are computed from it.
    int32_t state;
};

TEST_F(HugeDrawTest, AtHalfHealthTheBodyIsIntactOnePointBelowDamagedAndAWreckBurnt) {
    // The fixture engine has 400 hit points.
    constexpr HealthLook LOOKS[] = {
        {"full", 400, 0}, {"half", 200, 0}, {"below half", 199, 1}, {"low", 1, 1}, {"wreck", -1, 2}};
    // Each look gets a new train on a new map, since a wreck cannot be turned back into a living
    // unit by writing its health.
    for (const HealthLook& look : LOOKS) {
        SCOPED_TRACE(look.name);
        HugeUnit& unit = train({"fx_engine"});
        if (look.health < 0)
            killUnit(unit, 0, tw::THEM);
        else
            unit.health = static_cast<uint16_t>(look.health);
        // Killing the unit runs game code, so its cell is opened again before the picture is
        // checked.
        see(unit);
        queueAndDraw({&unit});
        EXPECT_EQ(hugeRecordState(unit.screenRecord.flags), look.state);
        const HugeDesc& desc = unit.hugeDesc();
        // Each state has a lower and an upper picture: 1 and 2 when intact, 3 and 4 when damaged,
        // 5 and 6 for a wreck. The list also fixes their order, lower first, and the shadow
        // picture is the same in all three.
        EXPECT_EQ(sortedFrames(desc.sprites), (std::vector<int32_t>{1 + 2 * look.state, 2 + 2 * look.state}));
        EXPECT_EQ(shadowFrames(desc.sprites), (std::vector<int32_t>{HUGE_FRAME_SHADOW}));
        // Puts back a field of 12 rows by 40 cells with no train on it. References to the old unit
        // are not used past this line, and the queue is emptied because it may still hold that
        // unit's items.
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        emptyQueue();
    }
}

TEST_F(HugeDrawTest, OneItemCarriesTheBodyAndTurretsAndEachShownWorkerOneMore) {
    HugeUnit& unit = train({"fx_engine"});
    unit.queueDraw();
    std::vector<Item> items = itemsOf(unit);
    // The fixture engine has a turret, yet a single item is queued: the turret is drawn with the
    // body and gets none of its own.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].layers, HUGE_ITEM_LAYERS);
    EXPECT_EQ(items[0].x, itemX(unit));
    EXPECT_EQ(items[0].row, itemY(unit));
    EXPECT_EQ(items[0].extra, 0);

    // The second worker at 6 pixels ahead and 4 across, the first hidden.
    emptyQueue();
    // Brings the unit's marks up to date with the first queueDraw before its worker and selection
    // change.
    unit.invalidate();
    unit.worker2Anim = 1;
    unit.worker2X = 6;
    unit.worker2Y = 4;
    unit.state |= UNIT_SELECTED;
    unit.queueDraw();
    items = itemsOf(unit);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].layers, HUGE_ITEM_LAYERS | UNIT_LAYER_SELECT);
    EXPECT_EQ(items[1].layers, HUGE_WORKER_ITEM_LAYERS);
    EXPECT_EQ(items[1].extra, HUGE_WORKER_EXTRA + 2);
    // The offset runs along and across the track, and the map is seen at a slant: x moves by 6 - 4
    // = 2 pixels and y by (6 + 4) / 2 = 5.
    EXPECT_EQ(items[1].x, items[0].x + (6 - 4));
    EXPECT_EQ(items[1].y, items[0].y + (6 + 4) / 2);
    // A worker is sorted by his own y, not the hull's, so he can stand in front of or behind other
    // things than the wagon does.
    EXPECT_EQ(items[1].row, items[1].y);
    // The flag was set by hand rather than by selecting the unit, so the test also takes it back
    // by hand.
    unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
}

TEST_F(HugeDrawTest, AHiddenWorkerQueuesNothingAndMarksNothing) {
    HugeUnit& unit = train({"loco"});
    unit.queueDraw();
    unit.worker1Anim = HUGE_WORKER_HIDDEN;
    unit.worker1X = 10; // where it would stand: ignored while hidden
    unit.worker1Frame = 200;
    // His offset and frame have changed since the record was made. No mark at all shows that
    // neither is compared while he is hidden.
    EXPECT_EQ(invalidateMarks(unit).countMarked(0xFF), 0u);
    emptyQueue();
    unit.queueDraw();
    EXPECT_EQ(itemsOf(unit).size(), 1u);
    // The hidden entry is kept in the record, so the next invalidate can tell a worker who appears
    // from one who has moved.
    EXPECT_EQ(unit.screenRecord.workers[0].dy, HUGE_WORKER_ENTRY_HIDDEN);

    // A worker who comes into view marks his picture.
    unit.worker1Anim = unit.hugeDesc().fixRailAnimation[0].pair;
    EXPECT_GT(invalidateMarks(unit).countMarked(SCREEN_RESTORE), 0u);
}

TEST_F(HugeDrawTest, AWorkerIsDrawnOnTheLowerLayerInHisSoldierPaletteAndFrame) {
    HugeUnit& unit = train({"loco"});
    const SoldierDesc* art = HugeDraw::workerArt(unit);
    ASSERT_NE(art, nullptr);
    // The animation number comes from the engine's own description, so it is one that the worker's
    // soldier art has pictures for.
    const int32_t animation = unit.hugeDesc().fixRailAnimation[0].pair;
    unit.worker1Anim = static_cast<uint8_t>(animation);
    unit.worker1Sector = 3;
    unit.worker1Frame = 128; // half way through his animation
    unit.worker1X = -8;
    unit.worker1Y = 12;
    queueAndDraw({&unit});
    // The stored frame is a fraction of the whole animation in 256ths. With 10 frames, for
    // example, 128 gives 10 * 128 >> 8 = 5, the middle one.
    const int32_t frame = SoldierDraw::frameCount(*art, animation, 3) * 128 >> 8;
    const SpriteFrame* expected = SoldierDraw::frame(*art, animation, 3, frame);
    ASSERT_NE(expected, nullptr);
    // The hull's pictures go through the same draw slot, so the worker's call is picked out by his
    // picture, and exactly one must match.
    std::vector<DrawCall> figures;
    for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
        if (call.pointer<SpriteFrame>(SORTED_FRAME) == expected)
            figures.push_back(call);
    ASSERT_EQ(figures.size(), 1u);
    // With 8 behind and 12 across, the figure stands at x - 8 - 12 = x - 20 and y + (-8 + 12) / 2
    // = y + 2.
    EXPECT_EQ(figures[0].arg(SORTED_X), itemX(unit) + (-8 - 12));
    EXPECT_EQ(figures[0].arg(SORTED_Y), itemY(unit) + (-8 + 12) / 2);
    EXPECT_EQ(figures[0].pointer<uint16_t>(SORTED_PALETTE), SoldierDraw::palette(art->camouflage, 0));
}

TEST_F(HugeDrawTest, ShadowsComeFirstThenTheLowerPictureTheFlashesAroundTheUpperAndTheTurretsOnTop) {
    HugeUnit& unit = train({"fx_engine"});
    TurretUnit& turret = turretOf(unit);
    // A direction other than 0 shows that both the turret's body and its shadow follow it.
    turret.direction = 5;
    // The fixture's first mount is the crew place: its flash shows over the upper picture.
    ASSERT_EQ(unit.hugeDesc().crewPlaceCount, 1);
    ASSERT_EQ(unit.gunStates.size(), 2u);
    // The flash borrows the turret's pictures because that table is long enough for indices such
    // as 62; the hull has only 7.
    Flash flash(writableDesc(turret).sprites, TURRET_SPRITE_COUNT);
    flash.attach(writableDesc(unit).weapon);
    // The counter runs down from 32 at the shot, so 31 is one tick later and 30 two. With
    // direction 7 the first mount shows frame 7 * 3 + 1 = 22, and with direction 20 the second
    // shows 20 * 3 + 2 = 62.
    unit.gunStates[0].flash = 31; // one tick after the shot
    unit.gunStates[0].lastDirection = 7;
    unit.gunStates[1].flash = 30;
    unit.gunStates[1].lastDirection = 20;
    queueAndDraw({&unit});

    std::vector<std::string> order;
    const HugeDesc& desc = unit.hugeDesc();
    for (const DrawCall& call : screen_.calls()) {
        if (call.slot == SLOT_DRAW_SPRITE_SHADOW) {
            order.push_back(indexIn(desc.sprites, call, SHADOW_FRAME) == HUGE_FRAME_SHADOW ? "shadow"
                                                                                           : "turret shadow");
        } else if (call.slot == SLOT_DRAW_SPRITE_RLE6_SORTED) {
            // The palette is asked first, since a flash's picture is also found in the turret's
            // table and could be taken for the turret itself.
            if (flash.owns(call))
                order.push_back("flash " + std::to_string(flash.frameOf(call)));
            else if (indexIn(desc.sprites, call, SORTED_FRAME) == hugeLowerFrame(0))
                order.push_back("lower");
            else if (indexIn(desc.sprites, call, SORTED_FRAME) == hugeUpperFrame(0))
                order.push_back("upper");
            else if (indexIn(turret.turretDesc().sprites, call, SORTED_FRAME) == 5)
                order.push_back("turret");
        }
    }
    // A flash's frame: the shot's direction x 3 frames + the ticks since the shot.
    EXPECT_EQ(order, (std::vector<std::string>{"shadow", "turret shadow", "lower", "flash 62", "upper",
                                               "flash 22", "turret"}));
    // Turret shadows are stored per direction like the bodies, so direction 5 is five places after
    // the first shadow.
    EXPECT_EQ(shadowFrames(turret.turretDesc().sprites), (std::vector<int32_t>{TURRET_FRAME_SHADOW + 5}));

    // A flash whose animation is over draws no more.
    unit.gunStates[0].flash = 29;
    unit.gunStates[1].flash = 0;
    queueAndDraw({&unit});
    for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
        EXPECT_FALSE(flash.owns(call));
}

TEST_F(HugeDrawTest, RunningFlashesAreRestoredInTheNextFrameToo) {
    HugeUnit& unit = train({"fx_engine"});
    TurretUnit& turret = turretOf(unit);
    Flash flash(writableDesc(turret).sprites, TURRET_SPRITE_COUNT);
    flash.attach(writableDesc(unit).weapon);
    queueAndDraw({&unit});
    // The baseline: with idle mounts and nothing changed, no block is asked to be restored for one
    // more frame.
    EXPECT_EQ(invalidateMarks(unit).countMarked(SCREEN_ONE_FRAME), 0u);
    // The flash starts at this value at the moment of the shot. Nothing else about the unit
    // changes, so the marks found below can only come from the running flash.
    unit.gunStates[1].flash = 32;
    unit.queueDraw();
    EXPECT_GT(invalidateMarks(unit).countMarked(SCREEN_ONE_FRAME), 0u);
}

// ---- Marking ------------------------------------------------------------------------------------

TEST_F(HugeDrawTest, AnUnchangedUnitMarksNothingAMovedOneItsOldAndNewPlaceAnOwnerChangeForTwoFrames) {
    HugeUnit& unit = train({"fx_engine"});
    // Queue, invalidate and queue again, so that the record and drawnOwner both match the unit.
    // Without this the first invalidate could mark for reasons left from its creation.
    unit.queueDraw();
    unit.invalidate();
    unit.queueDraw();
    EXPECT_EQ(invalidateMarks(unit).countMarked(0xFF), 0u) << "nothing changed";

    // Records the old place, so the invalidate after the move has both a picture to restore and a
    // new one to mark.
    unit.queueDraw();
    unit.moveTo(unit.posX + 64 * 256, unit.posY);
    // The unit has entered another cell, which train() did not open.
    see(unit);
    const BlockSnapshot moved = invalidateMarks(unit);
    EXPECT_GT(moved.countMarked(SCREEN_RESTORE), 0u);
    EXPECT_EQ(moved.countMarked(SCREEN_ONE_FRAME), 0u);

    // Settles the unit at its new place, so the marks of the move do not mix with those of the
    // owner change.
    unit.queueDraw();
    unit.invalidate();
    unit.queueDraw();
    // Setting the drawn owner wrong looks to invalidate like a change of side, without handing the
    // unit over. The last check shows that invalidate catches drawnOwner up with the real owner.
    unit.drawnOwner = static_cast<uint8_t>(tw::THEM);
    const BlockSnapshot changed = invalidateMarks(unit);
    EXPECT_GT(changed.countMarked(SCREEN_ONE_FRAME), 0u);
    EXPECT_EQ(unit.drawnOwner, unit.owner);
}

TEST_F(HugeDrawTest, AUnitThatLeavesTheMapRestoresEverythingItAndItsTurretsCovered) {
    HugeUnit& unit = train({"fx_engine"});
    unit.state |= UNIT_SELECTED;
    // Queued while selected and deselected before hiding, so the unit and its record disagree.
    // What has to be restored is what was drawn, which only the record still knows.
    unit.queueDraw();
    unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    // Also hides the records of the unit's turrets, since they have no item of their own on the
    // view.
    unit.hideFromScreen();
    const BlockSnapshot marks = BlockSnapshot::of(grid);
    EXPECT_GT(marks.countMarked(SCREEN_RESTORE), 0u);
    EXPECT_EQ(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    EXPECT_EQ(turretOf(unit).screenRecord.y, UNIT_RECORD_HIDDEN);
    // Once hidden there is nothing left to restore.
    grid.clear();
    // The records now say hidden, so a repeated call finds no picture and leaves the cleared grid
    // as it is.
    unit.hideFromScreen();
    EXPECT_EQ(BlockSnapshot::of(grid).countMarked(0xFF), 0u);
}

TEST_F(HugeDrawTest, AnUnseenUnitQueuesNothing) {
    HugeUnit& unit = train({"fx_engine"});
    // train() has opened the cell, so it is closed again here.
    mapGrid.cellVisibility[cellIndex(unit.cellX, unit.cellY)] = 0;
    unit.queueDraw();
    EXPECT_TRUE(itemsOf(unit).empty());
    // queueDraw marks the records hidden as well as queueing nothing, so no stale place remains
    // for the hull or its turret.
    EXPECT_EQ(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    EXPECT_EQ(turretOf(unit).screenRecord.y, UNIT_RECORD_HIDDEN);
}

// ---- Bars and marks -------------------------------------------------------------------------------

struct BarsCase {
    const char* name;
    uint32_t owner;
    bool selected;
    size_t rows; // the unit's bar rows: its morale in the skill and morale rows, two of health
};

TEST_F(HugeDrawTest, ASelectedOwnUnitShowsItsMoraleTwiceAndItsPassengersAnotherPlayersOnlyItsHealth) {
    constexpr BarsCase CASES[] = {{"own, selected", tw::US, true, 4},
                                  {"enemy, selected", tw::THEM, true, 2},
                                  {"own, not selected", tw::US, false, 0}};
    for (const BarsCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // The gun wagon has room for riders.
        HugeUnit& unit = train({"gunwagon"}, c.owner);
        // With no room for riders the number of boxes would be 0 in every case, and the check on
        // them would prove nothing.
        ASSERT_GT(unit.container.passengerCapacity, 0);
        if (c.selected)
            unit.state |= UNIT_SELECTED;
        queueAndDraw({&unit});
        const int32_t selector = unitSelector(*unit.desc);
        // Bars are 2 x selector wide and centred on the unit, so they start one selector to the
        // left of its x.
        EXPECT_EQ(barRowsAt(itemX(unit) - selector).size(), c.rows);
        // One outline per place, taken or free: no passenger has boarded here, yet the whole
        // capacity is expected.
        const size_t boxes =
            c.owner == tw::US && c.selected ? static_cast<size_t>(unit.container.passengerCapacity) : 0;
        EXPECT_EQ(screen_.count(SLOT_DRAW_RECT_OUTLINE), boxes);
        unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        emptyQueue();
    }
}

TEST_F(HugeDrawTest, TheRecordKeepsHealthBarGroupHighlightAndMoraleByte) {
    HugeUnit& unit = train({"fx_engine"});
    unit.state |= UNIT_SELECTED;
    unit.selectionGroup = 4;
    unit.health = 100;
    unit.queueDraw();
    const int32_t selector = unitSelector(*unit.desc);
    const uint32_t flags = unit.screenRecord.flags;
    // A full bar is 2 x selector wide. At 100 of 400 points it is a quarter of that: a selector of
    // 30 gives 2 * 100 * 30 / 400 = 15.
    EXPECT_EQ(hugeRecordHealthBar(flags), 2 * 100 * selector / 400);
    EXPECT_EQ(hugeRecordGroup(flags), 4);
    EXPECT_NE(flags & HUGE_FLAGS_HIGHLIGHT, 0u);
    EXPECT_NE(flags & HUGE_FLAGS_DAMAGED, 0u);
    // The health bar, group, highlight and state fit in the lowest 15 bits, and nothing may spill
    // above them.
    EXPECT_EQ(flags >> 15, 0u);
    // Morale is signed, so 32767 is added before scaling to the bar's width. With a selector of
    // 30, morale 0 gives 32767 * 60 >> 16 = 29 and the highest, 32767, gives 59.
    EXPECT_EQ(unit.screenRecord.moraleByte, ((unit.morale + 32767) * 2 * selector) >> 16);
    unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
}

// ---- Turrets ------------------------------------------------------------------------------------

TEST_F(HugeDrawTest, ATurretIsDrawnAtItsPlaceInItsDirectionSeeThroughWhileItsHugeUnitIsHighlighted) {
    HugeUnit& unit = train({"gunwagon"});
    ASSERT_EQ(unit.turrets.size(), 2u);
    TurretUnit& gun = turretOf(unit, 0);
    TurretUnit& flak = turretOf(unit, 1);
    // Different directions make sure that each turret is drawn by its own and not by its
    // neighbour's.
    gun.direction = 9;
    flak.direction = 30;
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "highlighted" : "plain");
        if (selected)
            unit.state |= UNIT_SELECTED;
        queueAndDraw({&unit});
        for (TurretUnit* turret : {&gun, &flak}) {
            const int32_t slot =
                selected ? SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH : SLOT_DRAW_SPRITE_RLE6_SORTED;
            // For a turret that is not destroyed the picture's index is simply its direction.
            const SpriteFrame* body = turret->turretDesc().sprites[turret->direction];
            std::vector<DrawCall> calls;
            for (const DrawCall& call : screen_.callsOf(slot))
                if (call.pointer<SpriteFrame>(SORTED_FRAME) == body)
                    calls.push_back(call);
            // Exactly one call also rules out that the turret is drawn twice, once with the hull
            // and once by itself.
            ASSERT_EQ(calls.size(), 1u);
            int32_t x = itemX(unit);
            int32_t y = itemY(unit);
            // Adds the turret's place on the hull to x and y in place, so both must start at the
            // hull's position.
            unit.addTurretDrawOffset(turret->index, x, y);
            EXPECT_EQ(calls[0].arg(SORTED_X), x);
            EXPECT_EQ(calls[0].arg(SORTED_Y), y);
            EXPECT_EQ(calls[0].pointer<uint16_t>(SORTED_PALETTE),
                      HugeDraw::palette(*turret, turret->turretDesc().colours.colourBlock, 0));
            // The huge unit alone was selected, so the turret's highlight must come from it.
            EXPECT_EQ((turret->screenRecord.flags & TURRET_FLAGS_HIGHLIGHT) != 0, selected);
        }
    }
    unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
}

TEST_F(HugeDrawTest, ATurretsBarrelFlashesAtTheBarrelsMuzzleOfTheWeaponInUse) {
    HugeUnit& unit = train({"gunwagon"});
    TurretUnit& turret = turretOf(unit, 0);
    TurretDesc& desc = writableDesc(turret);
    ASSERT_NE(desc.barrelPoints, nullptr);
    ASSERT_GE(desc.barrelCount, 1);
    turret.direction = 12;
    // Sizes the counters to the barrels and silences them all, so only barrel 0 can flash.
    turret.barrelFlash.assign(static_cast<size_t>(desc.barrelCount), 0);
    turret.barrelFlash[0] = 30; // two ticks after the shot
    // Two flashes with different palettes are attached at once, so a flash drawn for the weapon
    // not in use is noticed.
    Flash first(unit.hugeDesc().sprites, HUGE_SPRITE_COUNT);
    Flash second(desc.sprites, TURRET_SPRITE_COUNT);
    first.attach(desc.weapon1);
    second.attach(desc.weapon2);
    for (const bool secondWeapon : {false, true}) {
        SCOPED_TRACE(secondWeapon ? "second weapon" : "first weapon");
        turret.weapon = secondWeapon ? TURRET_WEAPON_SECOND : TURRET_WEAPON_DIRECT;
        queueAndDraw({&unit});
        const Flash& used = secondWeapon ? second : first;
        const Flash& other = secondWeapon ? first : second;
        std::vector<DrawCall> calls;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED)) {
            // Checked on each call and for both weapons: the weapon not in use must never flash.
            EXPECT_FALSE(other.owns(call));
            if (used.owns(call))
                calls.push_back(call);
        }
        if (!secondWeapon) {
            // The first flash borrows the huge unit's 7 pictures: frame 12 x 3 + 2 lies beyond them.
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        // Direction 12 with two ticks since the shot gives frame 12 * 3 + 2 = 38.
        EXPECT_EQ(second.frameOf(calls[0]), 12 * 3 + 2);
        int32_t x = itemX(unit);
        int32_t y = itemY(unit);
        unit.addTurretDrawOffset(turret.index, x, y);
        // Barrel 0 comes first in the table, so its point for direction 12 is entry 12. The point
        // is relative to the turret's place, not to the hull's.
        const UnitHotPoint& muzzle = desc.barrelPoints[12];
        EXPECT_EQ(calls[0].arg(SORTED_X), x + muzzle.x);
        EXPECT_EQ(calls[0].arg(SORTED_Y), y + muzzle.y);
    }
}

TEST_F(HugeDrawTest, ATurretAmmunitionBarOf63DrawsNoRow) {
    for (const uint32_t owner : {tw::US, tw::THEM}) {
        SCOPED_TRACE(owner == tw::US ? "own" : "enemy");
        HugeUnit& unit = train({"gunwagon"}, owner);
        TurretUnit& turret = turretOf(unit, 0);
        unit.state |= UNIT_SELECTED;
        // Both flags are set by hand, as the turret's bars are wanted beside the hull's. Both are
        // cleared at the end of the pass.
        turret.state |= UNIT_SELECTED;
        queueAndDraw({&unit});
        const uint32_t bars = turret.screenRecord.bars;
        // The two ammunition bars are six-bit fields, at bits 16 and 22, so 63 is the largest
        // value they can hold and is kept for "none". A real bar has to stay below it.
        const uint32_t ammo1 = bars >> 16 & 0x3F;
        const uint32_t ammo2 = bars >> 22 & 0x3F;
        int32_t x = itemX(unit);
        int32_t y = itemY(unit);
        unit.addTurretDrawOffset(turret.index, x, y);
        // The left edge uses the turret's own selector and place, since its bars are centred on
        // the turret and not on the hull.
        const std::set<int64_t> rows = barRowsAt(x - unitSelector(*turret.desc));
        if (owner == tw::US) {
            // Full ammunition: both rows drawn, above morale, skill and two rows of health.
            EXPECT_LT(ammo1, 63u);
            EXPECT_LT(ammo2, 63u);
            EXPECT_EQ(rows.size(), 6u);
        } else {
            // Another player's ammunition reads "none", 63 in six bits: no rows.
            EXPECT_EQ(ammo1, 63u);
            EXPECT_EQ(ammo2, 63u);
            EXPECT_EQ(rows.size(), 4u);
        }
        unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
        turret.state &= static_cast<uint16_t>(~UNIT_SELECTED);
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        emptyQueue();
    }
}

TEST_F(HugeDrawTest, ADestroyedTurretKeepsBeingDrawnBurntUntilItsHugeUnitGoes) {
    HugeUnit& unit = train({"gunwagon"});
    TurretUnit& turret = turretOf(unit, 1);
    turret.direction = 3;
    // The turret dies alone; the hull stays alive and goes on drawing it.
    killUnit(turret, 0, tw::THEM);
    ASSERT_TRUE(turret.isDestroyed());
    for (int32_t frame = 0; frame < 3; ++frame) {
        queueAndDraw({&unit});
        // The burnt pictures are stored per direction too, so the turret keeps facing 3 after its
        // death, and its burnt shadow with it.
        EXPECT_EQ(sortedFrames(turret.turretDesc().sprites),
                  (std::vector<int32_t>{TURRET_FRAME_DESTROYED + 3}));
        EXPECT_EQ(shadowFrames(turret.turretDesc().sprites),
                  (std::vector<int32_t>{TURRET_FRAME_DESTROYED + TURRET_FRAME_SHADOW + 3}));
        runTicks(1);
        // A tick runs game code that may change visibility, so the cell is opened again for the
        // next frame.
        see(unit);
    }
    // The huge unit goes, and the burnt turret with it: its picture is restored.
    int32_t x = itemX(unit);
    // Place and picture are read before the deletion, because neither the unit nor its turret may
    // be used after it. The picture belongs to the description and can still be read.
    int32_t y = itemY(unit);
    unit.addTurretDrawOffset(1, x, y);
    const SpriteFrame* body = turret.turretDesc().sprites[TURRET_FRAME_DESTROYED + 3];
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    deleteUnit(unit, true);
    const BlockSnapshot marks = BlockSnapshot::of(grid);
    const SpriteFrameHeader header = readSpriteFrameHeader(body->header);
    const int32_t left = x + header.offsetX;
    const int32_t top = y + header.offsetY;
    // A block is 16 pixels wide and 8 high. Checking two opposite corners shows that the whole
    // picture is covered; the last pixel is at left + width - 1, so left 100 and width 40 give
    // columns 6 and 139 / 16 = 8.
    EXPECT_NE(marks.at(left / 16, top / 8) & SCREEN_RESTORE, 0);
    EXPECT_NE(marks.at((left + header.width - 1) / 16, (top + header.height - 1) / 8) & SCREEN_RESTORE, 0);
}

// ---- A train drawn into a picture -----------------------------------------------------------------

// The pixels of the recorded sprite calls, painted in call order into an RGB picture; shadows darken.
class Picture {
  public:
    Picture(int32_t width, int32_t height)
        : width_(width), height_(height), rgb_(size_t(width * height), 0) {}

    // Only sorted bodies and shadows are painted. Bar lines and outlines are passed over, so they
    // add nothing to the counts. Call order matters, as later pixels replace earlier ones.
    void paint(const std::vector<DrawCall>& calls) {
        for (const DrawCall& call : calls) {
            if (call.slot == SLOT_DRAW_SPRITE_RLE6_SORTED ||
                call.slot == SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH)
                paintFrame(call.pointer<SpriteFrame>(SORTED_FRAME), call.pointer<uint16_t>(SORTED_PALETTE),
                           static_cast<int32_t>(call.arg(SORTED_X)), static_cast<int32_t>(call.arg(SORTED_Y)),
                           Runs::RLE6);
            else if (call.slot == SLOT_DRAW_SPRITE_SHADOW)
                paintFrame(call.pointer<SpriteFrame>(SHADOW_FRAME), nullptr,
                           static_cast<int32_t>(call.arg(SHADOW_X)), static_cast<int32_t>(call.arg(SHADOW_Y)),
                           Runs::SHADOW);
        }
    }
    // Outside the picture reads as unpainted, so the counting rectangles may run over its edges.
    uint32_t at(int32_t x, int32_t y) const {
        return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0 : rgb_[size_t(y * width_ + x)];
    }
    // The pixels of a colour (within a tolerance per channel) inside the rectangle.
    int32_t count(uint32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int32_t slack) const {
        // Right and bottom are included, here and in countPainted, so callers pass left + width -
        // 1.
        int32_t n = 0;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x)
                if (near(at(x, y), colour, slack))
                    ++n;
        return n;
    }
    int32_t countPainted(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
        int32_t n = 0;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x)
                if (at(x, y) != 0)
                    ++n;
        return n;
    }

  private:
    static bool near(uint32_t a, uint32_t b, int32_t slack) {
        // Compares red, green and blue separately, so a large difference in one channel cannot be
        // made up by the others.
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > slack)
                return false;
        return true;
    }
    static std::vector<uint8_t> bytesOf(const SpriteFrame* frame) {
        const uint8_t* bytes = spriteBytes(frame);
        // A sprite does not state its total size, so it is found by walking the rows: each begins
        // with a 16-bit count of the bytes that follow. The height in the header must be right, or
        // the walk leaves the sprite.
        size_t size = SPRITE_HEADER_BYTES;
        for (uint16_t row = 0; row < spriteHeight(frame); ++row)
            size += SPRITE_ROW_COUNT_BYTES + loadU16LE(bytes + size);
        return {bytes, bytes + size};
    }
    void paintFrame(const SpriteFrame* frame, const uint16_t* palette, int32_t x, int32_t y, Runs runs) {
        if (frame == nullptr)
            return;
        for (const FramePixel& pixel : decodeFrame(bytesOf(frame), runs)) {
            const int32_t px = x + pixel.x;
            const int32_t py = y + pixel.y;
            // Pixels outside the picture are dropped one by one, so a sprite across the edge is
            // still painted in part.
            if (px < 0 || py < 0 || px >= width_ || py >= height_)
                continue;
            uint32_t& out = rgb_[size_t(py * width_ + px)];
            // A shadow halves each channel, and the mask removes the bit that slides in from the
            // channel above: 0x030303 >> 1 is 0x018181, and masked 0x010101.
            if (runs == Runs::SHADOW)
                out = out == 0 ? 0x010101 : (out >> 1) & 0x7F7F7F;
            else if (palette != nullptr)
                out = rgbFrom565(palette[pixel.item & 0xFF]) | 0x010101;
        }
    }

    int32_t width_, height_;
    // 0 means unpainted. Body pixels get the lowest bit of each channel set, so a black one still
    // counts as painted.
    std::vector<uint32_t> rgb_;
};

// Looks the art up by the description's name, so a wagon can be measured with the shape its
// pictures were made from. An unknown name throws instead of returning some default shape.
HugeArt artOf(const std::string& name) {
    for (const TrainArtKind& kind : trainArtKinds())
        if (kind.name == name)
            return kind.art;
    throw std::runtime_error("no picture of " + name);
}

TEST_F(HugeDrawTest, ATrainDrawnIntoAPictureShowsItsEngineWagonsAndTurretsWhereTheyStand) {
    // Colours are compared here, not only pointers, so the palettes must hold their real contents
    // before anything is drawn.
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    TrainConsist& consist = makeTrain({"loco", "gunwagon", "carriage"}, tw::US, FIELD_X, FIELD_Y, 0);
    const std::vector<HugeUnit*> wagons = wagonsOf(consist);
    ASSERT_EQ(wagons.size(), 3u);
    // All wagons go into one queue and one frame, so the picture shows them sorted against each
    // other as in the game.
    emptyQueue();
    for (HugeUnit* wagon : wagons) {
        see(*wagon);
        wagon->queueDraw();
    }
    drawFrame();
    Picture picture(screen_.width(), screen_.height());
    picture.paint(screen_.calls());

    for (HugeUnit* wagon : wagons) {
        SCOPED_TRACE(wagon->desc->name);
        // Every living hull wears its band of the trains' colour around its middle, in the lower or the
        // upper picture.
        const int32_t x = itemX(*wagon);
        const int32_t y = itemY(*wagon);
        // Bounds come from the art's own size and leave room around it. The tolerance of 24 is
        // needed because a 565 palette keeps only 5 or 6 bits per channel. The second check covers
        // 17 x 11 = 187 pixels, of which more than 100 must be painted.
        const HugeSize size = hugeArtSize(artOf(wagon->desc->name).shape);
        EXPECT_GT(picture.count(HUGE_MARK_RGB, x - 2 * size.halfLength, y - 64, x + 2 * size.halfLength,
                                y + 32, 24),
                  20);
        // The body is solid where its middle stands.
        EXPECT_GT(picture.countPainted(x - 8, y - 8, x + 8, y + 2), 100);
    }
    // The gun wagon's turrets stand on its roof: painted at each turret's place, rising above the hull's
    // middle.
    HugeUnit& gunWagon = *wagons[1];
    for (size_t i = 0; i < gunWagon.turrets.size(); ++i) {
        SCOPED_TRACE(i);
        int32_t x = itemX(gunWagon);
        int32_t y = itemY(gunWagon);
        gunWagon.addTurretDrawOffset(static_cast<int32_t>(i), x, y);
        // The header gives the picture's offset from the turret's place and its size, from which
        // the rectangle to count in follows.
        const SpriteFrameHeader body = readSpriteFrameHeader(
            turretOf(gunWagon, i).turretDesc().sprites[turretOf(gunWagon, i).direction]->header);
        // Screen y grows downward, so a smaller value means that the top of the turret is above
        // the hull's middle.
        EXPECT_LT(y + body.offsetY, itemY(gunWagon));
        // A quarter of the rectangle is enough, since the corners around a turret are transparent.
        EXPECT_GT(picture.countPainted(x + body.offsetX, y + body.offsetY, x + body.offsetX + body.width - 1,
                                       y + body.offsetY + body.height - 1),
                  body.width * body.height / 4);
    }
    // Nothing is painted far from the train.
    const int32_t headX = itemX(*wagons[0]);
    // Catches sprites drawn at a wrong place: the picture must be empty from 200 pixels above the
    // engine upward and from 300 pixels to its right.
    EXPECT_EQ(picture.countPainted(0, 0, screen_.width() - 1, itemY(*wagons[0]) - 200), 0);
    EXPECT_EQ(picture.countPainted(headX + 300, 0, screen_.width() - 1, screen_.height() - 1), 0);
}

// A river across the field: four rows of deep water.
std::vector<std::string> riverRows() {
    // Same size as the open field, with rows 4 to 7 as water, so the ship placed in row 5 has
    // water on both sides.
    std::vector<std::string> rows(12, std::string(40, '.'));
    for (size_t row = 4; row < 8; ++row)
        rows[row] = std::string(40, '~');
    return rows;
}

class HugeDrawRiverTest : public HugeDrawTest {
  protected:
    // The rows go through the constructor because the map already exists when SetUp runs.
    HugeDrawRiverTest() : HugeDrawTest(riverRows()) {}
};

TEST_F(HugeDrawRiverTest, AShipOnTheRiverDrawnIntoAPictureShowsItsHullAndItsTurretOnTheForedeck) {
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    HugeUnit& ship = train({"gunboat"}, tw::US, FIELD_X, tw::cellMiddle(5));
    // The later lines use turret 0 only, so the description must carry exactly this one.
    ASSERT_EQ(ship.turrets.size(), 1u);
    queueAndDraw({&ship});
    Picture picture(screen_.width(), screen_.height());
    picture.paint(screen_.calls());

    const int32_t x = itemX(ship);
    const int32_t y = itemY(ship);
    const HugeSize size = hugeArtSize(HugeShape::GUNBOAT);
    EXPECT_GT(
        picture.count(HUGE_MARK_RGB, x - 2 * size.halfLength, y - 64, x + 2 * size.halfLength, y + 32, 24),
        20);
    // The turret stands toward the bow, which leads down-right on the screen.
    int32_t tx = x;
    int32_t ty = y;
    ship.addTurretDrawOffset(0, tx, ty);
    // Only x is compared: a place further right than the hull's middle is what tells the bow from
    // the stern here.
    EXPECT_GT(tx, x);
    const TurretUnit& turret = turretOf(ship, 0);
    const SpriteFrameHeader body =
        readSpriteFrameHeader(turret.turretDesc().sprites[turret.direction]->header);
    EXPECT_GT(picture.countPainted(tx + body.offsetX, ty + body.offsetY, tx + body.offsetX + body.width - 1,
                                   ty + body.offsetY + body.height - 1),
              body.width * body.height / 4);
}

} // namespace
