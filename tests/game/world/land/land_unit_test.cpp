// Images of dead units ("unit") on a loaded map with the basic description set: the ring of image
// records and its cursor, images off the map or without an object, the pictures the unit descriptions
// give and when the local side gets to see them, reclaim priorities, removal, and the map records.
#include "engine/file/file.h"
#include "game/flow/flow.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/land/land.h"
#include "game/world/land/land_scenery.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/sprite/rhombs_writer.h"
#include "tools/sprite/scenery_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t MAP_CELLS = 32;
constexpr uintptr_t SHADOW_MARK = 1;

// One call the land code made to the sprite queue. The entry is held by value, so a test can still
// inspect it after the call that queued it has returned.
struct Queued {
    int32_t list;
    SpriteListEntry entry;
};
std::vector<Queued> g_queued;

// Stands in for the real sprite queue while the fixture is installed. It returns the index of the
// new entry in g_queued, so indices start again from 0 whenever a test clears the vector.
int32_t recordQueue(int32_t list, const SpriteListEntry& entry) {
    g_queued.push_back({list, entry});
    return static_cast<int32_t>(g_queued.size()) - 1;
}

// The map pixel of image i of a long run: spread over the playable cells.
int32_t runX(int32_t i) {
    // The column runs over cells 4 to 27 and the pixel within the cell over 0 to 31. For i = 30
    // this gives (4 + 6) * 32 + 30 = 350, which is cell 10.
    return (4 + i % 24) * 32 + i % 32;
}
int32_t runY(int32_t i) {
    // The row moves down one cell after every 24 images: i = 30 gives (4 + 1) * 32 + 7 = 167, cell
    // row 5. Cells repeat after 24 * 24 = 576 images, so a longer run puts several images in one
    // cell.
    return (4 + (i / 24) % 24) * 32 + 7;
}

std::vector<UnitDesc*> g_visited;
bool visitAll(UnitDesc& desc) {
    g_visited.push_back(&desc);
    return true;
}
// Returning false ends the walk after the first description, and the walk then reports false
// itself. visitAll is the counterpart that lets it run to the end.
bool visitOne(UnitDesc& desc) {
    g_visited.push_back(&desc);
    return false;
}

// Loads a full description set for each test and swaps the sprite queue for recordQueue. The map
// and its land are not loaded here: each test calls loadWith first, because images need a grid to
// stand on.
class LandUnitTest : public MapTest {
  protected:
    LandUnitTest() {
        // The files have to be written before the folder is mounted and read. The checks are
        // EXPECT because GoogleTest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(writeBasicDescriptions(gameFolder()));
        EXPECT_TRUE(writeRhombsFiles(gameFolder(), {flatRhomb(1)}, RhombColours{}));
        EXPECT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
        EXPECT_TRUE(loadMiscDesc());
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->loadList()) << kind->name;
        // Linking is a second pass, so each kind is linked only after the lists of all the kinds
        // have been loaded.
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->linkAll()) << kind->name;
        // Takes the first gun, the first soldier and the first unit that is neither. A failed cast
        // leaves the pointer null, so the search goes on with the next description.
        for (Desc* desc = unitsKind().head; desc != nullptr; desc = desc->next) {
            if (gun_ == nullptr)
                gun_ = dynamic_cast<GunDesc*>(desc);
            if (soldier_ == nullptr)
                soldier_ = dynamic_cast<SoldierDesc*>(desc);
            if (other_ == nullptr && dynamic_cast<GunDesc*>(desc) == nullptr &&
                dynamic_cast<SoldierDesc*>(desc) == nullptr)
                other_ = dynamic_cast<UnitDesc*>(desc);
        }
        EXPECT_NE(gun_, nullptr);
        EXPECT_NE(soldier_, nullptr);
        EXPECT_NE(other_, nullptr);
        // These globals outlive the test, so the destructor puts them back. Player 0 becomes the
        // local player with side mask 0x1, which is why bit 0 of an image's sides decides whether
        // it is drawn.
        savedLocalPlayer_ = Net::localPlayer;
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), std::begin(savedSideBits_));
        savedHumanSides_ = g_humanSides;
        Net::localPlayer = 0;
        playerSideBit[0] = 1;
        g_queued.clear();
        g_visited.clear();
        setLandSpriteQueue(recordQueue);
    }
    ~LandUnitTest() override {
        // The land goes first, while the descriptions its images point to still exist. Graphics
        // are then freed before the descriptions that hold them.
        freeLand();
        setLandSpriteQueue(nullptr);
        g_humanSides = savedHumanSides_;
        Net::localPlayer = savedLocalPlayer_;
        std::copy(std::begin(savedSideBits_), std::end(savedSideBits_), std::begin(playerSideBit));
        for (DescKind* kind : kinds()) {
            kind->freeGraphicsAll();
            kind->freeAll();
        }
        freeAnimations();
        unmountAll();
    }
    static std::vector<DescKind*> kinds() {
        return {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()};
    }
    // Builds a 32 by 32 cell map holding the given land records. The result is that of loadLand,
    // so callers wrap it in ASSERT_TRUE and stop before touching images that were never set up.
    bool loadWith(const std::vector<LandObjectRecord>& records) {
        MapFiles map = namedMap(MAP_CELLS, MAP_CELLS);
        map.objects = records;
        EXPECT_TRUE(load(map));
        return loadLand();
    }
    static LandUnit& images() { return LandUnit::instance(); }
    // Whether the object is an entry of cell (x, y)'s list.
    static bool inCell(const LandObject* object, int32_t x, int32_t y) {
        // Only the address is compared and the object itself is not read, so a pointer to an
        // object that has already left the map may be passed.
        for (const LandObject* o = mapGrid.cellLand[cellIndex(x, y)]; o != nullptr; o = o->next)
            if (o == object)
                return true;
        return false;
    }
    static int32_t imagesOnMap() {
        int32_t count = 0;
        for (int32_t y = 0; y < MAP_CELLS; ++y)
            for (int32_t x = 0; x < MAP_CELLS; ++x)
                for (const LandObject* o = mapGrid.cellLand[cellIndex(x, y)]; o != nullptr; o = o->next)
                    count += o->type == LAND_UNIT ? 1 : 0;
        return count;
    }

    // Owned by the units kind, so valid only until the destructor calls freeAll.
    GunDesc* gun_ = nullptr;
    SoldierDesc* soldier_ = nullptr;
    UnitDesc* other_ = nullptr;
    uint32_t savedLocalPlayer_ = 0;
    uint8_t savedSideBits_[PLAYER_COUNT] = {};
    uint8_t savedHumanSides_ = 0;
};

