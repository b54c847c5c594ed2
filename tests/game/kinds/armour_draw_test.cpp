// The armoured vehicles' drawing on the recording draw table: the frames of each state and kind, the
// muzzle flash's frames over its countdown, the figures on the hull, the vehicle palettes, frames
// beyond the pack, and the blocks a still or changed vehicle marks.
#include "game/kinds/armour/armour_draw.h"

#include "game/flow/net.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/kinds_draw.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr uint32_t LOCAL = 0;
constexpr MapCell CELL = {6, 6};

// The frame helpers return sprite table indexes in ascending order, so an expected list states
// which sprites a pass draws, repeats included, and leaves the drawing order unchecked.
class ArmourDrawTest : public KindsDrawWorld {
  protected:
    // A vehicle of the local player, seen, in the view, facing `body` with its turret on `turret`.
    GunVehicleUnit& vehicle(ArmourType type, int32_t body, int32_t turret) {
        GunVehicleUnit& unit = makeArmour(type, LOCAL, CELL, body);
        // Both directions are written straight into the fields, so the sprite indexes a test
        // expects follow from the two arguments alone.
        unit.body = static_cast<uint8_t>(body);
        unit.turretDir = static_cast<uint8_t>(turret);
        see(unit);
        return unit;
    }

    // The sprite table indexes of the frames drawn by a slot, in order.
    std::vector<int32_t> framesOf(const GunVehicleUnit& unit, int32_t slot, size_t arg) const {
        std::vector<int32_t> indexes = KindsDrawWorld::framesOf(unit.gunVehicleDesc().graphics(), slot, arg);
        std::sort(indexes.begin(), indexes.end());
        return indexes;
    }
    std::vector<int32_t> bodyFrames(const GunVehicleUnit& unit) const {
        std::vector<int32_t> frames = KindsDrawWorld::bodyFrames(unit.gunVehicleDesc().graphics());
        std::sort(frames.begin(), frames.end());
        return frames;
    }

    // The figure items queued for a vehicle.
    static int32_t figureItems() {
        // The count covers the whole frame list, whichever unit queued an item, so a test that
        // uses it must keep figures on a single vehicle.
        int32_t count = 0;
        for (int32_t bucket = 0; bucket < FLIST_BUCKET_COUNT; ++bucket)
            for (const FListItem* item = FList::bucketHead(bucket); item != nullptr; item = item->next)
                if ((item->flags & ARMOUR_FIGURE_LAYERS) != 0)
                    ++count;
        return count;
    }
};

