// The towed guns' drawing on the recording draw table: the carriage, barrel and shadow frames of each
// kind and state, the barrel sets after a shot and of the anti-aircraft gun, the muzzle points, the
// crew figures and their health columns, a towed gun without its crew, the remains of a dead gun,
// and the blocks each change marks.
#include "game/kinds/guns/gun_draw.h"

#include "game/kinds/guns/gun_kinds.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_desc.h"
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
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint32_t LOCAL = 0;
constexpr MapCell CELL = {6, 6};
constexpr size_t FILL_X_ARG = 0; // slot 41: (x, y, width, height, colour)
constexpr size_t FILL_Y_ARG = 1;
constexpr size_t FILL_W_ARG = 2;
constexpr size_t FILL_H_ARG = 3;
constexpr size_t FILL_COLOUR_ARG = 4;
// The two marks expected wherever a sprite vanished or changed; SCREEN_ONE_FRAME is not among
// them, so it can be tested on its own.
constexpr uint8_t PLANES_RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;

// The basic descriptions' guns.
constexpr const char* ATG = "pak";
constexpr const char* GAUB = "howitzer";
constexpr const char* SZENIT = "flak";

class GunDrawTest : public KindsDrawWorld {
  protected:
    // Throws when the name is unknown or names something other than a gun, so a wrong setup stops
    // the test at once and not at a later null pointer.
    static GunDesc& gunDesc(const char* name) {
        Desc* found = nullptr;
        if (!unitsKind().find(name, &found, DescNone::REFUSED) || dynamic_cast<GunDesc*>(found) == nullptr)
            throw std::runtime_error(std::string("no gun description ") + name);
        return *dynamic_cast<GunDesc*>(found);
    }

    // A gun of the local player, seen, in the view, its carriage and barrel on `direction`, without
    // crew.
    GunUnit& gun(const char* name, int32_t direction = 4) {
        GunDesc& desc = gunDesc(name);
        auto* unit = dynamic_cast<GunUnit*>(&makeUnit(desc, LOCAL, CELL, direction, desc.health));
        if (unit == nullptr)
            throw std::runtime_error(std::string("no gun made of ") + name);
        // A gun put on the map without crew belongs to nobody; these guns are the local player's.
        if (unit->owner != LOCAL && !changeUnitOwner(*unit, LOCAL))
            throw std::runtime_error("the gun cannot change sides");
        // The drawing depends on owner, directions, deploy state and flash, so each is set here
        // and a test changes just what it is about.
        unit->drawnOwner = LOCAL;
        unit->body = static_cast<uint8_t>(direction);
        unit->barrelDir = static_cast<uint8_t>(direction);
        unit->deployCounter = 0;
        unit->flashCountdown = 0;
        // Emptied record by record, not through letCrewOut, so no soldiers appear on the map and
        // the gun stays the local player's.
        for (GunCrewRecord& place : unit->crew)
            place.clear();
        see(*unit);
        return *unit;
    }

    // Puts a crew soldier ("art") with `health` hit points into place i, standing.
    static void man(GunUnit& unit, int32_t i, int32_t health) {
        // Writes the record directly and not through takeIn, so owner and morale stay as they are.
        // The health may be 0, which draws an empty column.
        GunCrewRecord& place = unit.crew[i];
        place.desc = unit.gunDesc().crewSoldier;
        place.health = static_cast<uint16_t>(health);
        place.id = static_cast<uint32_t>(100 + i);
        place.marker = GUN_CREW_STANDING;
        place.secondByte = 0;
    }

    // The pack indexes of the gun frames drawn by a slot, in call order.
    std::vector<int32_t> framesOf(const GunUnit& unit, int32_t slot, size_t arg) const {
        return KindsDrawWorld::framesOf(unit.gunDesc().graphics, slot, arg);
    }
    std::vector<int32_t> bodyFrames(const GunUnit& unit) const {
        // Sorted, so comparisons tell which frames were drawn and not in what order; the order has
        // a test of its own.
        std::vector<int32_t> frames = KindsDrawWorld::bodyFrames(unit.gunDesc().graphics);
        std::sort(frames.begin(), frames.end());
        return frames;
    }
    std::vector<int32_t> shadowFrames(const GunUnit& unit) const {
        std::vector<int32_t> frames = framesOf(unit, SLOT_DRAW_SPRITE_SHADOW, SHADOW_FRAME_ARG);
        std::sort(frames.begin(), frames.end());
        return frames;
    }