TEST_F(LandUnitTest, AnImageStandsAtItsCellCornerAndKeepsWhereTheUnitDied) {
    ASSERT_TRUE(loadWith({}));
    EXPECT_EQ(&landType(LAND_UNIT), &landUnit());
    LandObject* object = LandUnit::add(gun_, 10 * 32 + 9, 12 * 32 + 30, 7, 0x6);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(inCell(object, 10, 12));
    EXPECT_EQ(object->type, LAND_UNIT);
    // The object sits at the corner of cell (10, 12), so both offsets are 0 although the unit died
    // 9 and 30 pixels into the cell. The exact point (329, 414) is kept in the image record, which
    // the object's data field indexes.
    EXPECT_EQ(object->offsetX, 0);
    EXPECT_EQ(object->offsetY, 0);
    EXPECT_EQ(object->sides, 0x6);
    const UnitImage& image = images().image(static_cast<int32_t>(object->data));
    EXPECT_EQ(image.object, object);
    EXPECT_EQ(image.desc, gun_);
    EXPECT_EQ(image.x, 10 * 32 + 9);
    EXPECT_EQ(image.y, 12 * 32 + 30);
    EXPECT_EQ(image.direction, 7);
}

TEST_F(LandUnitTest, ANewImageTakesTheFirstFreeRecordAfterTheCursor) {
    ASSERT_TRUE(loadWith({}));
    std::vector<LandObject*> objects;
    for (int32_t i = 0; i < 3; ++i)
        objects.push_back(LandUnit::add(gun_, runX(i), runY(i), 0, 0));
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_EQ(objects[i]->data, static_cast<uint32_t>(i));
    // The cursor names the record handed out last, not the next one to try.
    EXPECT_EQ(images().cursor(), 2);
    // Record 1 is freed, but the next image goes after the cursor.
    images().cellDestroyed(runX(1) / 32, runY(1) / 32, *objects[1], 0);
    EXPECT_EQ(images().image(1).object, nullptr);
    EXPECT_EQ(images().image(1).desc, nullptr);
    // The search starts at record 3, so the hole at record 1 stays until the ring comes round
    // again.
    EXPECT_EQ(LandUnit::add(gun_, runX(3), runY(3), 0, 0)->data, 3u);
    for (int32_t i = 4; i < UNIT_IMAGE_COUNT; ++i)
        ASSERT_EQ(LandUnit::add(soldier_, runX(i), runY(i), 0, 0)->data, static_cast<uint32_t>(i));
    EXPECT_EQ(images().cursor(), UNIT_IMAGE_COUNT - 1);
    // The ring wraps round to the one free record.
    LandObject* refill = LandUnit::add(gun_, runX(1), runY(1), 0, 0);
    // From the last record the search wraps to 0, finds it in use and takes 1. The cursor is then
    // 1, which makes record 2 the one to give way below.
    ASSERT_NE(refill, nullptr);
    EXPECT_EQ(refill->data, 1u);
    EXPECT_EQ(imagesOnMap(), UNIT_IMAGE_COUNT);

    // Every record in use: the one after the cursor gives way, its old image leaving the map first.
    LandObject* old = images().image(2).object;
    ASSERT_EQ(old, objects[2]);
    LandObject* reused = LandUnit::add(other_, 20 * 32, 21 * 32, 3, 0);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->data, 2u);
    EXPECT_EQ(images().cursor(), 2);
    // The pool may hand the same entry out again, so the old image is looked for in its own former
    // cell and the new one in cell (20, 21).
    EXPECT_FALSE(inCell(old, runX(2) / 32, runY(2) / 32));
    EXPECT_TRUE(inCell(reused, 20, 21));
    EXPECT_EQ(images().image(2).desc, other_);
    EXPECT_EQ(images().image(2).x, 20 * 32);
    EXPECT_EQ(imagesOnMap(), UNIT_IMAGE_COUNT);
    // The next one reuses the record after that.
    EXPECT_EQ(LandUnit::add(gun_, runX(5), runY(5), 0, 0)->data, 3u);
    EXPECT_EQ(imagesOnMap(), UNIT_IMAGE_COUNT);
}

