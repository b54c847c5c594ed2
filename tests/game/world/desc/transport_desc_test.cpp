// The van, lorry, jeep, rocket lorry and aeroplane descriptions: their keys, kind flags and passengers,
// their graphics and information files, borrowing, link and unit creation.
#include "engine/text/tokenizer.h"
#include "game/units/unit.h"
#include "game/world/desc/transport_desc.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/desc/transport_descriptions.h"
#include "tools/sprite/soldier_graphics_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Handed to each transport graphics writer; no check here reads the colour back, so its value is
// free.
constexpr uint32_t BODY_RGB = 0x607048;

// Turns bit numbers into one mask: {0, 21} sets bit 0 and bit 21. The one is 64 bits wide, so
// numbers up to 63 are valid.
uint64_t bits(std::initializer_list<int> list) {
    uint64_t set = 0;
    for (int bit : list)
        set |= uint64_t{1} << bit;
    return set;
}

// Offers two ways to get a description: build one locally and feed it lines with parse, or write a
// units list with loadUnits and fetch the result with unit. The second is needed wherever a line
// names another unit or borrows its graphics.
class TransportDescTest : public DescTest {
  protected:
    void SetUp() override { loadMisc(); }

    // Feeds the statements in order; the answer of the last.
    static bool parse(UnitDesc& desc, const std::vector<std::string>& lines) {
        // An empty list answers false. A refused line is hidden by an accepted one behind it, so
        // tests put the line whose refusal they expect at the end.
        bool answer = false;
        for (const std::string& line : lines) {
            Tokenizer words = statement(line);
            answer = desc.parseLine(words);
        }
        return answer;
    }

    // Graphics writers get this path so that their files lie in the same folder the descriptions
    // are read from.
    std::string folder() const { return root_ + "/game"; }

    // Writes the units list and descriptions, mounts them and loads the units kind; asserts success.
    void loadUnits(const std::vector<DescListEntry>& list,
                   const std::vector<std::pair<std::string, std::vector<std::string>>>& descs) {
        // The list and each description must be on disk before the remount, and the kind is loaded
        // after it. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(writer_.writeList("units", list));
        for (const auto& [name, lines] : descs)
            ASSERT_TRUE(writer_.writeDesc("units", name, lines));
        remount();
        ASSERT_TRUE(unitsKind().loadList());
    }

    // The cast is unchecked: D must be the class that the list's type word makes, or a base of it,
    // and the name must be in the list. The reference points into the units kind, which keeps the
    // description.
    template <class D> D& unit(const char* name) {
        Desc* found = nullptr;
        EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED)) << name;
        return *static_cast<D*>(found);
    }

    // A point table whose point d is (d, -d) plus the offset, so every point differs.
    static UnitPointTable countingTable(int32_t offset) {
        UnitPointTable table;
        // With offset 40 the points run from (40, -40) to (71, -71). Tables whose offsets lie at
        // least 32 apart share no point, so a value tells which table it came from.
        for (int32_t d = 0; d < UNIT_DIRECTIONS; ++d)
            table.push_back({d + offset, -d - offset});
        return table;
    }

    // The worker soldier's graphics and the shared soldier palette.
    void writeSoldierGraphics(const std::string& file) {
        // The sprites go into a file of the soldier's own name, while the palette has one fixed
        // name that any soldier file shares.
        ASSERT_TRUE(writeBytesFile(folder() + "/" + file + ".rs2",
                                   writeSoldierSprites(drawSoldierBlocks(SOLDIER_BADGE_CREW))));
        ASSERT_TRUE(writeBytesFile(folder() + "/sold.pl", writeSoldierPalette()));
    }
};

// ---- kinds, flags and passengers