    // The figure draws: calls of the body slots whose frame is one of the crew soldier's.
    std::vector<DrawCall> figureCalls(const GunUnit& unit) const {
        // A draw call does not say whose sprite it draws, so figures are told by address: the set
        // holds each frame of the crew soldier in all animations, postures and directions, and a
        // body call counts when its frame is in it. Without a soldier description the answer is
        // empty.
        const auto* art = SoldierDraw::soldierDescOf(unit.gunDesc().crewSoldier);
        std::vector<DrawCall> found;
        if (art == nullptr)
            return found;
        std::set<const SpriteFrame*> figures;
        for (int32_t a = 0; a < SOLDIER_ANIMATION_COUNT * SOLDIER_POSTURES; ++a)
            for (int32_t d = 0; d < SOLDIER_DIRECTIONS; ++d)
                for (int32_t f = 0; f < SoldierDraw::frameCount(*art, a, d); ++f)
                    figures.insert(SoldierDraw::frame(*art, a, d, f));
        // Both body routines are looked at, the plain one first, so the result follows call order
        // within a slot, not across the two.
        for (int32_t slot : {SLOT_DRAW_SPRITE_RLE6_SORTED, SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH})
            for (const DrawCall& call : screen_.callsOf(slot))
                if (figures.count(call.pointer<SpriteFrame>(SORTED_FRAME_ARG)) != 0)
                    found.push_back(call);
        return found;
    }

    // The items the unit has in the queue: (layers, extra), sorted.
    static std::vector<std::pair<uint16_t, uint16_t>> items(const Unit& unit) {
        // Walks all buckets and keeps the unit's items by id; the unit flag is asked for as well,
        // since an item of another kind might carry the same number. Sorting makes the result
        // independent of the buckets.
        std::vector<std::pair<uint16_t, uint16_t>> found;
        for (int32_t bucket = 0; bucket < FLIST_BUCKET_COUNT; ++bucket)
            for (const FListItem* item = FList::bucketHead(bucket); item != nullptr; item = item->next)
                if (item->id == unit.id && (item->flags & FLIST_UNIT_ITEM) != 0)
                    found.emplace_back(static_cast<uint16_t>(item->flags & FLIST_LAYER_BITS), item->extra);
        std::sort(found.begin(), found.end());
        return found;
    }

    // Distinct muzzle points in every table, so that the set read can be told.
    static void distinctMuzzles(GunDesc& desc) {
        // Each entry spells its table and direction: table 2, direction 7 becomes (207, -207), and
        // the second extra table at direction 9 becomes (2009, -2009). Table 0 is left as it is.
        for (int32_t t = 1; t < GUN_POINT_TABLES; ++t)
            for (int32_t d = 0; d < GUN_DIRECTIONS; ++d)
                desc.points[t][d] = {100 * t + d, -(100 * t + d)};
        if (auto* szenit = dynamic_cast<SzenitDesc*>(&desc))
            for (int32_t t = 0; t < SZENIT_EXTRA_TABLES; ++t)
                for (int32_t d = 0; d < GUN_DIRECTIONS; ++d)
                    szenit->extraPoints[t][d] = {1000 * (t + 1) + d, -(1000 * (t + 1) + d)};
    }

    // The record holds a map-wide position; draw calls use screen positions, so the view's origin
    // is taken off.
    int32_t gunX(const GunUnit& unit) const { return unit.screenRecord.x - MapView::originX(); }
    int32_t gunY(const GunUnit& unit) const { return unit.screenRecord.y - MapView::originY(); }
};