TEST_F(ArmourDrawTest, EachStateAndKindDrawsItsFramesInItsLayers) {
    enum Condition { INTACT, DISABLED, DESTROYED, RAISED };
    struct Case {
        const char* name;
        ArmourType type;
        Condition condition;
        std::vector<int32_t> first;   // bodies drawn by the ground pass
        std::vector<int32_t> bodies;  // bodies drawn by the later passes
        std::vector<int32_t> shadows; // shadows
    };
    // Body and turret take different directions, so a sprite picked with the wrong one gives a
    // wrong index: 32 + D is 35 and 192 + T is 201.
    constexpr int32_t D = 3;
    constexpr int32_t T = 9;
    // Frames come in groups of 32 directions. Disabling a tank swaps 32 + D for 64 + D, so 35
    // becomes 67. Destruction leaves 96 + D as the one hull body of the later passes and adds 128
    // + D to the ground pass. The group at 224 is a tank's destroyed turret but the mzenit's
    // raised barrels, and a destroyed mzenit draws neither turret nor turret shadow.
    const Case cases[] = {
        {"intact tank", ArmourType::TANK, INTACT, {}, {D, 32 + D, 192 + T}, {160 + D, 256 + T}},
        {"disabled tank", ArmourType::TANK, DISABLED, {}, {D, 64 + D, 192 + T}, {160 + D, 256 + T}},
        {"destroyed tank", ArmourType::TANK, DESTROYED, {128 + D}, {96 + D, 224 + T}, {160 + D, 256 + T}},
        {"destroyed tank2", ArmourType::TANK2, DESTROYED, {128 + D}, {96 + D, 224 + T}, {160 + D, 256 + T}},
        {"destroyed mzenit", ArmourType::MZENIT, DESTROYED, {128 + D}, {96 + D}, {160 + D}},
        {"mzenit with raised barrels",
         ArmourType::MZENIT,
         RAISED,
         {},
         {D, 32 + D, 224 + T},
         {160 + D, 256 + T}},
        {"intact samo", ArmourType::SAMO, INTACT, {}, {D, 32 + D}, {160 + D}},
        {"destroyed samo", ArmourType::SAMO, DESTROYED, {128 + D}, {96 + D}, {160 + D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GunVehicleUnit& unit = vehicle(c.type, D, T);
        if (c.condition == DISABLED)
            unit.disabled = 1;
        if (c.condition == DESTROYED) {
            // The dead bit and the disabled flag are set by hand, so the case checks the drawing
            // alone, without the vehicle's death step running first.
            unit.state |= UNIT_DEAD;
            unit.disabled = 1;
        }
        // The reference cast throws on any other class, so RAISED may be paired with MZENIT alone.
        if (c.condition == RAISED)
            dynamic_cast<MzenitUnit&>(unit).barrelSet = 1;
        unit.queueDraw();
        screen_.clear();
        FList::drawFirstLayer();
        EXPECT_EQ(bodyFrames(unit), c.first);
        // Without this second clear the ground pass's 128 + D, here 131, would still be in the
        // recording and turn up among the bodies of the later passes.
        screen_.clear();
        FList::drawLayers();
        EXPECT_EQ(bodyFrames(unit), c.bodies);
        EXPECT_EQ(framesOf(unit, SLOT_DRAW_SPRITE_SHADOW, SHADOW_FRAME_ARG), c.shadows);
        // The next case puts its vehicle on the same cell, so this one and the per-frame unit
        // state have to go first.
        deleteUnit(unit, true);
        UnitFrame::reset();
    }
}

TEST_F(ArmourDrawTest, AFiveFrameFlashAtFullSpeedShowsFramesZeroToFourThenNothing) {
    GunVehicleUnit& unit = vehicle(ArmourType::TANK, 4, 4);
    const UnitGraphics& graphics = unit.gunVehicleDesc().graphics();
    // A flash of five frames in one direction, drawn with its own palette and routine.
    uint16_t flashPalette[256] = {};
    AniFile file;
    file.frames = graphics.sprites; // any five checked frames serve
    file.frameCount = 5;
    // With 0 frames per variant the direction shifts nothing: the turret points to 4, yet frames 0
    // to 4 are expected.
    file.framesPerVariant = 0;
    file.speed = ANI_SPEED_ONE;
    file.drawSlot = SLOT_DRAW_SPRITE_RLE6_SORTED;
    file.palette = reinterpret_cast<uint8_t*>(flashPalette);
    file.markMode = SCREEN_DRAWN;
    AnimatDesc animation("fxflash");
    animation.fileCount = 1;
    animation.files[0] = &file;
    GunVehicleDesc& desc = this->desc(ArmourType::TANK);
    // The description is given a pointer to a local animation, so the old pointer is kept to be
    // put back.
    Desc* const saved = desc.weapon1.animation;
    desc.weapon1.animation = &animation;

    std::map<int32_t, const SpriteFrame*> shown; // ticks after the shot -> flash frame drawn
    // The countdown starts at MUZZLE_FLASH_TICKS, so the ticks since the shot are that value less
    // flash1. At ANI_SPEED_ONE each tick moves one frame: tick 3 draws frame 3, and tick 5 is
    // already past the last of the five. The final round runs with flash1 at 0.
    for (int32_t tick = 0; tick <= MUZZLE_FLASH_TICKS; ++tick) {
        unit.flash1 = static_cast<uint8_t>(MUZZLE_FLASH_TICKS - tick);
        Screen::screenGrid().clear();
        drawFrame();
        // The tank's figures go through the same drawing routine, so the flash is recognised by
        // the address of its palette and not by the slot.
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
            if (call.pointer<uint16_t>(SORTED_PALETTE_ARG) == flashPalette)
                shown[tick] = call.pointer<SpriteFrame>(SORTED_FRAME_ARG);
        // A showing flash marks its blocks for this frame and the next.
        const bool marked = BlockSnapshot::of(Screen::screenGrid()).countMarked(SCREEN_ONE_FRAME) > 0;
        EXPECT_EQ(marked, shown.count(tick) == 1) << tick;
    }
    // This comes before the ASSERT, which leaves the test on failure and would otherwise keep the
    // description pointing at a dead local.
    desc.weapon1.animation = saved;
    // The loop below reads the map with [], which adds a null entry for a missing tick, so the
    // number of entries is settled first.
    ASSERT_EQ(shown.size(), 5u);
    for (int32_t t = 0; t < 5; ++t)
        EXPECT_EQ(shown[t], graphics.sprites[t]) << t;
}

TEST_F(ArmourDrawTest, AFlashFrameFollowsSpeedAndDirection) {
    AniFile file;
    file.frames = nullptr;
    file.frameCount = 32 * 6;
    file.framesPerVariant = 6;
    file.speed = ANI_SPEED_ONE / 2;
    AnimatDesc animation("fxflash2");
    animation.fileCount = 1;
    animation.files[0] = &file;
    struct Case {
        int32_t countdown, direction;
        bool shows;
        int32_t frame;
    };
    // At half speed the frame is half the elapsed ticks, rounded down. Countdown 29 is 3 ticks in
    // and gives frame 1. Countdown 27 is 5 ticks in and gives 2, plus 2 x 6 for direction 2, so
    // 14. Countdown 26 is 6 ticks in and shows nothing, although half of that would be frame 3,
    // still inside the six frames of a direction.
    for (const Case& c : {Case{32, 0, true, 0}, Case{29, 0, true, 1}, Case{27, 2, true, 2 + 12},
                          Case{26, 5, false, 0}, Case{0, 0, false, 0}}) {
        SCOPED_TRACE(c.countdown);
        const AniFile* found = nullptr;
        int32_t frame = -1;
        EXPECT_EQ(flashFrame(&animation, c.countdown, c.direction, found, frame), c.shows);
        if (c.shows) {
            EXPECT_EQ(frame, c.frame);
        }
    }
    const AniFile* found = nullptr;
    int32_t frame = -1;
    EXPECT_FALSE(flashFrame(nullptr, 32, 0, found, frame));
}

TEST_F(ArmourDrawTest, ThreePassengersShowThreeFiguresClosedAndFourOpen) {
    GunVehicleDesc& desc = this->desc(ArmourType::TANK);
    // One crew place and four rider places: the crew figure shows only in march state.
    desc.crewPlaces = 1;
    desc.riderPlaces = 4;
    GunVehicleUnit& unit = vehicle(ArmourType::TANK, 0, 0);
    ASSERT_TRUE(addPassengers(unit, 3));
    // The vehicle's tick is what puts the passengers on their hull places, so one has to run
    // before the frame is prepared.
    runTicks(1);
    see(unit);
    // The frame's queue step asks every unit in and around the view to queue itself.
    FList::prepareFrame();
    EXPECT_EQ(figureItems(), 3);
    FList::drawFirstLayer();
    FList::drawLayers();

    unit.setAltMode(false);
    runTicks(1);
    // The tick may close an open vehicle again, and the fourth figure, the crew's, depends on it
    // still being open.
    ASSERT_EQ(unit.buttonedUp, 0);
    see(unit);
    FList::prepareFrame();
    EXPECT_EQ(figureItems(), 4);
    screen_.clear();
    FList::drawFirstLayer();
    FList::drawLayers();
    // Every figure is a soldier frame in a soldier palette.
    const uint8_t* soldierColours = soldierColourBlock();
    ASSERT_NE(soldierColours, nullptr);
    size_t figures = 0;
    // A figure is recognised by a palette address inside the soldier colour block, since the slot
    // alone does not tell what was drawn.
    for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED)) {
        const auto* palette = call.pointer<uint8_t>(SORTED_PALETTE_ARG);
        if (palette >= soldierColours && palette < soldierColours + SOLDIER_COLOUR_BLOCK_BYTES)
            ++figures;
    }
    EXPECT_EQ(figures, 4u);
    desc.crewPlaces = armour_world::CREW_PLACES;
    desc.riderPlaces = armour_world::RIDER_PLACES;
}

