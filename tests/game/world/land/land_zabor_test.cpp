// Fences: their sprite pack, the pieces placed from the map and written back, the posts and
// half-segments that shots and vehicles break, the memory of destroyed half-segments, and what the view
// is shown and when.
#include "engine/bytes/byte_reader.h"
#include "game/flow/flow.h"
#include "game/units/order_pool.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/land/land_memory.h"
#include "game/world/land/land_memory_local.h"
#include "game/world/land/land_zabor.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/world/land/land_framework_fixture.h"
#include "tools/desc/land_descriptions.h"
#include "tools/sprite/ground_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t CX = 20; // the cell of the tests
constexpr int32_t CY = 20;
constexpr int32_t FENCE_LEVEL = 10; // as the land descriptions give it
// The reach comes from the shot's hit type and not from the fence, so the fixture writes it into
// the table of hit types.
constexpr int32_t HIT_RADIUS = 20;
constexpr uint8_t LOCAL_SIDE = 1;  // side 0
constexpr uint8_t OTHER_HUMAN = 2; // side 1

struct SinkCall {
    bool added;
    int32_t list;
    uint32_t key;
    // The sort value of the entry. Tests compare it with the post's depth rather than with a fixed
    // number.
    int16_t depth;
    const SpriteFrame* sprite;
};
// The order of the calls matters to the tests: a redraw is a removal, then the main sprite, then
// its shadow.
std::vector<SinkCall> g_sink;

int32_t recordAdd(int32_t list, const SpriteListEntry& entry) {
    g_sink.push_back({true, list, entry.ownerKey, entry.depth, entry.sprite});
    return 0;
}
// The mask is dropped; fence tests look only at which object was taken back.
void recordRemove(uint32_t key, uint32_t) {
    g_sink.push_back({false, -1, key, 0, nullptr});
}
const LandSpriteSink RECORDING_SINK = {.add = recordAdd, .removeOwner = recordRemove};

// A bare unit description built in code, so a unit can be created without any description file.
class WalkerDesc : public UnitDesc {
  public:
    WalkerDesc() : UnitDesc("walker") {}
};

// Copies the cell's list in its own order. The pointers stay with the map grid, so they do not
// outlive a removal.
std::vector<LandObject*> cellObjects(int32_t x, int32_t y) {
    std::vector<LandObject*> objects;
    for (LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr; object = object->next)
        objects.push_back(object);
    return objects;
}

// The fence object of a piece in the cell; null when there is none.
LandObject* pieceAt(int32_t x, int32_t y, int32_t piece) {
    // The type is tested before the data is decoded, since the fence layout has no meaning for
    // other land objects. The first match is returned.
    for (LandObject* object : cellObjects(x, y))
        if (object->type == LAND_ZABOR && fencePieceOf(object->data).piece == piece)
            return object;
    return nullptr;
}

// A missing piece counts as not broken, so a false result does not prove that the piece is there.
bool isBroken(const LandObject* object) {
    return object != nullptr && (object->data & FENCE_BROKEN) != 0;
}

class FenceTest : public LandFrameworkTest {
  protected:
    // Saves the globals that decide which sides are human and which one is shown the map, then
    // sets side 0 as the local side and sides 0 and 1 as human.
    FenceTest() {
        savedLocal_ = Net::localPlayer;
        savedSideBit_ = playerSideBit[0];
        savedHumans_ = g_humanSides;
        Net::localPlayer = 0;
        playerSideBit[0] = LOCAL_SIDE;
        g_humanSides = LOCAL_SIDE | OTHER_HUMAN;
        setLandSpriteSink(&RECORDING_SINK);
        g_sink.clear();
        std::strcpy(miscTables.hitTypes[0].name, "blast");
        miscTables.hitTypes[0].radius = HIT_RADIUS;
        // The table holds one entry, so index 0 is the valid hit type and index 1 is already past
        // its end.
        miscTables.hitTypeCount = 1;

        shotsKind().freeAll();
        writer_.writeList("shots", {{"invis", "frag"}, {"invis", "axe"}, {"invis", "filler"}});
        // "axe" names fences and "filler" names other land, so the same hit can be tried with a
        // shot that may break a fence and one that may not.
        writer_.writeDesc("shots", "axe", {"destroyland zabor"});
        writer_.writeDesc("shots", "filler", {"destroyland vor ponton"});
        remount();
        EXPECT_TRUE(shotsKind().loadList());
        EXPECT_TRUE(shotsKind().linkAll());
    }
    ~FenceTest() override {
        // The fence type is shared by the tests, so its sprites and level are reset before the
        // saved globals are put back.
        landZabor().freeGraphics();
        landZabor().level = 0;
        setLandSpriteSink(nullptr);
        Net::localPlayer = savedLocal_;
        playerSideBit[0] = savedSideBit_;
        g_humanSides = savedHumans_;
    }