TEST_F(GunDrawTest, EachKindDrawsItsCarriageBaseBarrelAndShadowsStandingAndMoving) {
    struct Case {
        const char* name;
        uint8_t deploy;
        std::vector<int32_t> bodies;  // + direction 5
        std::vector<int32_t> shadows; // + direction 5
    };
    // Frames lie in groups of 32, one per direction. For the first two guns 0 is the base, 32 the
    // standing and 64 the moving carriage, 96 and 128 their shadows, 160 the barrel and 224 its
    // shadow. With direction 5 the moving anti-tank gun draws 5, 69 and 165 with shadows 133 and
    // 229.
    const Case cases[] = {
        {ATG, 0, {0, 32, 160}, {96, 224}},
        {ATG, 1, {0, 32, 160}, {96, 224}},
        {ATG, 2, {0, 64, 160}, {128, 224}},
        {GAUB, 4, {0, 64, 160}, {128, 224}},
        // The anti-aircraft gun: no base; the limber while moving; its shadow groups the other way.
        {SZENIT, 0, {32, 128}, {96, 256}},
        {SZENIT, 2, {0, 32, 128}, {64, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " deploy " + std::to_string(c.deploy));
        GunUnit& unit = gun(c.name, 5);
        unit.deployCounter = c.deploy;
        drawFrame();
        std::vector<int32_t> bodies = c.bodies;
        std::vector<int32_t> shadows = c.shadows;
        for (int32_t& f : bodies)
            f += 5;
        for (int32_t& f : shadows)
            f += 5;
        EXPECT_EQ(bodyFrames(unit), bodies);
        EXPECT_EQ(shadowFrames(unit), shadows);
        // Counted over all shadow calls, so a stray shadow that is not one of the gun's frames
        // shows up too.
        EXPECT_EQ(screen_.callsOf(SLOT_DRAW_SPRITE_SHADOW).size(), shadows.size());
        EXPECT_EQ((unit.screenRecord.flags & GUN_FLAGS_MOVING) != 0, c.deploy >= 2);
        // The next gun goes onto the same cell; the old one and its queue items must be gone or
        // they would be drawn with it.
        deleteUnit(unit, true);
        emptyQueue();
    }
}

TEST_F(GunDrawTest, TheCarriageIsDrawnFirstThenTheShadowsThenBaseAndBarrel) {
    GunUnit& unit = gun(ATG, 3);
    // Carriage and barrel point different ways so that each frame shows which direction it was
    // taken from.
    unit.barrelDir = 5;
    drawFrame();
    std::vector<int32_t> order;
    for (const DrawCall& call : screen_.calls()) {
        const size_t arg = call.slot == SLOT_DRAW_SPRITE_SHADOW ? SHADOW_FRAME_ARG : SORTED_FRAME_ARG;
        if (call.slot != SLOT_DRAW_SPRITE_SHADOW && call.slot != SLOT_DRAW_SPRITE_RLE6_SORTED)
            continue;
        const auto* frame = call.pointer<SpriteFrame>(arg);
        const UnitGraphics& graphics = unit.gunDesc().graphics;
        // Turns the frame's address back into its index in the pack; a call whose frame is not the
        // gun's adds nothing.
        for (int32_t i = 0; i < graphics.spriteCount; ++i)
            if (graphics.sprites[i] == frame) {
                order.push_back(i);
                break;
            }
    }
    // The carriage and base follow the carriage (3), the barrel and its shadow the barrel (5).
    EXPECT_EQ(order, (std::vector<int32_t>{32 + 3, 96 + 3, 224 + 5, 0 + 3, 160 + 5}));
    const std::vector<DrawCall> bodies = screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED);
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies[0].arg(SORTED_X_ARG), gunX(unit));
    EXPECT_EQ(bodies[0].arg(SORTED_Y_ARG), gunY(unit));
    EXPECT_EQ(bodies[0].pointer<uint16_t>(SORTED_PALETTE_ARG), GunDraw::gunPalette(unit, 0));
}

TEST_F(GunDrawTest, TheSecondBarrelSetShowsForNineTicksAfterAShot) {
    GunUnit& unit = gun(GAUB, 7);
    GunDesc& desc = gunDesc(GAUB);
    distinctMuzzles(desc);
    int32_t secondSetTicks = 0;
    // The barrel recoils while the countdown is 24 or more. Nine ticks from the start down to 24
    // put GUN_FLASH_TICKS at 32: 32, 31 and so on to 24. At direction 7 the barrel is then frame
    // 199 in place of 167, its shadow 263 in place of 231.
    for (int32_t countdown = GUN_FLASH_TICKS; countdown >= 0; --countdown) {
        SCOPED_TRACE(countdown);
        unit.flashCountdown = static_cast<uint8_t>(countdown);
        drawFrame();
        const bool second = countdown >= 24;
        secondSetTicks += second ? 1 : 0;
        EXPECT_EQ((unit.screenRecord.flags & GUN_FLAGS_SECOND_SET) != 0, second);
        const std::vector<int32_t> barrel = {0 + 7, 32 + 7, (second ? 192 : 160) + 7};
        EXPECT_EQ(bodyFrames(unit), barrel);
        EXPECT_EQ(shadowFrames(unit), (std::vector<int32_t>{96 + 7, (second ? 256 : 224) + 7}));
        // The muzzle point is that of the set shown: table 2 while the barrel recoils, else table 1.
        int32_t dx = 0;
        int32_t dy = 0;
        unit.riderOffset(0, dx, dy);
        const UnitHotPoint& expected = desc.points[second ? 2 : 1][7];
        EXPECT_EQ(dx, expected.x);
        EXPECT_EQ(dy, expected.y);
    }
    EXPECT_EQ(secondSetTicks, 9);
}