TEST_F(ArmourDrawTest, AStillTankMarksNothingAndAMovedFigureMarksItsPlace) {
    GunVehicleUnit& unit = vehicle(ArmourType::TANK, 0, 0);
    ASSERT_TRUE(addPassengers(unit, 1));
    runTicks(1);
    see(unit);
    unit.queueDraw();
    // The mask 0xFF takes in every mark bit, so this excludes marks of any sort on a vehicle that
    // has not changed since it was queued.
    EXPECT_EQ(invalidateMarks(unit).countMarked(0xFF), 0u);

    // The figure stood elsewhere in the last frame, on the same row: only its blocks are marked.
    const int32_t place = armour_world::CREW_PLACES;
    ASSERT_NE(unit.hullRecord[place].y, HULL_PLACE_NONE);
    const HullPlaceRecord now = unit.hullRecord[place];
    // The recorded x is a signed byte, so the figure's own x must be -64 or more for the shifted
    // value to survive the cast.
    unit.hullRecord[place].x = static_cast<int8_t>(now.x - 64);
    const BlockSnapshot marked = invalidateMarks(unit);
    EXPECT_GT(marked.countMarked(SCREEN_RESTORE | SCREEN_PRESENT), 0u);
    EXPECT_EQ(marked.countMarked(SCREEN_ONE_FRAME), 0u);
    const UnitScreenRecord& record = UnitFrame::state(unit).record;
    // The record holds the vehicle's place on the map, so the view origin comes off and the
    // figure's offset on the hull goes on.
    const int32_t x = record.x - MapView::originX() + now.x;
    const int32_t y = record.y - MapView::originY() + now.y;
    const SpriteFrame* figure = HullPlaces::figureFrame(unit, now);
    ASSERT_NE(figure, nullptr);
    BlockGrid expected;
    expected.setSize(marked.width, marked.height);
    // The expected grid is the union of two rectangles, the figure's present place and the one 64
    // pixels to its left, so a mark left out at either end fails the comparison.
    expected.markSpriteRect(SCREEN_RESTORE | SCREEN_PRESENT, x, y, figure);
    expected.markSpriteRect(SCREEN_RESTORE | SCREEN_PRESENT, x - 64, y, figure);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));
}