    // "zabor.res", "zabor.pl" and "land\zabor" with the lines.
    FenceFrames writeFences(const GroundPackDamage& damage = {}, const std::vector<std::string>& lines = {}) {
        FenceFrames frames = fenceFrames(FENCE_FILE_CLASSES);
        writeFile("game/zabor.res", writeFencePack(frames.items, damage));
        writeFile("game/zabor.pl", writeGroundPalette(frames.palette));
        EXPECT_TRUE(
            writer_.writeLines(landDescriptionFile(LAND_ZABOR), landDescriptionLines(LAND_ZABOR, lines)));
        // Remounting follows the writing of the files, so that the load below sees the new pack
        // and description.
        remount();
        return frames;
    }
    static bool loadType() {
        // Reading, loading and applying run in this order and stop at the first failure, so a
        // refused line is reported without the later steps.
        return landZabor().readDescription() && landZabor().loadGraphics() && landZabor().applyDescription();
    }
    static void place(const std::vector<LandObjectRecord>& records) {
        // Fences are placed before loadType where the sprites matter, because the load does not
        // ask for the pack while the map has none.
        for (const LandObjectRecord& record : records)
            ASSERT_NE(placeLandFromRecord(record, LAND_SIDES_ALL), nullptr);
    }
    // The usual start: the pack and a post on the test cell, loaded.
    static LandObject& loadedPost(uint8_t sides = LAND_SIDES_ALL) {
        // The post is of class 1, variant 2, and whole. Its sprite number is 40 + 24 + 2 = 66, and
        // the broken look is 8 further on.
        EXPECT_NE(placeLandFromRecord(fenceRecord(CX, CY, FENCE_FILE_POST, 1, 2, false), sides), nullptr);
        EXPECT_TRUE(loadType());
        return *pieceAt(CX, CY, FENCE_POST);
    }
    // The default hit type 0 is the one with radius 20; other values are for shots without a
    // usable hit type.
    static Shot shotAt(const char* name, int32_t px, int32_t py, int32_t hitType = 0) {
        Desc* desc = nullptr;
        EXPECT_TRUE(shotsKind().find(name, &desc, DescNone::REFUSED));
        Shot shot;
        shot.desc = desc;
        shot.targetX = static_cast<int16_t>(px);
        shot.targetY = static_cast<int16_t>(py);
        shot.hitType = hitType;
        return shot;
    }
    static void see(int32_t x, int32_t y, uint8_t visibility) {
        // Changes the sight without telling the land objects, so pieces in the cell are not
        // redrawn by this alone.
        mapGrid.cellVisibility[cellIndex(x, y)] = visibility;
    }
    static std::vector<SinkCall> addsOf(const LandObject& object) {
        std::vector<SinkCall> calls;
        // Filtered by the owner key, because breaking one piece can redraw others and mix their
        // calls. A drawn piece gives two entries, the main sprite first and the shadow second.
        for (const SinkCall& call : g_sink)
            if (call.added && call.key == mapGrid.objects.ownerKey(object))
                calls.push_back(call);
        return calls;
    }

    uint32_t savedLocal_ = 0;
    uint8_t savedSideBit_ = 0;
    uint8_t savedHumans_ = 0;
};

// --- The pack ---