TEST_F(TransportDescTest, EachKindCarriesItsBitAndTakesItsPassengers) {
    UnitDesc soldier("soldier"), machine("machine"), crate("crate"), para("para"), tank("tank");
    // Assigning replaces whatever the base constructor has set, so each of these passengers has
    // exactly the listed bits.
    soldier.classFlags = bits({0, 21, 22, 23});
    machine.classFlags = bits({0, 21, 28});
    crate.classFlags = bits({0, 21, 30});
    para.classFlags = bits({0, 21, 29});
    tank.classFlags = bits({0, 1, 2, 3, 4, 5});
    const UnitDesc* others[] = {&soldier, &machine, &crate, &para, &tank};

    struct Case {
        std::unique_ptr<UnitDesc> desc;
        int ownBit;
        bool accepts[5]; // soldier, machine, crate, para, tank
    };
    // The own bits are written as plain numbers rather than through the constants, so a changed
    // constant shows up here as a failure.
    Case cases[] = {
        {std::make_unique<FurgDesc>("furg"), 10, {true, true, true, false, false}},
        {std::make_unique<KatyaDesc>("katya"), 12, {true, false, false, false, false}},
        {std::make_unique<GruzDesc>("gruz"), 13, {true, false, false, false, false}},
        {std::make_unique<JeepDesc>("jeep"), 14, {true, false, false, false, false}},
        {std::make_unique<PlaneDesc>("plane"), 15, {true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        const UnitDesc& desc = *c.desc;
        // Walks all 64 bits, so a bit set by mistake fails as surely as a missing one.
        for (int bit = 0; bit < 64; ++bit) {
            // Each transport has the unbroken run of low bits up to UDF_ARMOUR, plus the one bit
            // of its own kind.
            const bool expected = bit <= UDF_ARMOUR || bit == c.ownBit;
            EXPECT_EQ(desc.hasFlag(bit), expected) << desc.name << " bit " << bit;
        }
        for (size_t i = 0; i < std::size(others); ++i) {
            EXPECT_EQ(desc.acceptsPassenger(*others[i]), c.accepts[i])
                << desc.name << " takes " << others[i]->name;
            // Taking a passenger and entering another unit are separate questions: no transport
            // here enters any of the five, whichever of them it carries.
            EXPECT_FALSE(desc.canEnter(*others[i])) << desc.name << " enters " << others[i]->name;
        }
        EXPECT_TRUE(desc.isMobile()) << desc.name;
        EXPECT_TRUE(desc.isSelfPropelled()) << desc.name;
    }
}

TEST_F(TransportDescTest, TheTypeWordsMakeTheTransportClasses) {
    loadUnits({{"furg", "f"}, {"gruz", "g"}, {"jeep", "j"}, {"katya", "k"}, {"plane", "p"}},
              {{"f", {}}, {"g", {"anireload 1 0 5"}}, {"j", {}}, {"k", {}}, {"p", {}}});
    EXPECT_TRUE(unit<UnitDesc>("f").hasFlag(UDF_FURG));
    EXPECT_TRUE(unit<UnitDesc>("g").hasFlag(UDF_GRUZ));
    EXPECT_TRUE(unit<UnitDesc>("j").hasFlag(UDF_JEEP));
    EXPECT_TRUE(unit<UnitDesc>("k").hasFlag(UDF_KATYA));
    EXPECT_TRUE(unit<UnitDesc>("p").hasFlag(UDF_PLANE));
    // Reading this field shows that the type word made a real lorry: "anireload 1 0 5" means
    // worker 1, stored at index 0, animation pair 0 and delay 5.
    EXPECT_EQ(unit<GruzDesc>("g").workerDelay[0][GRUZ_RELOAD], 5);
}

// ---- furg

TEST_F(TransportDescTest, VanKeysFillTheirValues) {
    FurgDesc van("van");
    EXPECT_EQ(van.healDelay.base, -1);
    EXPECT_EQ(van.healDelay.spread, -1);
    // Looks at the last slot, so a default that does not reach the end of the array is noticed.
    EXPECT_EQ(van.towSpeed[PRICE_TYPE_CAPACITY - 1], TOW_SPEED_ONE);
    ASSERT_TRUE(parse(van, {"healdelay 40 100", "expa_heal 2 5", "spyfurg 1", "crewpickupdir 4",
                            "passpickupdir 12", "pricepaspickup 7", "haveladder 3", "laddershowtime 30",
                            "pricepspeed heavy 0.5", "pricepspeed nosuch 0.25", "health 70"}));
    // Ranges are given as lowest and highest and stored as lowest and difference: 40 to 100
    // becomes 40 and 60, and 2 to 5 has a spread of 3.
    EXPECT_EQ(van.healDelay.base, 40);
    EXPECT_EQ(van.healDelay.spread, 60);
    EXPECT_EQ(van.expaHeal.spread, 3);
    EXPECT_EQ(van.spyFurg, 1);
    EXPECT_EQ(van.crewPickupDir, 4);
    EXPECT_EQ(van.passPickupDir, 12);
    // Switches are brought down to 0 or 1: the line gave 7 here, and 3 for the ladder.
    EXPECT_EQ(van.pricepAsPickup, 1);
    EXPECT_EQ(van.haveLadder, 1);
    EXPECT_EQ(van.ladderShowTime, 30);
    // Towing speeds are factors in 1/65536 steps: 0.5 * 65536 = 32768 and 0.25 * 65536 = 16384.
    EXPECT_EQ(van.towSpeed[1], 32768); // "heavy" is the second towing type
    EXPECT_EQ(van.towSpeed[0], 16384); // an unknown name selects the first
    EXPECT_EQ(van.health, 70);         // the armour keys still reach the base

    // The number in the message counts the key as well, so "healdelay 5" has 2 words and the bare
    // "spyfurg" has 1.
    EXPECT_FALSE(parse(van, {"healdelay 5"}));
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "to few params (2) for healdelay"));
    EXPECT_FALSE(parse(van, {"spyfurg"}));
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "to few params (1) for spyfurg"));
}

TEST_F(TransportDescTest, TowingTypesBuildTheMaskFromNothing) {
    struct Case {
        const char* line;
        int32_t mask;
    };
    // The first type is bit 0 and the second bit 1, so light and heavy together give 1 + 2 = 3.
    // The word "all" sets each bit, which reads as -1, and an unknown name adds nothing.
    const Case cases[] = {
        {"havepricep heavy", 2}, {"havepricep light heavy", 3},
        {"havepricep all", -1},  {"havepricep nosuch light", 1},
        {"havepricep", 0},
    };
    for (const Case& c : cases) {
        FurgDesc van("van");
        // The leading "havepricep light" sets bit 0 in advance. If the second line only added to
        // the mask, "heavy" would give 3 instead of 2 and the bare key would leave 1 instead of 0.
        ASSERT_TRUE(parse(van, {"havepricep light", c.line})) << c.line;
        EXPECT_EQ(van.towMask, c.mask) << c.line;
    }
}

TEST_F(TransportDescTest, AVanLoadsItsLadderPicturesOnlyWithALadder) {
    ASSERT_TRUE(writeTransportGraphics(folder(), "short", FURG_SPRITE_COUNT, BODY_RGB, {}));
    ASSERT_TRUE(writeTransportGraphics(folder(), "long", FURG_LADDER_SPRITE_COUNT, BODY_RGB, {}));
    // The third van asks for a ladder but names the short pack, which ends after the pictures of a
    // van without one.
    loadUnits({{"furg", "plain"}, {"furg", "ladder"}, {"furg", "cut"}},
              {{"plain", {"file short"}},
               {"ladder", {"file long", "haveladder 1"}},
               {"cut", {"file short", "haveladder 1"}}});
    auto& plain = unit<FurgDesc>("plain");
    ASSERT_TRUE(plain.loadSprites());
    EXPECT_EQ(plain.graphics.spriteCount, 256);
    // 255 is the last valid index of the 256 pictures; one further, sprite answers null instead of
    // reading behind the table.
    EXPECT_NE(plain.sprite(255), nullptr);
    EXPECT_EQ(plain.sprite(256), nullptr);

    auto& ladder = unit<FurgDesc>("ladder");
    ASSERT_TRUE(ladder.loadSprites());
    EXPECT_EQ(ladder.graphics.spriteCount, 512);
    EXPECT_NE(ladder.sprite(511), nullptr);

    // A ladder van whose pack holds no ladder pictures is refused, not read past its pack.
    auto& cut = unit<FurgDesc>("cut");
    EXPECT_FALSE(cut.loadSprites());
    // A refused pack must leave the van marked as not loaded.
    EXPECT_EQ(cut.spritesLoaded, 0u);
    EXPECT_TRUE(reported("KZFILE", "Damaged file short.pck\n"));
}