TEST_F(GunDrawTest, AnAntiTankGunWithItsSecondWeaponSelectedShowsTheSecondSet) {
    GunUnit& unit = gun(ATG, 2);
    auto* atg = dynamic_cast<AtgUnit*>(&unit);
    ASSERT_NE(atg, nullptr);
    distinctMuzzles(gunDesc(ATG));
    // No shot was fired and the flash countdown is 0, so the selected weapon alone brings the
    // second set: barrel frame 194 and muzzle table 2.
    atg->selectedWeapon = GUN_WEAPON_SECOND;
    drawFrame();
    EXPECT_NE(unit.screenRecord.flags & GUN_FLAGS_SECOND_SET, 0);
    EXPECT_EQ(bodyFrames(unit), (std::vector<int32_t>{0 + 2, 32 + 2, 192 + 2}));
    int32_t dx = 0;
    int32_t dy = 0;
    unit.riderOffset(1, dx, dy);
    EXPECT_EQ(dx, unit.gunDesc().points[2][2].x);
    EXPECT_EQ(dy, unit.gunDesc().points[2][2].y);
}

TEST_F(GunDrawTest, TheAntiAircraftGunHasFourBarrelSetsAndFourMuzzleSets) {
    struct Case {
        uint8_t elevation;
        uint8_t flash;
        int32_t set;    // barrel frames: raised + 2 x recoil
        int32_t muzzle; // muzzle table: lowered + 2 x recoil
    };
    // The barrel set and the muzzle table count the elevation opposite ways. Elevation 2 at flash
    // 24 is raised and recoiling: set 1 + 2 = 3, so barrel 128 + 96 + 9 = 233 and shadow 361, but
    // muzzle table 0 + 2 = 2. At flash 23 the recoil is over.
    const Case cases[] = {
        {0, 0, 0, 1},  {SZENIT_RAISED, 0, 1, 0},  {0, GUN_FLASH_TICKS, 2, 3},
        {2, 24, 3, 2}, {SZENIT_RAISED, 23, 1, 0},
    };
    GunUnit& unit = gun(SZENIT, 9);
    auto* szenit = dynamic_cast<SzenitUnit*>(&unit);
    ASSERT_NE(szenit, nullptr);
    auto& desc = dynamic_cast<SzenitDesc&>(gunDesc(SZENIT));
    distinctMuzzles(desc);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elevation) + " / " + std::to_string(c.flash));
        szenit->elevation = c.elevation;
        unit.flashCountdown = c.flash;
        drawFrame();
        EXPECT_EQ(bodyFrames(unit), (std::vector<int32_t>{32 + 9, 128 + 32 * c.set + 9}));
        EXPECT_EQ(shadowFrames(unit), (std::vector<int32_t>{96 + 9, 256 + 32 * c.set + 9}));
        int32_t dx = 0;
        int32_t dy = 0;
        unit.riderOffset(0, dx, dy);
        EXPECT_EQ(dx, desc.extraPoints[c.muzzle][9].x);
        EXPECT_EQ(dy, desc.extraPoints[c.muzzle][9].y);
    }
}

TEST_F(GunDrawTest, AFlashShowsAtTheMuzzleWhileItsCountdownRuns) {
    GunUnit& unit = gun(ATG, 6);
    GunDesc& desc = gunDesc(ATG);
    distinctMuzzles(desc);
    const UnitGraphics& graphics = desc.graphics;
    // A flash of three frames per direction, drawn with its own palette and routine.
    uint16_t flashPalette[256] = {};
    AniFile file;
    file.frames = graphics.sprites; // any checked frames serve
    // Three frames for each direction, laid out direction by direction: direction 6 starts at 6 x
    // 3 = 18, so ticks 0, 1 and 2 show frames 18, 19 and 20.
    file.frameCount = 3 * GUN_DIRECTIONS;
    file.framesPerVariant = 3;
    file.speed = ANI_SPEED_ONE;
    file.drawSlot = SLOT_DRAW_SPRITE_RLE6_SORTED;
    file.palette = reinterpret_cast<uint8_t*>(flashPalette);
    file.markMode = SCREEN_DRAWN;
    AnimatDesc animation("gunflash");
    animation.fileCount = 1;
    animation.files[0] = &file;
    Desc* const saved = desc.weapon.animation;
    desc.weapon.animation = &animation;

    std::map<int32_t, DrawCall> shown; // ticks after the shot -> flash drawn
    for (int32_t tick = 0; tick <= GUN_FLASH_TICKS; ++tick) {
        unit.flashCountdown = static_cast<uint8_t>(GUN_FLASH_TICKS - tick);
        // The marks add up in the grid, so it is emptied before each tick for the count to be of
        // this tick alone.
        Screen::screenGrid().clear();
        drawFrame();
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
            if (call.pointer<uint16_t>(SORTED_PALETTE_ARG) == flashPalette)
                shown.emplace(tick, call);
        const bool marked = BlockSnapshot::of(Screen::screenGrid()).countMarked(SCREEN_ONE_FRAME) > 0;
        // At one frame a tick the flash lasts ticks 0 to 2, and on those ticks, and no others,
        // blocks are marked for one frame.
        EXPECT_EQ(marked, shown.count(tick) == 1) << tick;
    }
    // Put back before the first assertion that can leave the test, because the description
    // outlives the local animation.
    desc.weapon.animation = saved;
    ASSERT_EQ(shown.size(), 3u);
    for (int32_t t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(shown.count(t), 1u);
        const DrawCall& call = shown.at(t);
        EXPECT_EQ(call.pointer<SpriteFrame>(SORTED_FRAME_ARG), graphics.sprites[6 * 3 + t]);
        // Recoiling at first: the second muzzle set.
        EXPECT_EQ(call.arg(SORTED_X_ARG), gunX(unit) + desc.points[2][6].x);
        EXPECT_EQ(call.arg(SORTED_Y_ARG), gunY(unit) + desc.points[2][6].y);
    }
}