TEST_F(FenceTest, EveryItemGivesItsMainSpriteAndShadow) {
    const FenceFrames frames = writeFences();
    // One fence is enough to make the load read the whole pack.
    place({fenceRecord(CX, CY, 0, 0, 0, false)});
    ASSERT_TRUE(loadType());
    for (int32_t n = 0; n < FENCE_SUB_TYPES; ++n) {
        SCOPED_TRACE(n);
        const FenceItem& item = frames.items[static_cast<size_t>(n)];
        const auto* main = reinterpret_cast<const uint8_t*>(landZabor().mainSprite(n));
        const auto* shadow = reinterpret_cast<const uint8_t*>(landZabor().shadowSprite(n));
        // An empty part of an item must give a null sprite and a filled one a sprite with the same
        // bytes.
        ASSERT_EQ(main != nullptr, !item.main.empty());
        ASSERT_EQ(shadow != nullptr, !item.shadow.empty());
        if (main != nullptr) {
            EXPECT_TRUE(std::equal(item.main.begin(), item.main.end(), main));
            EXPECT_TRUE(std::equal(item.shadow.begin(), item.shadow.end(), shadow));
        }
    }
    landZabor().freeGraphics();
    // Number 24 is the whole post of class 0, variant 0, which must be gone after freeing.
    EXPECT_EQ(landZabor().mainSprite(24), nullptr);
}

TEST_F(FenceTest, AMapWithoutFencesNeedsNoPack) {
    ASSERT_TRUE(writer_.writeLines(landDescriptionFile(LAND_ZABOR), landDescriptionLines(LAND_ZABOR, {})));
    remount();
    EXPECT_TRUE(loadType());
    EXPECT_TRUE(log_.linesStartingWith("KZFILE").empty());
    // The same type that loaded in silence now fails, since a piece on the map needs its sprites.
    place({fenceRecord(CX, CY, 0, 0, 0, false)});
    EXPECT_FALSE(landZabor().loadGraphics());
    EXPECT_FALSE(log_.linesStartingWith("KZFILE: File not found zabor.res").empty());
}

TEST_F(FenceTest, ADamagedItemFailsTheLoadAndLeavesNoSprite) {
    struct Case {
        const char* what;
        GroundPackFault fault;
    };
    const Case cases[] = {
        {"size past the item", GroundPackFault::SIZE_PAST_ITEM},
        {"item shorter than its size word", GroundPackFault::SHORT_ITEM},
        {"broken main frame", GroundPackFault::BROKEN_FRAME},
        {"broken shadow", GroundPackFault::BROKEN_SHADOW},
        {"file cut inside the item", GroundPackFault::FILE_CUT},
    };
    // Placed once for the whole loop, so every damaged pack is really read and not skipped.
    place({fenceRecord(CX, CY, 0, 0, 0, false)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        // Items 0 to 44 are good and come before the damage. The failed load must release them
        // too, so sprite 0 is checked along with the damaged one.
        writeFences({.index = 45, .fault = c.fault});
        EXPECT_FALSE(loadType());
        EXPECT_EQ(landZabor().mainSprite(0), nullptr);
        EXPECT_EQ(landZabor().shadowSprite(45), nullptr);
        EXPECT_FALSE(log_.linesStartingWith("KZFILE: Damaged file zabor.res").empty());
        landZabor().freeGraphics();
    }
}

// --- Records ---

TEST_F(FenceTest, PlacingReadsClassPieceVariantAndBrokenBackAndWritingGivesTheRecordAgain) {
    struct Case {
        int32_t piece;
        int32_t fenceClass;
        int32_t variant;
        bool broken;
    };
    // Between them the cases use the four half-segments and the post, the three classes, the three
    // variants and both states.
    const Case cases[] = {
        {0, 0, 0, false}, {1, 2, 2, true},           {2, 1, 1, false},
        {3, 2, 0, true},  {FENCE_POST, 0, 2, false}, {FENCE_POST, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "piece " << c.piece << " class " << c.fenceClass);
        const LandObjectRecord record = fenceRecord(CX, CY, c.piece, c.fenceClass, c.variant, c.broken);
        LandObject* object = placeLandFromRecord(record, LAND_SIDES_ALL);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->offsetX, 16); // the cell's centre
        EXPECT_EQ(object->offsetY, 16);
        const FencePiece piece = fencePieceOf(object->data);
        EXPECT_EQ(piece.piece, c.piece);
        EXPECT_EQ(piece.fenceClass, c.fenceClass);
        EXPECT_EQ(piece.variant, c.variant);
        EXPECT_EQ(piece.broken, c.broken);
        // A piece placed broken is also marked as drawn broken. With the mark missing, the first
        // look of the local side would take it for a fresh break and draw it again.
        EXPECT_EQ((object->data & FENCE_DRAWN_BROKEN) != 0, c.broken);
        // The class can also be told from the sub-type number alone and must agree with the one
        // decoded from the object.
        EXPECT_EQ(landZabor().subTypeClass(record.subType), c.fenceClass);
        LandObjectRecord written{};
        ASSERT_TRUE(writeLandRecord(CX, CY, *object, written));
        EXPECT_EQ(written, record);
        // Takes the piece away so that the next record starts with an empty cell.
        mapGrid.objects.remove(CX, CY, *object);
    }
}