TEST_F(ArmourDrawTest, ATurnedTurretMarksTheTurretButNotTheHull) {
    GunVehicleUnit& unit = vehicle(ArmourType::TANK, 0, 0);
    // Queueing records the vehicle as drawn with its turret on 0, and the later invalidate
    // compares the new direction with that record.
    unit.queueDraw();
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    unit.turretDir = 8;
    unit.invalidate();
    const UnitScreenRecord& record = UnitFrame::state(unit).record;
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    int32_t px = 0;
    int32_t py = 0;
    ArmourDraw::pivot(unit, 0, px, py);
    const BlockSnapshot marked = BlockSnapshot::of(grid);
    // The old and new turret and its shadow, marked alone on a cleared grid.
    grid.clear();
    // Frames 192 and 200 are the old and new turret, 256 and 264 their shadows. They sit at the
    // hull's pivot, and no hull frame is among them, so hull blocks outside these rectangles would
    // break the equality.
    for (int32_t frame : {192, 192 + 8, 256, 256 + 8})
        ArmourDraw::markFrame(unit, frame, x + px, y + py, SCREEN_RESTORE | SCREEN_PRESENT);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(grid), marked));
    // Two empty grids would also compare equal, so at least one block must be marked.
    EXPECT_GT(marked.countMarked(SCREEN_RESTORE), 0u);
}

TEST_F(ArmourDrawTest, APaletteBeyondTheColourBlockIsPaletteZero) {
    GunVehicleUnit& unit = vehicle(ArmourType::TANK, 0, 0);
    const uint8_t* block = unit.gunVehicleDesc().graphics().colourBlock;
    ASSERT_NE(block, nullptr);
    struct Case {
        uint32_t slot;
        int32_t blink;
        int32_t palette;
    };
    const int32_t last = static_cast<int32_t>(PLAYER_COLOUR_VARIANTS_MAX) - 1;
    // A colour slot owns two palettes of 512 bytes, and the index is 2 x slot + blink: slot 3 with
    // blink 1 is palette 7, at byte 3584. Slot 40 with blink 1 gives palette 0 and not 1, because
    // the fallback drops the blink too.
    for (const Case& c :
         {Case{0, 0, 0}, Case{0, 1, 1}, Case{3, 1, 7}, Case{static_cast<uint32_t>(last), 1, 2 * last + 1},
          Case{PLAYER_COLOUR_VARIANTS_MAX, 0, 0}, Case{40, 1, 0}}) {
        SCOPED_TRACE(c.slot);
        playerColourSlot[LOCAL] = c.slot;
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(ArmourDraw::vehiclePalette(unit, c.blink)),
                  block + 512 * c.palette);
    }
}