TEST_F(GunDrawTest, CrewFiguresStandAtTheirPlacesWithTheirFrameAndColours) {
    GunUnit& unit = gun(ATG, 8);
    man(unit, 0, 8);
    man(unit, 1, 8);
    unit.crew[1].marker = GUN_CREW_LOADING_0;
    // Half way through the animation: 128 of 256, so a direction with 8 frames would show frame 4.
    unit.crew[1].secondByte = 128;
    unit.queueDraw();
    // Three items: one for each crew place, told apart by extra 0 and 2, and one with extra 8 for
    // the gun itself.
    EXPECT_EQ(items(unit), (std::vector<std::pair<uint16_t, uint16_t>>{{0x04, 0}, {0x04, 2}, {0x07, 8}}));
    // drawFrame queues the gun again itself, so the items read here are removed first.
    emptyQueue();
    drawFrame();
    const auto* art = SoldierDraw::soldierDescOf(unit.gunDesc().crewSoldier);
    ASSERT_NE(art, nullptr);
    const std::vector<DrawCall> figures = figureCalls(unit);
    ASSERT_EQ(figures.size(), 2u);
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        SCOPED_TRACE(i);
        const GunCrewPlace place = unit.crewPlace(i);
        const GunCrewScreenEntry& entry = unit.screenRecord.crew[i];
        // Map offsets become slanted screen offsets: (5, -8) gives 5 + 8 = 13 across and -3 >> 1 =
        // -2 down, the shift rounding toward minus infinity.
        EXPECT_EQ(entry.dx, place.dx - place.dy);
        EXPECT_EQ(entry.dy, (place.dx + place.dy) >> 1);
        const int32_t facing = place.facing & 7;
        const int32_t animation = unit.crew[i].marker;
        const int32_t frame =
            SoldierDraw::frameCount(*art, animation, facing) * unit.crew[i].secondByte / 256;
        // Packed into one number: facing in bits 0 to 2, frame in 3 to 7, animation from 8 up.
        // Facing 2, frame 5 and animation 1 make 2 + 40 + 256 = 298. Five bits hold frames 0 to
        // 31.
        EXPECT_EQ(entry.frameCode, facing | (frame & 31) << 3 | animation << 8);
        EXPECT_EQ(entry.healthBar, UNIT_BAR_NONE) << "not selected";
        // The figure of place i at its offset, in the member's soldier colours.
        const auto match = std::find_if(figures.begin(), figures.end(), [&](const DrawCall& call) {
            return call.pointer<SpriteFrame>(SORTED_FRAME_ARG) ==
                   SoldierDraw::frame(*art, animation, facing, frame);
        });
        ASSERT_NE(match, figures.end());
        EXPECT_EQ(match->arg(SORTED_X_ARG), gunX(unit) + entry.dx);
        EXPECT_EQ(match->arg(SORTED_Y_ARG), gunY(unit) + entry.dy);
        EXPECT_EQ(match->pointer<uint16_t>(SORTED_PALETTE_ARG),
                  SoldierDraw::palette(unit.crew[i].desc->camouflage, 0));
    }
}

TEST_F(GunDrawTest, CrewFiguresMoveBetweenFiringAndPushingPlacesWhenDeployCounterCrossesTwo) {
    GunUnit& unit = gun(ATG, 0);
    man(unit, 0, 8);
    man(unit, 1, 8);
    std::map<int32_t, GunScreenRecord> records;
    for (uint8_t deploy : {0, 1, 2, 3, 4}) {
        unit.deployCounter = deploy;
        drawFrame();
        // Copied, since the next drawFrame writes the gun's record anew.
        records[deploy] = unit.screenRecord;
        for (int32_t i = 0; i < GUN_CREW; ++i) {
            const GunCrewPlace place = unit.crewPlace(i);
            EXPECT_EQ(records[deploy].crew[i].dx, place.dx - place.dy) << int(deploy) << " " << i;
            EXPECT_EQ(records[deploy].crew[i].dy, (place.dx + place.dy) >> 1) << int(deploy) << " " << i;
        }
    }
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        SCOPED_TRACE(i);
        const auto at = [&](int32_t deploy) {
            return std::pair<int32_t, int32_t>(records[deploy].crew[i].dx, records[deploy].crew[i].dy);
        };
        EXPECT_EQ(at(0), at(1));
        EXPECT_EQ(at(2), at(4));
        EXPECT_NE(at(1), at(2)) << "firing and pushing places are apart";
    }
}