TEST_F(TransportDescTest, HitchPointsAreTurnedToMapOffsets) {
    UnitPointTable hitch = countingTable(0);
    // These three points replace the counting values to cover an even x, an odd x and a negative
    // odd x, the cases in which halving behaves differently.
    hitch[0] = {4, -2};
    hitch[1] = {5, 3};
    hitch[2] = {-3, 5};
    ASSERT_TRUE(writeTransportGraphics(folder(), "van", FURG_SPRITE_COUNT, BODY_RGB, {hitch}));
    loadUnits({{"furg", "van"}}, {{"van", {"file van"}}});
    auto& van = unit<FurgDesc>("van");
    ASSERT_TRUE(van.loadInfo());
    // A point (x, y) becomes (y + x / 2, y - x / 2) with the half rounded down. (4, -2) gives (0,
    // -4), (5, 3) gives (3 + 2, 3 - 2) = (5, 1), and (-3, 5) has the half -2 and gives (3, 7).
    EXPECT_FLOAT_EQ(van.hitchPoints[0].x, 0.0f);
    EXPECT_FLOAT_EQ(van.hitchPoints[0].y, -4.0f);
    EXPECT_FLOAT_EQ(van.hitchPoints[1].x, 5.0f);
    EXPECT_FLOAT_EQ(van.hitchPoints[1].y, 1.0f);
    EXPECT_FLOAT_EQ(van.hitchPoints[2].x, 3.0f);
    EXPECT_FLOAT_EQ(van.hitchPoints[2].y, 7.0f);
}

TEST_F(TransportDescTest, AVanBorrowerTakesHitchPointsAndSpritesFromItsSource) {
    ASSERT_TRUE(writeTransportGraphics(folder(), "van", FURG_SPRITE_COUNT, BODY_RGB, {countingTable(2)}));
    loadUnits({{"furg", "source"}, {"furg", "borrower"}},
              {{"source", {"file van"}}, {"borrower", {"file !source"}}});
    auto& source = unit<FurgDesc>("source");
    auto& borrower = unit<FurgDesc>("borrower");
    // The borrower's information step comes first: it has no file of its own to open.
    ASSERT_TRUE(borrower.loadInfo());
    // Trying to open a file for the borrower would have left a line here, because its "file"
    // statement names a description and not a file.
    EXPECT_TRUE(errors("KZFILE").empty());
    // Screen point (7, -7) becomes the map offset (-7 + 3, -7 - 3).
    EXPECT_FLOAT_EQ(source.hitchPoints[5].x, -4.0f);
    EXPECT_FLOAT_EQ(borrower.hitchPoints[5].x, -4.0f);
    EXPECT_FLOAT_EQ(borrower.hitchPoints[5].y, -10.0f);
    // Asking the borrower loads the source too: nothing calls loadSprites on the source, yet its
    // flag is 1 below.
    ASSERT_TRUE(borrower.loadSprites());
    EXPECT_EQ(borrower.graphics.sprites, source.graphics.sprites);
    EXPECT_EQ(borrower.graphics.colourBlock, source.graphics.colourBlock);
    // The tables are shared pointers into the source, and this flag tells freeGraphics to let go
    // of them without releasing the memory.
    EXPECT_FALSE(borrower.graphics.owned);
    EXPECT_EQ(source.spritesLoaded, 1u);
    borrower.freeGraphics();
    EXPECT_NE(source.graphics.sprites[0], nullptr); // the source's tables outlive the borrower's copy
}

TEST_F(TransportDescTest, ABorrowerOfAnotherKindIsRefused) {
    ASSERT_TRUE(
        writeTransportGraphics(folder(), "jeep", JEEP_SPRITE_COUNT, BODY_RGB,
                               {countingTable(0), countingTable(1), countingTable(2), countingTable(3)}));
    // The jeep has complete graphics and all four point tables, so each refusal below comes from
    // the kinds and not from a bad file.
    loadUnits({{"jeep", "jeep"}, {"furg", "van"}, {"katya", "katya"}, {"gruz", "lorry"}},
              {{"jeep", {"file jeep"}},
               {"van", {"file !jeep"}},
               {"katya", {"file !jeep"}},
               {"lorry", {"file !jeep"}}});
    // A van may borrow, but only from another van, so the message blames the source's kind. The
    // two lorry kinds cannot borrow at all and get a different message.
    EXPECT_FALSE(unit<FurgDesc>("van").loadInfo());
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "van: jeep is of another kind and cannot lend its graphics"));
    // The sprites are refused as well, so a failed information step is not the only thing that
    // keeps the van from using a jeep's pictures.
    EXPECT_FALSE(unit<FurgDesc>("van").loadSprites());
    // The rocket lorry and the lorry load only their own files.
    EXPECT_FALSE(unit<KatyaDesc>("katya").loadInfo());
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "katya: this kind cannot use the graphics of jeep"));
    EXPECT_FALSE(unit<GruzDesc>("lorry").loadSprites());
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "lorry: this kind cannot use the graphics of jeep"));
    EXPECT_TRUE(errors("KZFILE").empty()); // no file with an empty name was opened
}

// ---- jeep