TEST_F(ArmourDrawTest, AFrameBeyondThePackDrawsAndMarksNothing) {
    GunVehicleUnit& samo = vehicle(ArmourType::SAMO, 0, 0);
    // SAMO_SPRITE_COUNT is the first index past the end. Index 200 is 192 + 8, a turret frame in a
    // tank's pack that this turretless kind does not have.
    for (int32_t index : {-1, SAMO_SPRITE_COUNT, 200, TANK_SPRITE_COUNT, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ArmourDraw::vehicleFrame(samo, index), nullptr);
        screen_.clear();
        Screen::screenGrid().clear();
        ArmourDraw::drawFrame(samo, index, 100, 100, 100, 0, false);
        ArmourDraw::drawShadow(samo, index, 100, 100);
        EXPECT_EQ(screen_.count(), 0u);
        EXPECT_EQ(BlockSnapshot::of(Screen::screenGrid()).countMarked(0xFF), 0u);
    }
    // The last valid index must still give a frame, which catches a limit set one too low.
    EXPECT_NE(ArmourDraw::vehicleFrame(samo, SAMO_SPRITE_COUNT - 1), nullptr);
}

// A soldier description of a camouflage of its own, for a passenger's figure.
class CamouflagedDesc : public UnitDesc {
  public:
    explicit CamouflagedDesc(int32_t value) : UnitDesc("fxcamo") { camouflage = value; }
};

TEST_F(ArmourDrawTest, ARiderWearsItsPassengersCamouflageAndTheCrewTheHullSoldiers) {
    GunVehicleUnit& unit = vehicle(ArmourType::TANK, 0, 0);
    ASSERT_TRUE(addPassengers(unit, 2));
    const uint8_t* block = soldierColourBlock();
    ASSERT_NE(block, nullptr);
    CamouflagedDesc third(3);
    CamouflagedDesc beyond(20); // 2 x 20 lies past the 32 soldier palettes
    unit.container.passengers[0].desc = &third;
    unit.container.passengers[1].desc = &beyond;
    const int32_t crewCamouflage = desc(ArmourType::TANK).riderDesc()->camouflage;
    constexpr int32_t C = armour_world::CREW_PLACES;
    struct Case {
        int32_t place, blink, palette;
    };
    // Place C holds the first passenger, whose camouflage 3 gives palettes 6 and 7. The second
    // one's 20 would give 41 with the blink, past the 32, and falls back to 0. Place C + 2 has no
    // passenger and takes the hull soldier's camouflage, as the crew places do.
    for (const Case& c :
         {Case{0, 0, 2 * crewCamouflage}, Case{C - 1, 1, 2 * crewCamouflage + 1}, Case{C, 0, 6},
          Case{C, 1, 7}, Case{C + 1, 1, 0}, Case{C + 2, 0, 2 * crewCamouflage}}) {
        SCOPED_TRACE(c.place);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(HullPlaces::figurePalette(unit, c.place, c.blink)),
                  block + 512 * c.palette);
    }
    // The two descriptions are locals and end with the test, while the vehicle is still in the
    // world, so its passengers must not keep pointing at them.
    unit.container.passengers[0].desc = &rifleman();
    unit.container.passengers[1].desc = &rifleman();
}

TEST_F(ArmourDrawTest, LeavingTheMapEmptiesTheHullPlacesAndRestoresTheLastRecord) {
    GunVehicleUnit& unit = vehicle(ArmourType::TANK, 0, 0);
    ASSERT_TRUE(addPassengers(unit, 2));
    runTicks(1);
    see(unit);
    unit.queueDraw();
    // Clearing after the queue step leaves the grid empty, so the marks found at the end come from
    // leaving the map.
    Screen::screenGrid().clear();
    unit.takeOffMap(true);
    for (const HullPlaceRecord& place : unit.hullRecord)
        EXPECT_EQ(place.y, HULL_PLACE_NONE);
    EXPECT_GT(BlockSnapshot::of(Screen::screenGrid()).countMarked(SCREEN_RESTORE | SCREEN_PRESENT), 0u);
}

} // namespace