TEST_F(GunDrawTest, ATowedGunDrawsNoCrewFiguresAndNoCrewBars) {
    GunUnit& unit = gun(GAUB, 0);
    // A soldier serves as tower, for what counts here is the link and the tower's selected state.
    Unit& tower = makeSoldier(LOCAL, {8, 8});
    man(unit, 0, 8);
    man(unit, 1, 4);
    unit.state |= UNIT_SELECTED;
    drawFrame();
    EXPECT_EQ(figureCalls(unit).size(), 2u);
    // The full column is one rectangle; the half one is two, the empty part and the filled part.
    EXPECT_EQ(screen_.callsOf(SLOT_FILL_RECT).size(), 3u) << "a full column and a half one";

    // A towed gun is selected when its tower is.
    unit.tower = &tower;
    tower.state |= UNIT_SELECTED;
    emptyQueue();
    unit.queueDraw();
    // The crew's items with extra 0 and 2 are gone; what is left is the gun's single item, with
    // 0x20 on top of the 0x07 seen for an unselected gun.
    EXPECT_EQ(items(unit), (std::vector<std::pair<uint16_t, uint16_t>>{{0x27, 8}}));
    emptyQueue();
    drawFrame();
    for (const GunCrewScreenEntry& entry : unit.screenRecord.crew) {
        EXPECT_EQ(entry.dy, GUN_CREW_ENTRY_NONE);
        EXPECT_EQ(entry.healthBar, UNIT_BAR_NONE);
    }
    EXPECT_TRUE(figureCalls(unit).empty());
    EXPECT_TRUE(screen_.callsOf(SLOT_FILL_RECT).empty());
    EXPECT_FALSE(screen_.callsOf(SLOT_DRAW_HLINE).empty()) << "the gun's own bars stay";
    unit.tower = nullptr;
}

TEST_F(GunDrawTest, CrewHealthColumnsAreFifteenRowsHigh) {
    // The crew soldier "art" has 8 hit points: the bar is health x 15 / 8.
    struct Case {
        int32_t health;
        int32_t bar;
    };
    // In whole numbers 4 gives 60 / 8 = 7 and 1 gives 15 / 8 = 1, both cut down.
    const Case cases[] = {{8, 15}, {4, 7}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        GunUnit& unit = gun(ATG, 0);
        man(unit, 1, c.health);
        ASSERT_EQ(unit.crew[1].desc->health, 8);
        unit.state |= UNIT_SELECTED;
        drawFrame();
        const GunCrewScreenEntry& entry = unit.screenRecord.crew[1];
        EXPECT_EQ(entry.healthBar, c.bar);
        EXPECT_EQ(unit.screenRecord.crew[0].dy, GUN_CREW_ENTRY_NONE) << "place 0 is empty";
        const int32_t left = gunX(unit) + entry.dx - 8;
        const int32_t top = gunY(unit) + entry.dy - 15;
        std::vector<DrawCall> fills = screen_.callsOf(SLOT_FILL_RECT);
        // A full or an empty column is one rectangle, anything between is two.
        ASSERT_EQ(fills.size(), (c.bar < 15 ? 1u : 0u) + (c.bar > 0 ? 1u : 0u));
        int32_t rows = 0;
        int32_t expectedTop = top;
        // The calls must come from the top down: the empty part first, then the filled part below
        // it, together 15 rows.
        for (const DrawCall& fill : fills) {
            EXPECT_EQ(fill.arg(FILL_X_ARG), left);
            EXPECT_EQ(fill.arg(FILL_W_ARG), 2);
            EXPECT_EQ(fill.arg(FILL_Y_ARG), expectedTop) << "the column runs down without a gap";
            expectedTop += static_cast<int32_t>(fill.arg(FILL_H_ARG));
            rows += static_cast<int32_t>(fill.arg(FILL_H_ARG));
        }
        EXPECT_EQ(rows, 15);
        if (c.bar < 15) {
            EXPECT_EQ(fills.front().arg(FILL_H_ARG), 15 - c.bar);
        }
        if (c.bar > 0) {
            EXPECT_EQ(fills.back().arg(FILL_H_ARG), c.bar);
            const int32_t colour = healthBarColour(*unit.crew[1].desc, c.health, unit.owner);
            const uint16_t* paletteEntry = userPalette(colour);
            EXPECT_EQ(fills.back().arg(FILL_COLOUR_ARG), paletteEntry != nullptr ? *paletteEntry : 0);
        }
        deleteUnit(unit, true);
        emptyQueue();
    }
}