TEST_F(LandUnitTest, AnImageOffTheMapIsNotKept) {
    ASSERT_TRUE(loadWith({}));
    ASSERT_NE(LandUnit::add(gun_, 100, 100, 0, 0), nullptr);
    // One point beyond each edge. The negative ones matter because -1 / 32 is 0 in C++, so a cell
    // number alone would place them in the first row or column. The last point, y = 1055, falls in
    // row 32, just past the last row 31.
    for (const auto& [x, y] : {std::pair{-1, 100}, std::pair{100, -5}, std::pair{MAP_CELLS * 32, 100},
                               std::pair{100, MAP_CELLS * 32 + 31}}) {
        EXPECT_EQ(LandUnit::add(gun_, x, y, 0, 0xF), nullptr);
        // A refused image must not use up a record: the cursor stays on the first image and record
        // 1 stays empty.
        EXPECT_EQ(images().cursor(), 0);
        EXPECT_EQ(images().image(1).desc, nullptr);
    }
    EXPECT_EQ(imagesOnMap(), 1);
}

TEST_F(LandUnitTest, WithoutAnObjectTheRecordIsFreedAgain) {
    ASSERT_TRUE(loadWith({}));
    // A pool of one entry, taken by scenery that is never reclaimed.
    ASSERT_TRUE(mapGrid.objects.init(1));
    ASSERT_NE(landFre().createAt(200, 200, 1, 0), nullptr);
    // The position is valid, so the only thing that fails is making the object. Record 0 must then
    // come back with both fields cleared, and the walk over descriptions must find nothing.
    EXPECT_EQ(LandUnit::add(gun_, 300, 300, 0, 0xF), nullptr);
    EXPECT_EQ(images().image(0).object, nullptr);
    EXPECT_EQ(images().image(0).desc, nullptr);
    EXPECT_TRUE(images().visitDescs(visitAll));
    EXPECT_TRUE(g_visited.empty());
}