TEST_F(TransportDescTest, AJeepBorrowerAsksItsSourceAndAChainFillsIn) {
    // The offsets lie 40 apart, more than the 32 points of a table, so a table read into the wrong
    // seat cannot pass.
    const std::vector<UnitPointTable> tables = {countingTable(0), countingTable(40), countingTable(80),
                                                countingTable(120)};
    ASSERT_TRUE(writeTransportGraphics(folder(), "jeep", JEEP_SPRITE_COUNT, BODY_RGB, tables));
    loadUnits({{"jeep", "a"}, {"jeep", "b"}, {"jeep", "c"}},
              {{"a", {"file jeep"}}, {"b", {"file !a"}}, {"c", {"file !b"}}});
    auto& a = unit<JeepDesc>("a");
    auto& b = unit<JeepDesc>("b");
    auto& c = unit<JeepDesc>("c");
    // Only the last jeep is asked. It turns to b, which turns to a, and the points must be filled
    // in at each step of the chain.
    ASSERT_TRUE(c.loadInfo());
    for (JeepDesc* jeep : {&a, &b, &c}) {
        EXPECT_EQ(jeep->riderPoints[0][3].x, 3) << jeep->name;
        // Seat 2, direction 31 comes from the table with offset 80, so x = 80 + 31 = 111. Seat 3,
        // direction 1 has y = -1 - 120 = -121.
        EXPECT_EQ(jeep->riderPoints[2][31].x, 111) << jeep->name; // as stored
        EXPECT_EQ(jeep->riderPoints[3][1].y, -121) << jeep->name;
    }
    ASSERT_TRUE(c.loadSprites());
    EXPECT_EQ(a.graphics.spriteCount, JEEP_SPRITE_COUNT);
    for (JeepDesc* jeep : {&b, &c}) {
        EXPECT_EQ(jeep->spritesLoaded, 1u) << jeep->name;
        // The whole chain must end at the tables of a, the one jeep with a file; equal contents at
        // another address would mean a second load.
        EXPECT_EQ(jeep->graphics.sprites, a.graphics.sprites) << jeep->name;
        EXPECT_EQ(jeep->graphics.packData, a.graphics.packData) << jeep->name;
    }
}

TEST_F(TransportDescTest, AShortJeepPointFileIsRefused) {
    // Three tables where four are read.
    ASSERT_TRUE(writeTransportGraphics(folder(), "jeep", JEEP_SPRITE_COUNT, BODY_RGB,
                                       {countingTable(0), countingTable(1), countingTable(2)}));
    loadUnits({{"jeep", "j"}}, {{"j", {"file jeep"}}});
    EXPECT_FALSE(unit<JeepDesc>("j").loadInfo());
    EXPECT_TRUE(reported("KZFILE", "Damaged file jeep.hot\n"));
    // The first table in the file has x = 1 at this place, so 0 shows that nothing of the short
    // file was taken over.
    EXPECT_EQ(unit<JeepDesc>("j").riderPoints[0][1].x, 0);
}

// ---- gruz

TEST_F(TransportDescTest, ObstacleListsKeepEz1FirstWhateverTheOrder) {
    GruzDesc lorry("lorry");
    // The values are kept as bytes, so 257 comes back as 257 - 256 = 1. The ez2 line comes first
    // on purpose: its values have to make room when ez1 arrives.
    ASSERT_TRUE(parse(lorry, {"ez2 7 8", "ez1 1 2 257"}));
    EXPECT_EQ(std::vector<uint8_t>(lorry.ez1().begin(), lorry.ez1().end()), (std::vector<uint8_t>{1, 2, 1}));
    EXPECT_EQ(std::vector<uint8_t>(lorry.ez2().begin(), lorry.ez2().end()), (std::vector<uint8_t>{7, 8}));
    // A new ez1 line replaces the old one. It shrinks from three values to one, so the ez2 values
    // behind it have to move down without changing.
    ASSERT_TRUE(parse(lorry, {"ez1 4"}));
    EXPECT_EQ(std::vector<uint8_t>(lorry.ez1().begin(), lorry.ez1().end()), (std::vector<uint8_t>{4}));
    EXPECT_EQ(std::vector<uint8_t>(lorry.ez2().begin(), lorry.ez2().end()), (std::vector<uint8_t>{7, 8}));
    // Both lists lie in one array and ez2 starts at index ez1Count; with a single ez1 value that
    // is index 1.
    EXPECT_EQ(lorry.obstacleKinds[1], 7);
}

TEST_F(TransportDescTest, ObstacleListsBeyondTheirSharedRoomAreRefused) {
    // Each string starts with its key, and the loops add the values: 20 for ez1 and 12 for ez2,
    // which fills the 32 places exactly.
    std::string twenty = "ez1", twelve = "ez2", thirteen = "ez2";
    for (int i = 0; i < 20; ++i)
        twenty += " " + std::to_string(i);
    for (int i = 0; i < 12; ++i)
        twelve += " " + std::to_string(100 + i);
    thirteen = twelve + " 99";
    GruzDesc lorry("lorry");
    ASSERT_TRUE(parse(lorry, {twenty, twelve}));
    EXPECT_EQ(lorry.ez1Count + lorry.ez2Count, GRUZ_OBSTACLE_CAPACITY);
    // The new line would replace the old 12 values, so the sum tested is 20 + 13 = 33, one too
    // many.
    EXPECT_FALSE(parse(lorry, {thirteen}));
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "lorry: ez1 and ez2 hold at most 32 values together"));
    EXPECT_EQ(lorry.ez2Count, 12);
    // A refused line must leave the earlier values whole: the last of them is still 100 + 11 =
    // 111, not the 99 that was turned away.
    EXPECT_EQ(lorry.ez2().back(), 111);
    // Here 21 + 12 = 33 is again one too many, this time from the side of the first list.
    EXPECT_FALSE(parse(lorry, {twenty + " 20"})); // ez1 cannot grow over the ez2 values either
    EXPECT_EQ(lorry.ez1Count, 20);
    EXPECT_EQ(lorry.ez2().front(), 100);
}