TEST_F(GunDrawTest, ADeadGunQueuesNothingAndLeavesTheRemainsOfItsKind) {
    struct Case {
        const char* name;
        int32_t wreck;
        int32_t shadow;
    };
    // The remains lie behind the gun's other frames, again 32 to a group: at direction 11 the
    // wreck is 299 and its shadow 331, for the anti-aircraft gun with its extra barrel sets 395
    // and 427.
    const Case cases[] = {{ATG, 288, 320}, {GAUB, 288, 320}, {SZENIT, 384, 416}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GunUnit& unit = gun(c.name, 11);
        // The dead bit is set by hand, without killUnit, so the gun is still on the map and the
        // empty queue comes from the drawing alone.
        unit.state |= UNIT_DEAD;
        unit.queueDraw();
        EXPECT_EQ(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
        EXPECT_TRUE(items(unit).empty());
        const GunDesc& desc = unit.gunDesc();
        // The layer given is handed on to the wreck, while the shadow has a fixed layer of its
        // own.
        const GunWreckPicture picture = desc.wreckPicture(11, 3);
        ASSERT_NE(picture.wreck, nullptr);
        EXPECT_EQ(picture.wreck, desc.graphics.sprites[c.wreck + 11]);
        EXPECT_EQ(picture.shadow, desc.graphics.sprites[c.shadow + 11]);
        EXPECT_EQ(picture.wreckColours, desc.graphics.colourBlock);
        EXPECT_EQ(picture.wreckLayer, 3);
        EXPECT_EQ(picture.shadowLayer, GUN_SHADOW_LAYER);
        deleteUnit(unit, true);
        emptyQueue();
    }
}

TEST_F(GunDrawTest, TheChangeMaskClearsTheBitsOfWhatStayedTheSame) {
    GunScreenRecord base;
    base.x = 100;
    base.y = 50;
    base.bars = 0x12345678;
    base.moraleBar = 9;
    // Carriage direction 5 in the low byte and barrel direction 3 in the next one.
    base.flags = 0x0305;
    base.crew[0] = {.dx = 4, .dy = 3, .healthBar = 15, .frameCode = 0x0201};
    base.crew[1] = {.dx = -6, .dy = 2, .healthBar = 10, .frameCode = 0x0002};
    struct Case {
        const char* name;
        void (*change)(GunScreenRecord&);
        int32_t mask;
    };
    // One field changes per case. The bits are 0x01 for the gun's bars, 0x02 and 0x04 for the
    // health columns of members 0 and 1, 0x08 and 0x10 for their figures, 0x20 for the carriage
    // and 0x40 for the barrel. A member who moves takes his column along, so member 1 gives 0x04 +
    // 0x10 = 0x14.
    const Case cases[] = {
        {"nothing", [](GunScreenRecord&) {}, 0},
        {"moved", [](GunScreenRecord& r) { r.x += 1; }, UNIT_CHANGE_ALL},
        {"health bar", [](GunScreenRecord& r) { r.bars ^= 1u; }, 0x01},
        {"morale bar", [](GunScreenRecord& r) { r.moraleBar = 3; }, 0x01},
        {"crew 0 health", [](GunScreenRecord& r) { r.crew[0].healthBar = 14; }, 0x02},
        {"crew 1 health", [](GunScreenRecord& r) { r.crew[1].healthBar = 255; }, 0x04},
        {"crew 0 frame", [](GunScreenRecord& r) { r.crew[0].frameCode = 0x0209; }, 0x08},
        {"crew 1 frame", [](GunScreenRecord& r) { r.crew[1].frameCode = 0x0003; }, 0x10},
        {"crew 1 moved", [](GunScreenRecord& r) { r.crew[1].dx = 7; }, 0x04 | 0x10},
        {"crew 0 left", [](GunScreenRecord& r) { r.crew[0].dy = -127; }, 0x02 | 0x08},
        {"carriage", [](GunScreenRecord& r) { r.flags ^= 0x0001; }, 0x20},
        {"moving", [](GunScreenRecord& r) { r.flags ^= GUN_FLAGS_MOVING; }, 0x20},
        {"barrel", [](GunScreenRecord& r) { r.flags ^= 0x0100; }, 0x40},
        {"second set", [](GunScreenRecord& r) { r.flags ^= GUN_FLAGS_SECOND_SET; }, 0x40},
        {"raised", [](GunScreenRecord& r) { r.flags ^= GUN_FLAGS_RAISED; }, 0x40},
        {"highlight", [](GunScreenRecord& r) { r.flags ^= GUN_FLAGS_HIGHLIGHT; }, 0x60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GunScreenRecord now = base;
        c.change(now);
        const int32_t mask = gunChangeMask(base, now);
        // A move of the gun is compared as a whole value; for the others the seven bits named
        // above are looked at and any higher ones are ignored.
        if (c.mask == UNIT_CHANGE_ALL)
            EXPECT_EQ(mask, UNIT_CHANGE_ALL);
        else
            EXPECT_EQ(mask & 0x7F, c.mask);
    }
}

TEST_F(GunDrawTest, AStillGunMarksNothingAndATurningBarrelMarksOnlyWhatTurnedWithIt) {
    GunUnit& unit = gun(ATG, 4);
    man(unit, 0, 8);
    unit.queueDraw();
    // The record queued a moment ago already describes the gun, so nothing differs and nothing is
    // marked.
    EXPECT_EQ(invalidateMarks(unit).countMarked(0xFF), 0u);

    // The barrel turns one step: the old and new barrel with their shadows are restored, and the
    // crew member, whose firing place turns with the barrel, at the old and the new place.
    const GunScreenRecord before = unit.screenRecord;
    unit.barrelDir = 5;
    // Built on a copy, so the gun's own record still holds the old barrel when invalidateMarks
    // compares.
    GunScreenRecord after = before;
    buildGunRecord(unit, after);
    const BlockSnapshot marked = invalidateMarks(unit);
    BlockGrid expected;
    expected.setSize(marked.width, marked.height);
    const int32_t x = gunX(unit);
    const int32_t y = gunY(unit);
    // Barrel shadow and barrel at 4 and at 5: frames 228, 164, 229 and 165. The carriage, 36, and
    // its shadow, 100, stay out, for they did not turn.
    for (int32_t index : {224 + 4, 160 + 4, 224 + 5, 160 + 5})
        expected.markSpriteRect(PLANES_RESTORE, x, y, GunDraw::gunFrame(unit, index));
    // The cast gives both list entries the same pointer type, which the initializer list needs.
    for (const GunScreenRecord* record : {&before, static_cast<const GunScreenRecord*>(&after)}) {
        const GunCrewScreenEntry& entry = record->crew[0];
        if (const SpriteFrame* figure = GunDraw::crewFrame(unit, entry))
            expected.markSpriteRect(PLANES_RESTORE, x + entry.dx, y + entry.dy, figure);
    }
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));
    EXPECT_EQ(marked.countMarked(SCREEN_ONE_FRAME), 0u);

    // Blinking: everything, the new record also for the next frame.
    unit.state = static_cast<uint16_t>(unit.state | 2u << UNIT_HIGHLIGHT_SHIFT);
    EXPECT_GT(invalidateMarks(unit).countMarked(SCREEN_ONE_FRAME), 0u);
}