TEST_F(LandUnitTest, GunWrecksAndFallenSoldiersAreDrawnOnceTheLocalSideHasSeenThem) {
    ASSERT_TRUE(loadWith({}));
    // The fixture loads descriptions only; the pictures compared below need the sprites as well.
    ASSERT_TRUE(gun_->loadSprites());
    ASSERT_TRUE(soldier_->loadSprites());
    const int32_t px = 10 * 32 + 9;
    const int32_t py = 12 * 32 + 30;
    LandObject* wreck = LandUnit::add(gun_, px, py, 5, 0x2);
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(g_queued.empty()) << "side 1 saw it die, the local side 0 did not";
    // The low four bits of the mask are the sides that see the cell now, the high four those it is
    // revealed to. 0x10 therefore has only the revealed bit of side 0, which is not enough to draw
    // the wreck.
    images().visibilityChanged(10, 12, *wreck, 0x10); // revealed to side 0, not seen yet
    EXPECT_TRUE(g_queued.empty());
    images().visibilityChanged(10, 12, *wreck, 0x05);
    // The sides seeing the cell are added to those that already knew the image: 0x2 | 0x5 = 0x7.
    // Bit 0 is new, and that is what triggers the drawing.
    EXPECT_EQ(wreck->sides, 0x7);
    ASSERT_EQ(g_queued.size(), 2u);
    const GunWreckPicture picture = gun_->wreckPicture(5, images().level);
    ASSERT_NE(picture.wreck, nullptr);
    EXPECT_EQ(g_queued[0].list, images().level);
    EXPECT_EQ(g_queued[0].entry.sprite, picture.wreck);
    EXPECT_EQ(g_queued[0].entry.palette, reinterpret_cast<const uint16_t*>(picture.wreckColours));
    // The picture is placed at the point of death, not the cell corner: 329 - 414 = -85 across and
    // (329 + 414) / 2 = 371 down. The corner (320, 384) would give -64 and 352.
    EXPECT_EQ(g_queued[0].entry.screenX, px - py);
    EXPECT_EQ(g_queued[0].entry.screenY, (px + py) / 2);
    EXPECT_EQ(g_queued[0].entry.ownerKey, mapGrid.objects.ownerKey(*wreck));
    // The shadow goes to a fixed layer instead of the image's level, and its palette field holds
    // the marker value 1 rather than the address of any colours.
    EXPECT_EQ(g_queued[1].list, GUN_SHADOW_LAYER);
    EXPECT_EQ(g_queued[1].entry.sprite, picture.shadow);
    EXPECT_EQ(g_queued[1].entry.palette, reinterpret_cast<const uint16_t*>(SHADOW_MARK));
    // Seen already: a later change draws nothing again.
    images().visibilityChanged(10, 12, *wreck, 0x01);
    EXPECT_EQ(g_queued.size(), 2u);

    g_queued.clear();
    // For a soldier the direction argument carries a packed code: 1 + 6 + 512 = 519. The same
    // value goes to remainsPicture, so both must agree on the layout.
    const uint32_t code = 1 | (3 << 1) | (2 << 8); // crouched, facing 3, colour scheme 2
    LandObject* fallen = LandUnit::add(soldier_, 300, 200, code, 0x1);
    ASSERT_NE(fallen, nullptr);
    ASSERT_EQ(g_queued.size(), 1u) << "drawn at once: the local side saw it die";
    const SoldierPicture remains = soldier_->remainsPicture(code);
    ASSERT_NE(remains.sprite, nullptr);
    EXPECT_EQ(g_queued[0].list, images().level);
    EXPECT_EQ(g_queued[0].entry.sprite, remains.sprite);
    EXPECT_EQ(g_queued[0].entry.palette, reinterpret_cast<const uint16_t*>(remains.colours));

    g_queued.clear();
    // Sides 0xF include the local side, so an empty queue here is due to the description and not
    // to visibility.
    ASSERT_NE(LandUnit::add(other_, 300, 300, 0, 0xF), nullptr);
    EXPECT_TRUE(g_queued.empty()) << "kinds other than guns and soldiers leave no picture";
    // A null description is accepted: the image still gets its object, but has no picture to
    // queue.
    ASSERT_NE(LandUnit::add(nullptr, 300, 300, 0, 0xF), nullptr);
    EXPECT_TRUE(g_queued.empty());
}

struct PriorityCase {
    const char* name;
    uint8_t sides;      // of the image
    uint8_t visibility; // of its cell
    int32_t priority;
};

class LandUnitPriority : public LandUnitTest, public ::testing::WithParamInterface<PriorityCase> {};

// Sight of the cell by a human side comes first and gives 16, whatever the image's own sides say.
// Otherwise an image some human side has seen gives 5, and the rest give 2. Only the low four
// visibility bits count as sight, so 0x30 still gives 5.
TEST_P(LandUnitPriority, HumanSidesDecideHowSoonAnImageIsReclaimed) {
    ASSERT_TRUE(loadWith({}));
    // The map's players make the side masks; sides 0 and 1 are human here.
    g_humanSides = 0x3;
    const PriorityCase& c = GetParam();
    LandObject* object = LandUnit::add(gun_, 10 * 32, 10 * 32, 0, c.sides);
    ASSERT_NE(object, nullptr);
    // Written straight into the grid after the image was added, so the image keeps exactly the
    // sides of the case.
    mapGrid.cellVisibility[cellIndex(10, 10)] = c.visibility;
    EXPECT_EQ(images().reclaimPriority(10, 10, *object), c.priority);
}