TEST_F(TransportDescTest, WorkerAnimationLinesNameWorkerOneOrTwoAndASoldierPair) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each value lies just outside its range: workers 0 and 3 around 1 to 2, pairs -1 and 10
    // around 0 to 9, and delay 256 above 255.
    const Case cases[] = {
        {"anireload 0 2", "lorry: anireload names worker 0; the workers are 1 and 2"},
        {"anifixmost 3 2 4", "lorry: anifixmost names worker 3; the workers are 1 and 2"},
        {"anibuildez1 1 10", "lorry: anibuildez1 names animation pair 10; the pairs are 0 to 9"},
        {"anibuildpont 2 -1", "lorry: anibuildpont names animation pair -1; the pairs are 0 to 9"},
        {"anibuildez2 1 2 256", "lorry: anibuildez2 gives frame delay 256; delays are 0 to 255"},
    };
    for (const Case& c : cases) {
        GruzDesc lorry("lorry");
        log_.clear();
        EXPECT_FALSE(parse(lorry, {c.line})) << c.line;
        EXPECT_TRUE(reported("KZ_UNITS_DESC", c.message)) << c.line;
        // Goes through each worker and action, so a refused line that had already written its pair
        // or delay, even into another slot, would be caught.
        for (int w = 0; w < GRUZ_WORKERS; ++w)
            for (int a = 0; a < GRUZ_ACTION_COUNT; ++a) {
                EXPECT_EQ(lorry.workerAnimation[w][a], 0) << c.line;
                EXPECT_EQ(lorry.workerDelay[w][a], GRUZ_DELAY_FROM_WORKER) << c.line;
            }
    }
    GruzDesc lorry("lorry");
    ASSERT_TRUE(parse(lorry, {"anibuildpont 2 9 0", "anifixmost 1 3"}));
    EXPECT_EQ(lorry.workerAnimation[1][GRUZ_BUILD_PONTOON], 9);
    // A delay of 0 written on the line is a real value and must stay distinct from
    // GRUZ_DELAY_FROM_WORKER, which marks a delay that was left out.
    EXPECT_EQ(lorry.workerDelay[1][GRUZ_BUILD_PONTOON], 0);
    EXPECT_EQ(lorry.workerAnimation[0][GRUZ_FIX_BRIDGE], 3);
    EXPECT_EQ(lorry.workerDelay[0][GRUZ_FIX_BRIDGE], GRUZ_DELAY_FROM_WORKER);
}

TEST_F(TransportDescTest, AThreeWordWorkerLineTakesItsDelayFromTheWorkerAtLink) {
    loadUnits({{"art", "crew"}, {"gruz", "lorry"}},
              {{"crew", {"anispeed stop 3 5 7 9", "anispeed run 300 400 11 12", "anispeed die 20 20 21 21"}},
               {"lorry",
                {"art crew", "anireload 1 1", "anireload 2 0 9", "anifixmost 1 4", "anibuildpont 2 9",
                 "anibuildez2 1 2"}}});
    // Until linking, delays left out are only marked. The worker's own speeds are known once the
    // units are loaded, so the marks can be replaced here.
    ASSERT_TRUE(unitsKind().linkAll());
    const auto& lorry = unit<GruzDesc>("lorry");
    EXPECT_EQ(lorry.worker, &unit<UnitDesc>("crew"));
    EXPECT_EQ(lorry.workerAnimation[0][GRUZ_RELOAD], 1);
    // Of the four numbers "3 5 7 9", the first two belong to standing and the last two to
    // crouched, and the first of each two is taken: 3 for pair 0 and 7 for pair 1.
    EXPECT_EQ(lorry.workerDelay[0][GRUZ_RELOAD], 7);              // pair 1: stop, crouched
    EXPECT_EQ(lorry.workerDelay[1][GRUZ_RELOAD], 9);              // given on the line
    // The delay is kept in one byte, so the worker's 300 becomes 300 - 256 = 44.
    EXPECT_EQ(lorry.workerDelay[0][GRUZ_FIX_BRIDGE], 300 & 0xFF); // pair 4: run, standing; the low byte
    EXPECT_EQ(lorry.workerDelay[1][GRUZ_BUILD_PONTOON], 21);      // pair 9: die, crouched
    EXPECT_EQ(lorry.workerDelay[0][GRUZ_BUILD_EZ1], 3);           // pair 0 by default: stop, standing
    // The worker's lines say nothing about firing, and the delay then comes out as 1.
    EXPECT_EQ(lorry.workerDelay[0][GRUZ_BUILD_EZ2], 1);           // pair 2 (fire) not given: never 0
}

TEST_F(TransportDescTest, ALorryWithoutWorkersFailsTheLinkOnlyWhileADelayIsLeftToThem) {
    std::vector<std::string> allDelays;
    // Five actions for two workers make ten lines, which leave no delay to be taken from a worker.
    for (const char* key : {"anireload", "anibuildez1", "anibuildez2", "anifixmost", "anibuildpont"})
        for (const char* worker : {"1", "2"})
            allDelays.push_back(std::string(key) + " " + worker + " 0 4");
    // Drops the last line, "anibuildpont 2 0 4", and puts it back without its delay, so a single
    // slot is left open.
    std::vector<std::string> allButOne(allDelays.begin(), allDelays.end() - 1);
    allButOne.push_back("anibuildpont 2 0");
    loadUnits({{"gruz", "given"}, {"gruz", "missing"}}, {{"given", allDelays}, {"missing", allButOne}});

    // Neither lorry has an "art" line. Linking needs the worker only to fill in delays, so it
    // succeeds here, while createUnit needs the worker itself and still answers null.
    EXPECT_TRUE(unit<GruzDesc>("given").link());
    EXPECT_EQ(unit<GruzDesc>("given").createUnit(), nullptr); // no workers: no lorry
    EXPECT_FALSE(unit<GruzDesc>("missing").link());
    EXPECT_TRUE(
        reported("KZ_UNITS_DESC",
                 "missing: a worker frame delay is left to the worker, but \"art\" names no soldier"));
}

TEST_F(TransportDescTest, AWorkerNameThatIsNoUnitDescriptionIsRefused) {
    loadUnits({{"art", "crew"}}, {{"crew", {}}});
    // This lorry is not in any list itself, but the name in its "art" line is looked up among the
    // loaded units, which is why the crew is loaded first.
    GruzDesc lorry("lorry");
    EXPECT_FALSE(parse(lorry, {"art ghost"}));
    EXPECT_TRUE(reported("KZ_DESC", "Unknown units desc ghost"));
    ASSERT_TRUE(parse(lorry, {"art crew"}));
    EXPECT_EQ(lorry.worker, &unit<UnitDesc>("crew"));
    // "none" is accepted and clears the worker set by the line before it, whereas the unknown name
    // above fails.
    ASSERT_TRUE(parse(lorry, {"art none"}));
    EXPECT_EQ(lorry.worker, nullptr);
}