TEST_F(FenceTest, APiecePastThePostAClassPastTwoASubTypePastTheSpritesOrTheBorderIsClipped) {
    makeFolder("game/xchng");
    ASSERT_TRUE(createClippedLandFile());
    LandObjectRecord piecePastPost = fenceRecord(CX, CY, 0, 0, 0, false);
    // The field holds the piece number doubled, so this is piece 5, one past the post.
    piecePastPost.valueB = 5 * 2;
    LandObjectRecord classPastTwo = fenceRecord(CX, CY, 1, 0, 0, false);
    // Classes run from 0 to 2.
    classPastTwo.valueA = 3;
    LandObjectRecord pastSprites = fenceRecord(CX, CY, 1, 2, 0, false);
    pastSprites.subType = FENCE_SUB_TYPES;
    // Column 3 is on the map but still within its border, where no fence may stand.
    const LandObjectRecord onBorder = fenceRecord(3, CY, FENCE_POST, 0, 0, false);
    const std::vector<LandObjectRecord> refused = {piecePastPost, classPastTwo, pastSprites, onBorder};
    for (const LandObjectRecord& record : refused)
        EXPECT_EQ(landZabor().placeFromRecord(record, LAND_SIDES_ALL), nullptr);
    // Closing comes before the file is read, so the four refused records are complete in it.
    closeClippedLandFile();
    EXPECT_TRUE(cellObjects(CX, CY).empty());
    EXPECT_TRUE(cellObjects(3, CY).empty());
    const std::vector<uint8_t> bytes = readFile("game/xchng/tmpgame/clipedland");
    ByteReader in(bytes.data(), bytes.size());
    // The records come back unchanged and in the order they were refused, with nothing after them.
    for (const LandObjectRecord& expected : refused) {
        LandObjectRecord clipped{};
        ASSERT_TRUE(readLandObjectRecord(in, clipped));
        EXPECT_EQ(clipped, expected);
    }
    EXPECT_EQ(in.remaining(), 0u);
}

// --- Breaking ---