// Sides 0 and 1 are human, side 2 is the computer's.
INSTANTIATE_TEST_SUITE_P(LandUnit, LandUnitPriority,
                         ::testing::Values(PriorityCase{"nobodySawIt", 0x0, 0x00, 2},
                                           PriorityCase{"onlyTheComputerSawIt", 0x4, 0x04, 2},
                                           PriorityCase{"aHumanSawIt", 0x2, 0x00, 5},
                                           PriorityCase{"aHumanRevealsItButDoesNotSeeIt", 0x2, 0x30, 5},
                                           PriorityCase{"onlyTheComputerSeesItNow", 0x2, 0x04, 5},
                                           PriorityCase{"aHumanSeesItNow", 0x0, 0x02, 16},
                                           PriorityCase{"bothSeeIt", 0x3, 0x07, 16}),
                         [](const ::testing::TestParamInfo<PriorityCase>& info) {
                             // GoogleTest builds the test name from this, so case names must be
                             // unique and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

TEST_F(LandUnitTest, ImagesAreNeverWrittenAndTheMapCannotPlaceAny) {
    LandObjectRecord record = landRecord(5 * 32, 6 * 32, LAND_UNIT, 2);
    record.valueA = 4;
    ASSERT_TRUE(loadWith({record}));
    // The record in the map file names the image type, yet loading makes no object from it.
    EXPECT_EQ(mapGrid.cellLand[cellIndex(5, 6)], nullptr);
    ASSERT_NE(LandUnit::add(gun_, 7 * 32, 7 * 32, 0, 0xF), nullptr);
    LandObjectRecord written{};
    EXPECT_FALSE(images().writeRecord(7, 7, *mapGrid.cellLand[cellIndex(7, 7)], written));
    saveMapFromGame();
    // The saved map has the loaded record unchanged and nothing for the image added during play.
    EXPECT_EQ(landRecordsOf(fromgame("map_objects")), std::vector<LandObjectRecord>{record});
}

TEST_F(LandUnitTest, DestroyingTheCellOrRemovingTheObjectFreesTheRecord) {
    ASSERT_TRUE(loadWith({}));
    LandObject* gun = LandUnit::add(gun_, 7 * 32 + 3, 7 * 32, 0, 0);
    LandObject* soldier = LandUnit::add(soldier_, 7 * 32 + 20, 7 * 32 + 20, 0, 0);
    LandObject* other = LandUnit::add(other_, 9 * 32, 7 * 32, 0, 0);
    ASSERT_TRUE(gun != nullptr && soldier != nullptr && other != nullptr);
    EXPECT_TRUE(visitDeadUnitImageDescs(visitAll));
    // The walk follows record order, which here is the order of adding, since the ring started
    // empty.
    EXPECT_EQ(g_visited, (std::vector<UnitDesc*>{gun_, soldier_, other_}));
    g_visited.clear();
    EXPECT_FALSE(visitDeadUnitImageDescs(visitOne));
    EXPECT_EQ(g_visited, std::vector<UnitDesc*>{gun_});

    // Both images of the cell go, each freeing its own record.
    for (LandObject* object = mapGrid.cellLand[cellIndex(7, 7)]; object != nullptr;) {
        // The successor is read first, because cellDestroyed takes the object out of the list
        // being walked.
        LandObject* next = object->next;
        images().cellDestroyed(7, 7, *object, 0);
        object = next;
    }
    EXPECT_EQ(mapGrid.cellLand[cellIndex(7, 7)], nullptr);
    // Removing the object through the pool, without cellDestroyed, has to free its image record
    // too.
    mapGrid.objects.remove(9, 7, *other);
    for (int32_t record = 0; record < 3; ++record)
        EXPECT_EQ(images().image(record).object, nullptr) << record;
    g_visited.clear();
    EXPECT_TRUE(visitDeadUnitImageDescs(visitAll));
    EXPECT_TRUE(g_visited.empty());
}

TEST_F(LandUnitTest, TheImagesGoWithTheLand) {
    ASSERT_TRUE(loadWith({}));
    ASSERT_NE(LandUnit::add(gun_, 100, 100, 0, 0), nullptr);
    ASSERT_NE(LandUnit::add(gun_, 100, 100, 0, 0), nullptr);
    freeLand();
    EXPECT_TRUE(visitDeadUnitImageDescs(visitAll));
    EXPECT_TRUE(g_visited.empty());
    freeMap();
    ASSERT_TRUE(loadWith({}));
    // Two images were added before, so a cursor left over from the old land would give record 2
    // here. Record 0 shows that the cursor was reset along with the records.
    EXPECT_EQ(LandUnit::add(gun_, 100, 100, 0, 0)->data, 0u) << "a new game starts the ring again";
}

} // namespace