TEST_F(GunDrawTest, AGunLeavingTheMapRestoresWhatItCoveredAndIsHidden) {
    GunUnit& unit = gun(ATG, 4);
    man(unit, 0, 8);
    unit.queueDraw();
    // hideGunFromScreen overwrites the record, so what was drawn has to be copied before the call.
    const GunScreenRecord drawn = unit.screenRecord;
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    hideGunFromScreen(unit);
    const BlockSnapshot marked = BlockSnapshot::of(grid);
    BlockGrid expected;
    expected.setSize(marked.width, marked.height);
    const int32_t x = drawn.x - MapView::originX();
    const int32_t y = drawn.y - MapView::originY();
    // All five parts of the standing gun at direction 4: carriage shadow, carriage, base, barrel
    // shadow and barrel.
    for (int32_t index : {96 + 4, 32 + 4, 0 + 4, 224 + 4, 160 + 4})
        expected.markSpriteRect(PLANES_RESTORE, x, y, GunDraw::gunFrame(unit, index));
    const SpriteFrame* figure = GunDraw::crewFrame(unit, drawn.crew[0]);
    ASSERT_NE(figure, nullptr);
    expected.markSpriteRect(PLANES_RESTORE, x + drawn.crew[0].dx, y + drawn.crew[0].dy, figure);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));
    // Two empty grids would compare equal as well, so something must have been marked.
    EXPECT_GT(marked.countMarked(SCREEN_RESTORE), 0u);
    EXPECT_EQ(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    for (const GunCrewScreenEntry& entry : unit.screenRecord.crew)
        EXPECT_EQ(entry.dy, GUN_CREW_ENTRY_NONE);
}

} // namespace