TEST_F(TransportDescTest, LorryValueKeysFillTheirValuesAndFixmostcostChangesNothing) {
    const std::vector<std::string> lines = {"scanrange 4",        "ammoregendelay 1 3 2 5",
                                            "expa_reload 2 6",    "ez1buildtime 10 15",
                                            "ez2buildtime 20 22", "pontbuildtime 30 40",
                                            "ez1buildcost 5",     "ez2buildcost 6",
                                            "pontbuildcost 7",    "fixrailcost 8",
                                            "fixrailtime 9",      "fixrailradius 2",
                                            "repair 3 1.5",       "ez1 1 2",
                                            "anireload 1 2 3",    "idlesnd_reload load"};
    GruzDesc plain("lorry"), withFixmost("lorry");
    ASSERT_TRUE(parse(plain, lines));
    std::vector<std::string> more = lines;
    // The key goes in the middle, before "pontbuildtime", to show that the lines behind it are
    // still read as before.
    more.insert(more.begin() + 5, "fixmostcost 50 60");
    // The second time the key has no numbers and stands last, so parse returns its answer: even
    // the bare key is accepted.
    more.push_back("fixmostcost");
    ASSERT_TRUE(parse(withFixmost, more));

    EXPECT_EQ(plain.scanRange, 4);
    // The line holds two ranges, 1 to 3 and 2 to 5, stored in 1/256 steps. The first gives 256 and
    // 768 - 256 = 512, the second 512 and 1280 - 512 = 768.
    EXPECT_EQ(plain.ammoRegenDelay[0].base, 256);
    EXPECT_EQ(plain.ammoRegenDelay[0].spread, 512);
    EXPECT_EQ(plain.ammoRegenDelay[1].base, 512);
    EXPECT_EQ(plain.ammoRegenDelay[1].spread, 768);
    EXPECT_EQ(plain.expaReload.spread, 4);
    EXPECT_EQ(plain.ez1BuildTime.spread, 5);
    EXPECT_EQ(plain.pontBuildTime.base, 30);
    EXPECT_EQ(plain.fixRailRadius, 2);
    // The line names only the sound, so this is the default volume for the key.
    EXPECT_FLOAT_EQ(plain.reloadSound.volume, 0.3f);

    for (const GruzDesc* d : {&plain, &withFixmost}) {
        const GruzDesc& o = d == &plain ? withFixmost : plain;
        EXPECT_EQ(d->scanRange, o.scanRange);
        EXPECT_EQ(d->ez1BuildCost, o.ez1BuildCost);
        EXPECT_EQ(d->ez2BuildCost, o.ez2BuildCost);
        EXPECT_EQ(d->pontBuildCost, o.pontBuildCost);
        EXPECT_EQ(d->fixRailCost, o.fixRailCost);
        EXPECT_EQ(d->fixRailTime, o.fixRailTime);
        EXPECT_EQ(d->repairCost, o.repairCost);
        EXPECT_EQ(d->repairTime, o.repairTime);
        EXPECT_EQ(d->reload1Cost, o.reload1Cost);
        EXPECT_EQ(d->ez1Count, o.ez1Count);
        EXPECT_EQ(d->workerDelay[0][0], o.workerDelay[0][0]);
    }
    // Checked against the written number and not only against the other lorry: the 50 and 60 of
    // fixmostcost must not land in a repair or rail cost.
    EXPECT_EQ(withFixmost.fixRailCost, 8);
    EXPECT_EQ(withFixmost.repairCost, 3);

    GruzDesc huge("lorry");
    // 10000000 * 256 = 2560000000 is above 2147483647, the largest 32-bit signed value, so the
    // line is refused and the field keeps its 0.
    EXPECT_FALSE(parse(huge, {"ammoregendelay 10000000 1 1 2"})); // times 256 does not fit
    EXPECT_EQ(huge.ammoRegenDelay[0].base, 0);
}

TEST_F(TransportDescTest, ALorryLoadsItsWorkersBeforeItsOwnSprites) {
    ASSERT_TRUE(writeTransportGraphics(folder(), "lorry", GRUZ_SPRITE_COUNT, BODY_RGB, {}));
    writeSoldierGraphics("crew");
    // No graphics named "nobody" are written, so the second soldier cannot load, while both
    // lorries name the same good pack.
    loadUnits({{"art", "crew"}, {"art", "faceless"}, {"gruz", "lorry"}, {"gruz", "stuck"}},
              {{"crew", {"file crew"}},
               {"faceless", {"file nobody"}},
               {"lorry", {"file lorry", "art crew"}},
               {"stuck", {"file lorry", "art faceless"}}});
    ASSERT_TRUE(unitsKind().linkAll());

    // Nothing is loaded beforehand: this one call has to bring in the worker's sprites and then
    // the lorry's.
    std::unique_ptr<Unit> made(unit<GruzDesc>("lorry").createUnit());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(unit<UnitDesc>("crew").spritesLoaded, 1u);
    EXPECT_EQ(unit<GruzDesc>("lorry").graphics.spriteCount, GRUZ_SPRITE_COUNT);

    // Workers that cannot be drawn stop the lorry before its own sprites load.
    EXPECT_EQ(unit<GruzDesc>("stuck").createUnit(), nullptr);
    // The lorry's pack is there and would load, so 0 shows that it was not touched once the worker
    // had failed.
    EXPECT_EQ(unit<GruzDesc>("stuck").spritesLoaded, 0u);
}

// ---- katya