TEST_F(FenceTest, BreakingAPostBreaksItsFourHalfSegmentsButNoOtherPost) {
    writeFences();
    // A fence along x through posts (16, 20), (18, 20), (20, 20), and one along y through (18, 18),
    // (18, 20), (18, 22): every cell beside the middle post holds a half-segment leading to it and one
    // leading to the next post.
    std::vector<LandObjectRecord> records = fenceLineRecords(16, 20, 3, FenceAxis::X, 0, 0);
    // The second line crosses the first at (18, 20), whose post is already in the records. Its
    // centre is pixel (592, 656), and skipping it there avoids two posts in one cell.
    for (const LandObjectRecord& record : fenceLineRecords(18, 18, 3, FenceAxis::Y, 1, 1))
        if (!(record.x == 18 * 32 + 16 && record.y == 20 * 32 + 16))
            records.push_back(record);
    place(records);
    ASSERT_TRUE(loadType());
    const std::pair<int32_t, int32_t> posts[] = {{16, 20}, {18, 20}, {20, 20}, {18, 18}, {18, 22}};
    // The barrier flags are set by hand, so that the test can see which cell loses its flag.
    for (const auto& [x, y] : posts)
        mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BARRIER;

    landZabor().breakFence(18, 20, *pieceAt(18, 20, FENCE_POST));

    EXPECT_TRUE(isBroken(pieceAt(18, 20, FENCE_POST)));
    // A broken post no longer blocks its cell.
    EXPECT_EQ(mapGrid.cellFlags[cellIndex(18, 20)] & CELL_BARRIER, 0u);
    for (const auto& [x, y] : posts) {
        if (x == 18 && y == 20)
            continue;
        SCOPED_TRACE(testing::Message() << "post " << x << "," << y);
        EXPECT_FALSE(isBroken(pieceAt(x, y, FENCE_POST)));
        EXPECT_NE(mapGrid.cellFlags[cellIndex(x, y)] & CELL_BARRIER, 0u);
    }
    // Leading to the broken post: broken; leading to the others: whole. None is destroyed.
    EXPECT_TRUE(isBroken(pieceAt(17, 20, 0)));
    // The pieces are numbered by the direction they lead in: 0 towards higher x, 1 towards higher
    // y, 2 towards lower x, 3 towards lower y. Cell (19, 20) is right of the post, so its piece 2
    // leads back to it.
    EXPECT_TRUE(isBroken(pieceAt(19, 20, 2)));
    EXPECT_TRUE(isBroken(pieceAt(18, 19, 1)));
    EXPECT_TRUE(isBroken(pieceAt(18, 21, 3)));
    // Piece 2 of cell (17, 20) leads to the post at (16, 20), which still stands, so the break
    // must not reach it.
    EXPECT_FALSE(isBroken(pieceAt(17, 20, 2)));
    EXPECT_FALSE(isBroken(pieceAt(19, 20, 0)));
    EXPECT_FALSE(isBroken(pieceAt(18, 19, 3)));
    EXPECT_FALSE(isBroken(pieceAt(18, 21, 1)));
    for (const LandObjectRecord& record : records)
        for (LandObject* object : cellObjects(record.x / 32, record.y / 32))
            EXPECT_EQ(object->data & FENCE_DESTROYED, 0u);

    // A broken post stays broken and breaks nothing more.
    const uint32_t before = pieceAt(18, 20, FENCE_POST)->data;
    // Calling it again on the same post must leave its data bits exactly as they were.
    landZabor().breakFence(18, 20, *pieceAt(18, 20, FENCE_POST));
    EXPECT_EQ(pieceAt(18, 20, FENCE_POST)->data, before);
    EXPECT_EQ(pieceAt(18, 20, FENCE_POST)->type, LAND_ZABOR);
}

TEST_F(FenceTest, ABrokenHalfSegmentIsDestroyedAndRememberedByTheHumanSidesThatDoNotSeeIt) {
    writeFences();
    place({fenceRecord(CX, CY, 2, 0, 1, false)});
    ASSERT_TRUE(loadType());
    LandObject& segment = *pieceAt(CX, CY, 2);
    const uint32_t key = mapGrid.objects.ownerKey(segment);
    // The local side watches the break; the other human side will learn of it later.
    see(CX, CY, LOCAL_SIDE);

    // Broken directly, a half-segment is destroyed, unlike one that breaks because the post it
    // leads to was broken.
    landZabor().breakFence(CX, CY, segment);
    EXPECT_NE(segment.data & FENCE_DESTROYED, 0u);
    // The side that watched the break loses the segment at once, while the others keep it in
    // memory.
    EXPECT_EQ(segment.sides, LAND_SIDES_ALL & ~LOCAL_SIDE);
    ASSERT_EQ(g_sink.size(), 1u);
    EXPECT_FALSE(g_sink[0].added);
    EXPECT_EQ(g_sink[0].key, key);

    landZabor().breakFence(CX, CY, segment); // destroyed once
    EXPECT_EQ(g_sink.size(), 1u);
    // The other human side was the last one that still held it, so its look takes the object off
    // the cell.
    notifyLandVisibility(CX, CY, OTHER_HUMAN);
    EXPECT_TRUE(cellObjects(CX, CY).empty());
}

TEST_F(FenceTest, ShotsThatDestroyFencesBreakThemStrictlyWithinTheirHitTypesRadius) {
    struct Case {
        const char* what;
        const char* shot;
        int32_t dx;
        int32_t hitType;
        bool broken;
    };
    // With radius 20, a hit 19 pixels off breaks the post and one at 20 does not. A shot without a
    // hit type, or with index 1 in a table of one entry, has no radius and breaks nothing.
    const Case cases[] = {
        {"on the post", "axe", 0, 0, true},
        {"one short of the radius", "axe", HIT_RADIUS - 1, 0, true},
        {"exactly at the radius", "axe", HIT_RADIUS, 0, false},
        {"a shot that destroys other land", "filler", 0, 0, false},
        {"a shot without hit type", "axe", 0, SHOT_HIT_TYPE_NONE, false},
        {"a hit type past the table", "axe", 0, 1, false},
    };
    writeFences();
    LandObject& post = loadedPost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A broken post stays broken, so the flags are cleared by hand to give each case a whole
        // one.
        post.data &= ~(FENCE_BROKEN | FENCE_DRAWN_BROKEN);
        const Shot shot = shotAt(c.shot, CX * 32 + 16 + c.dx, CY * 32 + 16, c.hitType);
        // The impact returns -1 in both outcomes; the flag on the post tells whether it broke.
        EXPECT_EQ(shotImpactOnLandObject(CX, CY, post, shot), -1);
        EXPECT_EQ(isBroken(&post), c.broken);
    }
}

TEST_F(FenceTest, AVehicleEnteringTheCellBreaksItsFence) {
    writeFences();
    LandObject& post = loadedPost();
    mapGrid.cellFlags[cellIndex(CX, CY)] |= CELL_BARRIER;
    // Starts from an empty registry, so that the unit created below is not mixed with any left by
    // another test.
    resetUnitRegistry();
    ASSERT_TRUE(g_orderPool.init());
    WalkerDesc desc;
    Unit* unit = createUnit(&desc, 0);
    ASSERT_NE(unit, nullptr);
    unitEntersCell(CX, CY, *unit);
    EXPECT_TRUE(isBroken(&post));
    EXPECT_EQ(mapGrid.cellFlags[cellIndex(CX, CY)] & CELL_BARRIER, 0u);
    // The unit was made from a description that is local to this test, so the registry is emptied
    // before that goes out of scope, and before the order pool is freed.
    resetUnitRegistry();
    g_orderPool.free();
}

// --- What the view shows ---

TEST_F(FenceTest, APostBrokenOutOfTheLocalSidesSightIsShownBrokenOnlyOnceItLooks) {
    writeFences();
    LandObject& post = loadedPost();
    landZabor().breakFence(CX, CY, post);
    EXPECT_TRUE(isBroken(&post));
    // Broken and drawn broken are separate flags. The first is the state of the world, the second
    // what the local view was last given; while they differ, a redraw is still owed.
    EXPECT_EQ(post.data & FENCE_DRAWN_BROKEN, 0u);
    EXPECT_TRUE(g_sink.empty());

    // Another human side's look does not change what the local player is shown.
    notifyLandVisibility(CX, CY, OTHER_HUMAN);
    EXPECT_TRUE(g_sink.empty());
    notifyLandVisibility(CX, CY, LOCAL_SIDE);
    EXPECT_NE(post.data & FENCE_DRAWN_BROKEN, 0u);
    ASSERT_EQ(g_sink.size(), 3u); // taken back, then the broken look and its shadow
    EXPECT_FALSE(g_sink[0].added);
    // The broken look goes to the list of the type's level and no longer to the list of standing
    // objects.
    EXPECT_EQ(g_sink[1].list, FENCE_LEVEL);
    // Class 1 starts at 40, posts at 24 within a class, then comes variant 2, and 8 selects the
    // broken look: sprite 74.
    EXPECT_EQ(g_sink[1].sprite, landZabor().mainSprite(40 + 24 + 2 + 8));
    EXPECT_EQ(g_sink[2].list, LAND_SHADOW_LIST);
    EXPECT_EQ(g_sink[2].sprite, landZabor().shadowSprite(40 + 24 + 2 + 8));
    // The drawn-broken flag is set by now, so a further look owes nothing.
    notifyLandVisibility(CX, CY, LOCAL_SIDE | OTHER_HUMAN);
    EXPECT_EQ(g_sink.size(), 3u);
}

TEST_F(FenceTest, APostBrokenInTheLocalSidesSightIsRedrawnAtOnceWithItsHalfSegments) {
    writeFences();
    // Posts stand at (18, 20) and (20, 20). Cell (19, 20) between them holds piece 0, which leads
    // to the post that gets broken.
    place(fenceLineRecords(CX - 2, CY, 2, FenceAxis::X, 0, 0));
    ASSERT_TRUE(loadType());
    // Sight is given to the post's cell alone, so the neighbouring cell falls under the rule for
    // unseen breaks.
    see(CX, CY, LOCAL_SIDE);
    LandObject& post = *pieceAt(CX, CY, FENCE_POST);
    LandObject& leading = *pieceAt(CX - 1, CY, 0);
    landZabor().breakFence(CX, CY, post);
    // The main sprite and the shadow, sent during the break itself without waiting for a
    // notification.
    EXPECT_EQ(addsOf(post).size(), 2u);
    EXPECT_NE(post.data & FENCE_DRAWN_BROKEN, 0u);
    // The half-segment's cell is not in sight: it is broken but still drawn whole.
    EXPECT_TRUE(isBroken(&leading));
    EXPECT_EQ(leading.data & FENCE_DRAWN_BROKEN, 0u);
    EXPECT_TRUE(addsOf(leading).empty());
}