TEST_F(TransportDescTest, RocketLorryKeysAndItsWeapon) {
    KatyaDesc katya("katya");
    ASSERT_TRUE(parse(katya, {"siegespeed 6", "katyatypegaub 5", "shot_range 4 9", "shot_damage 30 50",
                              "siegesound rockets_up", "unsiegesound rockets_down 0.7"}));
    EXPECT_EQ(katya.siegeSpeed, 6);
    // Any positive number counts as 1, as the 5 does here, and a negative one as 0, as the -3 does
    // further down.
    EXPECT_EQ(katya.katyaTypeGaub, 1);
    EXPECT_EQ(katya.weapon.range.base, 4);
    // Keys with the shot_ prefix go to the weapon, which stores ranges as lowest and difference: 4
    // to 9 becomes 4 and 5.
    EXPECT_EQ(katya.weapon.range.spread, 5);
    EXPECT_EQ(katya.weapon.damage.base, 30);
    // No volume is given for this sound, so it has the key's default; the second line gives 0.7
    // and overrides it.
    EXPECT_FLOAT_EQ(katya.siegeSound.volume, 0.4f);
    EXPECT_FLOAT_EQ(katya.unsiegeSound.volume, 0.7f);
    ASSERT_TRUE(parse(katya, {"katyatypegaub -3"}));
    EXPECT_EQ(katya.katyaTypeGaub, 0);
    // A key of the weapon's prefix that the weapon does not know is refused, not passed on.
    EXPECT_FALSE(parse(katya, {"shot_health 5"}));
    // Health is a valid key without the prefix. It keeps its value of 1, so the 5 did not reach
    // the base by that way.
    EXPECT_EQ(katya.health, 1);
}

TEST_F(TransportDescTest, RocketLorryReadsItsLaunchPointsAgainWithItsSprites) {
    std::vector<UnitPointTable> first, second;
    for (int t = 0; t < KATYA_ROCKETS; ++t) {
        // Each table starts where the one before it ended, so the points form one run in the file
        // and point i has x = i. The second set is the same run raised by 1000.
        first.push_back(countingTable(t * UNIT_DIRECTIONS));
        second.push_back(countingTable(1000 + t * UNIT_DIRECTIONS));
    }
    ASSERT_TRUE(writeTransportGraphics(folder(), "katya", KATYA_SPRITE_COUNT, BODY_RGB, first));
    loadUnits({{"katya", "katya"}}, {{"katya", {"file katya"}}});
    auto& katya = unit<KatyaDesc>("katya");
    ASSERT_TRUE(katya.loadInfo());
    // Entry direction x 8 + rocket: direction 3, rocket 5 is entry 29, the 30th point written.
    EXPECT_EQ(katya.launchPoints[3 * KATYA_ROCKETS + 5].x, 29);
    // Eight rockets in 32 directions make 256 points, so the last one has index 255 and y = -255.
    EXPECT_EQ(katya.launchPoints[KATYA_LAUNCH_POINTS - 1].y, -255);

    // Overwrites the files after the information step. Rocket 5 in direction 3 then reads 1000 +
    // 29 = 1029, which can only come from a second reading during loadSprites.
    ASSERT_TRUE(writeTransportGraphics(folder(), "katya", KATYA_SPRITE_COUNT, BODY_RGB, second));
    remount();
    ASSERT_TRUE(katya.loadSprites());
    EXPECT_EQ(katya.graphics.spriteCount, KATYA_SPRITE_COUNT);
    EXPECT_EQ(katya.launchPoints[29].x, 1029);
}

TEST_F(TransportDescTest, ARocketLorryWithoutItsPointFileKeepsNothing) {
    // With no tables given, no point file is written, while the sprite pack is complete.
    ASSERT_TRUE(writeTransportGraphics(folder(), "katya", KATYA_SPRITE_COUNT, BODY_RGB, {}));
    loadUnits({{"katya", "katya"}}, {{"katya", {"file katya"}}});
    auto& katya = unit<KatyaDesc>("katya");
    EXPECT_FALSE(katya.loadSprites());
    EXPECT_TRUE(reported("KZFILE", "File not found katya.hot\n"));
    EXPECT_EQ(katya.spritesLoaded, 0u);
    // The sprites themselves are good, so the missing points must also undo whatever was loaded of
    // them; a half-loaded lorry may not remain.
    EXPECT_EQ(katya.graphics.sprites, nullptr);
    EXPECT_EQ(katya.graphics.colourBlock, nullptr);
}

// ---- plane

TEST_F(TransportDescTest, PlaneformIsResolvedAtLink) {
    ASSERT_TRUE(writer_.writeList("avia", {{"spyplane", "scout"}}));
    ASSERT_TRUE(writer_.writeDesc("avia", "scout", {"turnspeed 6"}));
    ASSERT_TRUE(writer_.writeList("explosions", {{"standart", "crash"}}));
    ASSERT_TRUE(writer_.writeDesc("explosions", "crash", {}));
    remount();
    // Explosions have to be in memory before the units are read, because a collisionexplosion line
    // looks its name up while it is parsed. A planeform line keeps just the name until link.
    ASSERT_TRUE(explosionsKind().loadList());
    ASSERT_TRUE(aviaKind().loadList());
    loadUnits(
        {{"plane", "landed"}, {"plane", "lost"}, {"plane", "bare"}},
        {{"landed", {"planeform scout", "reloadtime 300", "bigpressrange 0", "collisionexplosion crash"}},
         {"lost", {"planeform ghost"}},
         {"bare", {"planeform none"}}});
    auto& landed = unit<PlaneDesc>("landed");
    ASSERT_NE(landed.planeFormName, nullptr); // only a name until link
    EXPECT_EQ(landed.aircraft, nullptr);
    ASSERT_TRUE(landed.link());
    Desc* scout = nullptr;
    ASSERT_TRUE(aviaKind().find("scout", &scout, DescNone::REFUSED));
    EXPECT_EQ(landed.aircraft, scout);
    // Once resolved, the name is dropped and the pointer takes its place.
    EXPECT_EQ(landed.planeFormName, nullptr);
    EXPECT_EQ(landed.reloadTime, 300);
    // An explicit 0 must replace the default, which is 1.
    EXPECT_EQ(landed.bigPressRange, 0);
    Desc* crash = nullptr;
    ASSERT_TRUE(explosionsKind().find("crash", &crash, DescNone::REFUSED));
    EXPECT_EQ(landed.collisionExplosion, crash);

    // The unknown name passed the loading of the list without complaint, since only link looks it
    // up.
    EXPECT_FALSE(unit<PlaneDesc>("lost").link());
    EXPECT_TRUE(reported("KZ_DESC", "Unknown avia desc ghost"));
    EXPECT_EQ(unit<PlaneDesc>("lost").aircraft, nullptr);

    // "none" links without error and leaves no aircraft, unlike the unknown name above.
    ASSERT_TRUE(unit<PlaneDesc>("bare").link());
    EXPECT_EQ(unit<PlaneDesc>("bare").aircraft, nullptr);
}