TEST_F(FenceTest, HalfSegmentsDrawBehindOrBeforeThePostAndBrokenOnesGoToTheTypesList) {
    writeFences();
    std::vector<LandObjectRecord> records;
    // The five pieces share one cell, and piece 3 is the one placed broken.
    for (int32_t piece = 0; piece <= FENCE_POST; ++piece)
        records.push_back(fenceRecord(CX, CY, piece, 0, 0, piece == 3));
    place(records);
    ASSERT_TRUE(loadType());
    // Pieces 0 and 1, leading towards higher x and y, lie one step deeper in value than the post;
    // pieces 2 and 3 lie one step lower.
    const int32_t expectedShift[] = {1, 1, -1, -1, 0};
    LandObject& post = *pieceAt(CX, CY, FENCE_POST);
    landZabor().draw(CX, CY, post);
    ASSERT_EQ(addsOf(post).size(), 2u);
    const int16_t postDepth = addsOf(post)[0].depth;
    EXPECT_EQ(addsOf(post)[0].list, LAND_STANDING_LIST);
    for (int32_t piece = 0; piece < FENCE_POST; ++piece) {
        SCOPED_TRACE(piece);
        LandObject& object = *pieceAt(CX, CY, piece);
        landZabor().draw(CX, CY, object);
        const std::vector<SinkCall> calls = addsOf(object);
        ASSERT_EQ(calls.size(), 2u);
        // The broken piece changes its list but keeps its depth shift of -1, and its shadow goes
        // to the shadow list like the others.
        EXPECT_EQ(calls[0].list, piece == 3 ? FENCE_LEVEL : LAND_STANDING_LIST);
        EXPECT_EQ(calls[0].depth - postDepth, expectedShift[piece]);
        EXPECT_EQ(calls[1].list, LAND_SHADOW_LIST);
    }
    // Not drawn for a local side that never saw it.
    post.sides = OTHER_HUMAN;
    g_sink.clear();
    landZabor().draw(CX, CY, post);
    EXPECT_TRUE(g_sink.empty());
}

// --- Description ---

TEST_F(FenceTest, ClassLinesAndDefaultLinesGiveEachClassItsValues) {
    // The default gives 4 to the three classes and the later type line replaces it with 9 for
    // class 1. The line for class 5 names no existing class and is passed over without failing the
    // load.
    writeFences({}, {"destroyobjs default 4", "destroyobjs type 1 9", "cracksound type 2 none",
                     "destroyobjs type 5 1"});
    EXPECT_TRUE(loadType());
    EXPECT_EQ(landZabor().fenceClass(0).destroyObjects, 4);
    EXPECT_EQ(landZabor().fenceClass(1).destroyObjects, 9);
    EXPECT_EQ(landZabor().fenceClass(2).destroyObjects, 4);
    // The word "none" is a valid value and leaves the class without a sound scheme, unlike a
    // missing value, which is refused.
    EXPECT_EQ(landZabor().fenceClass(2).crackSound.scheme, nullptr);
    EXPECT_EQ(landZabor().level, FENCE_LEVEL);
}

TEST_F(FenceTest, AnUnknownClassKeyOrAMissingValueIsRefused) {
    // An unknown key, two lines that lack their value, and a key that fences do not take.
    for (const char* line : {"zap type 0 1", "destroyobjs type 1", "cracksound default", "hp obj 3 5"}) {
        SCOPED_TRACE(line);
        log_.clear();
        writeFences({}, {line});
        EXPECT_FALSE(loadType());
        // Exactly one report is expected, with the refused line repeated after the message.
        EXPECT_EQ(logged(LAND_BASE_TAG),
                  (std::vector<std::string>{std::string("invalid zabor desc line\n") + line}));
        landZabor().freeGraphics();
    }
}

} // namespace