TEST_F(TransportDescTest, PlaneDefaultsAndItsExplosionNeedsAName) {
    PlaneDesc plane("plane");
    EXPECT_EQ(plane.reloadTime, 1);
    EXPECT_EQ(plane.bigPressRange, 1);
    EXPECT_FALSE(parse(plane, {"collisionexplosion"}));
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "to few params (1) for collisionexplosion"));
    // An unknown explosion fails as the line is parsed, while "none" below is accepted and clears
    // the field.
    EXPECT_FALSE(parse(plane, {"collisionexplosion ghost"}));
    ASSERT_TRUE(parse(plane, {"collisionexplosion none"}));
    EXPECT_EQ(plane.collisionExplosion, nullptr);
}

// ---- the written set

TEST_F(TransportDescTest, TheWrittenTransportSetLoadsLinksAndMakesUnits) {
    ASSERT_TRUE(writeBasicDescriptions(folder()));
    // The basic set's droppers let their passengers down as its paratrooper, drawn with the crew
    // figures' pictures.
    std::vector<DescListEntry> units = {{"guner", "rifleman"}, {"art", "art"}, {"para", "jumper"}};
    // Adds its entries to the three already there, so one list describes both sets.
    ASSERT_TRUE(writeInfantryDescriptions(writer_, folder(), units));
    // Kept apart from the other entries so that the number this writer adds can be checked on its
    // own.
    std::vector<DescListEntry> own;
    ASSERT_TRUE(writeTransportDescriptions(writer_, folder(), own));
    ASSERT_EQ(own.size(), 12u) << "six kinds and the enemy's twin of each";
    units.insert(units.end(), own.begin(), own.end());
    // The basic set names its own rifleman first; the infantry writer writes the same name again.
    std::vector<DescListEntry> list;
    // Keeps the first entry for each name and the original order. The inner loop compares against
    // the entries already kept, so a later entry of the same name is dropped.
    for (const DescListEntry& entry : units) {
        bool seen = false;
        for (const DescListEntry& kept : list)
            seen = seen || kept.name == entry.name;
        if (!seen)
            list.push_back(entry);
    }
    // Written after all the writers are done, so that the list on disk is the merged one; the
    // remount that follows makes it visible to the loaders.
    ASSERT_TRUE(writer_.writeList("units", list));
    remount();
    ASSERT_TRUE(loadMiscDesc());
    ASSERT_TRUE(readAndLinkDescriptionKinds());
    // Runs the information step for each unit in the list before any unit is made, and the message
    // names the one that fails.
    for (Desc* desc = unitsKind().head; desc != nullptr; desc = desc->next)
        ASSERT_TRUE(desc->loadInfo()) << desc->name;

    for (const char* name : {"van", "scoutvan", "lorry", "jeep", "katyusha", "ru_van", "ru_scoutvan",
                             "ru_lorry", "ru_jeep", "ru_katyusha"}) {
        // No sprites are loaded beforehand, so createUnit has to load them for each name. The unit
        // is released at the end of each turn, while its description stays loaded for the checks
        // below.
        std::unique_ptr<Unit> made(unit<UnitDesc>(name).createUnit());
        EXPECT_NE(made, nullptr) << name;
    }
    // The enemy's scout van is drawn with the enemy's van's pictures, not the first side's.
    EXPECT_EQ(unit<FurgDesc>("ru_scoutvan").graphics.sprites, unit<FurgDesc>("ru_van").graphics.sprites);
    // Differing tables show that the two sides really have pictures of their own, so the sharing
    // checked above is not just one table used by all.
    EXPECT_NE(unit<FurgDesc>("ru_van").graphics.sprites, unit<FurgDesc>("van").graphics.sprites);
    EXPECT_EQ(unit<FurgDesc>("van").graphics.spriteCount, FURG_LADDER_SPRITE_COUNT);
    // Zero is what an unread table would hold, so this shows that the written point file reached
    // the van.
    EXPECT_NE(unit<FurgDesc>("van").hitchPoints[0].x, 0.0f);
    // The scout van is drawn with the van's pictures and hides until an enemy comes near.
    EXPECT_EQ(unit<FurgDesc>("scoutvan").graphics.sprites, unit<FurgDesc>("van").graphics.sprites);
    EXPECT_GT(unit<FurgDesc>("scoutvan").spyFurg, 0);
    // The scout borrows pictures that include the ladder, but the ladder switch is its own and
    // stays off.
    EXPECT_EQ(unit<FurgDesc>("scoutvan").haveLadder, 0);
    // The jeep has three seats; its fourth table says there is none.
    EXPECT_NE(unit<JeepDesc>("jeep").riderPoints[2][0].x, 0x7FFFFFFF);
    // 0x7FFFFFFF, the largest 32-bit signed value, marks an empty seat, so a seat with this x is
    // not a place to draw a rider.
    EXPECT_EQ(unit<JeepDesc>("jeep").riderPoints[3][0].x, 0x7FFFFFFF);
    EXPECT_EQ(unit<GruzDesc>("lorry").worker, &unit<UnitDesc>("art"));
    // Set by link from the planeform name, so a pointer here shows that the avia list was loaded
    // and searched.
    EXPECT_NE(unit<PlaneDesc>("airplane").aircraft, nullptr);
    EXPECT_NE(unit<KatyaDesc>("katyusha").weapon.shot, nullptr);
}

} // namespace
