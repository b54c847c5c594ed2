// Soldier descriptions: their keys, link rules, class flags, the ".rs2" sprite blocks with their
// borrowers, and the one colour block that every soldier kind shares.
#include "engine/bytes/little_endian.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/units/unit.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/soldier_desc.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/sprite/soldier_graphics_writer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tear-down releases graphics while the descriptions that hold them still exist, then the
// descriptions, and the palettes last. Tests of keys build descriptions as locals and parse into
// them; tests of sprites call loadInfantry first and fetch loaded ones by name.
class SoldierDescTest : public DescTest {
  protected:
    void SetUp() override { loadMisc(); }
    void TearDown() override {
        unitsKind().freeGraphicsAll();
        unitsKind().freeAll();
        animatKind().freeAll();
        freePalettes();
    }

    // Feeds the statements in order; the answer of the last.
    static bool parse(UnitDesc& desc, const std::vector<std::string>& lines) {
        // An empty list of statements answers false, and a refused statement does not stop those
        // after it.
        bool answer = false;
        for (const std::string& line : lines) {
            Tokenizer words = statement(line);
            answer = desc.parseLine(words);
        }
        return answer;
    }

    // The basic soldiers and their graphics, with the shots, traces and texts they name, plus any
    // further descriptions; the units kind is loaded and linked.
    void loadInfantry(const std::vector<DescListEntry>& extra = {},
                      const std::vector<std::pair<std::string, std::vector<std::string>>>& extraDescs = {}) {
        writer_.writeTexts({{"RIFLE_NAME", "Rifleman"}});
        writer_.writeList("shots", {{"invis", "bullet"}, {"invis", "frag"}});
        writer_.writeDesc("shots", "bullet", {});
        writer_.writeDesc("shots", "frag", {});
        writer_.writeList("explosions", {{"standart", "footdust"}, {"standart", "footripple"}});
        writer_.writeDesc("explosions", "footdust", {"vor 0"});
        writer_.writeDesc("explosions", "footripple", {"vor 0"});
        // The rifleman's weapon names its window fire among the flashes.
        std::vector<DescListEntry> animations;
        // This call fills the animations vector as well as writing the files, so it has to run
        // before the list is written.
        ASSERT_TRUE(writeArmourFlashes(writer_, root_ + "/game", animations));
        writer_.writeList("animat", animations);
        std::vector<DescListEntry> units;
        ASSERT_TRUE(writeInfantryDescriptions(writer_, root_ + "/game", units));
        // Extra entries go behind the basic soldiers.
        units.insert(units.end(), extra.begin(), extra.end());
        for (const auto& [name, lines] : extraDescs)
            writer_.writeDesc("units", name, lines);
        writer_.writeList("units", units);
        remount();
        // A test may call this function more than once. Animations are cleared here; the units and
        // shots of an earlier round are cleared by the caller, as the damaged files test does.
        animatKind().freeAll();
        ASSERT_TRUE(animatKind().loadList());
        ASSERT_TRUE(shotsKind().loadList());
        ASSERT_TRUE(explosionsKind().loadList());
        ASSERT_TRUE(unitsKind().loadList());
        ASSERT_TRUE(unitsKind().linkAll());
        log_.clear();
    }

    // The cast is unchecked, so the name must be that of a loaded soldier description.
    static SoldierDesc& soldier(const char* name) {
        Desc* found = nullptr;
        EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED));
        return *static_cast<SoldierDesc*>(found);
    }
};

// The flags add up along the class chain: a medic carries the guner and soldier bits besides its
// own. Art is the exception to watch, a soldier that is not a guner, so code that needs a rifle
// has to test UDF_GUNER and not UDF_SOLDIER.
TEST_F(SoldierDescTest, EachTypeWordMakesItsClassWithTheBitsOfItsBases) {
    struct Case {
        const char* type;
        std::vector<int> set;
        std::vector<int> clear;
    };
    const Case cases[] = {
        {"guner",
         {UDF_STATIC, UDF_WALKER, UDF_SOLDIER, UDF_GUNER},
         {UDF_MEDIC, UDF_MINER, UDF_ART, UDF_MOVING}},
        {"medic", {UDF_SOLDIER, UDF_GUNER, UDF_MEDIC}, {UDF_MINER, UDF_ART}},
        {"miner", {UDF_SOLDIER, UDF_GUNER, UDF_MINER}, {UDF_MEDIC, UDF_ART}},
        {"art", {UDF_STATIC, UDF_WALKER, UDF_SOLDIER, UDF_ART}, {UDF_GUNER, UDF_MEDIC, UDF_MINER}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Desc* made = unitsKind().create(c.type, "x");
        ASSERT_NE(made, nullptr);
        auto& desc = static_cast<UnitDesc&>(*made);
        for (int bit : c.set)
            EXPECT_TRUE(desc.hasFlag(bit)) << bit;
        for (int bit : c.clear)
            EXPECT_FALSE(desc.hasFlag(bit)) << bit;
        EXPECT_TRUE(desc.isMobile());
        EXPECT_TRUE(desc.isSelfPropelled());
        EXPECT_FALSE(desc.acceptsPassenger(desc));
        EXPECT_EQ(desc.marad, SOLDIER_MARAD);
        // What create returns is taken apart by hand. KZ_mem_free gives back memory without
        // running a destructor, so the destructor is called first, and release before that, while
        // the object is still whole.
        made->release();
        made->~Desc();
        KZ_mem_free(made);
    }
}

// Art is used because it reads the keys common to all soldiers but none of the guner's. Ranges are
// stored as a base and a spread, the distance from the lower to the upper value: "officerradius 3
// 7" becomes 3 and 4.
TEST_F(SoldierDescTest, TheKeysOfEverySoldierAndTheirScales) {
    ArtDesc desc("t");
    ASSERT_TRUE(parse(desc, {"binocular 80 90"}));
    // The range is capped at 63. The arc turns degrees into 256ths of a circle, so 90 becomes 90 *
    // 256 / 360 = 64. It is then held between 1 and 128, as the 0 and 720 degree lines show.
    EXPECT_EQ(desc.binocularRange, 63);
    EXPECT_EQ(desc.binocularArc, 64);
    ASSERT_TRUE(parse(desc, {"binocular 5 0"}));
    EXPECT_EQ(desc.binocularArc, 1);
    ASSERT_TRUE(parse(desc, {"binocular 5 720"}));
    EXPECT_EQ(desc.binocularArc, 128);
    ASSERT_TRUE(parse(desc, {"crouchsight 0 40"}));
    // Both ends are limited before the spread is taken: 0 rises to 1 and 40 drops to 31, so the
    // spread is 30 and not 40.
    EXPECT_EQ(desc.crouchSight.base, 1);
    EXPECT_EQ(desc.crouchSight.spread, 30);
    ASSERT_TRUE(parse(desc, {"cancrouchexpa never"}));
    EXPECT_EQ(desc.crouchExperience, CROUCH_EXPERIENCE_NEVER);
    ASSERT_TRUE(parse(desc, {"cancrouchexpa 5000"}));
    EXPECT_EQ(desc.crouchExperience, 5000);
    ASSERT_TRUE(parse(desc, {"crouchtofire 7", "crouchmovespeed 0.5 1.25", "movespeed 1.5 2.0"}));
    EXPECT_EQ(desc.crouchToFire, 1);
    // Speeds are in 256ths: 0.5 is 128 and 1.25 is 320, which leaves a spread of 192.
    EXPECT_EQ(desc.crouchMoveSpeed.base, 128);
    EXPECT_EQ(desc.crouchMoveSpeed.spread, 192);
    EXPECT_EQ(desc.walkSpeed.base, 384);
    EXPECT_EQ(desc.walkSpeed.spread, 128);
    ASSERT_TRUE(parse(desc, {"officerradius 3 7", "canbecrew 2", "moraleautoincrease 40"}));
    EXPECT_EQ(desc.officerRadius.base, 3);
    EXPECT_EQ(desc.officerRadius.spread, 4);
    EXPECT_EQ(soldierCanBeCrew(desc), 2);
    EXPECT_EQ(desc.moraleAutoIncrease, 40);
    ASSERT_TRUE(parse(desc, {"anispeed throw 3 9 4 12"}));
    // The first pair belongs to the standing posture, index 0, and the second to the crouched one,
    // index 1.
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_THROW][0].base, 3);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_THROW][0].spread, 6);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_THROW][1].base, 4);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_THROW][1].spread, 8);
    // The base keys still reach the unit description, and the guner's keys are not a soldier's.
    ASSERT_TRUE(parse(desc, {"health 12"}));
    EXPECT_EQ(desc.health, 12);
    EXPECT_FALSE(parse(desc, {"mineammo 5"}));
    EXPECT_FALSE(parse(desc, {"shot1_range 1 2"}));
}

// The number in the message counts the key itself, so "crouchsight 4" has 2. An anispeed line
// takes one pair or two, which is why both 3 and 5 words are too few. An animation name that is
// not known is refused silently.
TEST_F(SoldierDescTest, ShortOrUnknownAnimationLinesAreRefused) {
    struct Case {
        const char* line;
        const char* message; // null: refused without a message
    };
    const Case cases[] = {
        {"anispeed run 4", "to few params (3) for anispeed"},
        {"anispeed run 4 5 6", "to few params (5) for anispeed"},
        {"anispeed walk 4 5", nullptr},
        {"crouchsight 4", "to few params (2) for crouchsight"},
        {"crouchmovespeed 1", "to few params (2) for crouchmovespeed"},
        {"officerradius 1", "to few params (2) for officerradius"},
        {"cancrouchexpa", "to few params (1) for cancrouchexpa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GunerDesc desc("t");
        log_.clear();
        EXPECT_FALSE(parse(desc, {c.line}));
        if (c.message != nullptr)
            EXPECT_TRUE(reported("KZ_UNITS_DESC", c.message));
        else
            EXPECT_TRUE(errors("KZ_UNITS_DESC").empty());
        // A refused line must not leave half a pair behind, so the bases of all animations are
        // checked, not just the one named.
        for (const auto& postures : desc.aniSpeed)
            for (const ValuePair& pair : postures)
                EXPECT_EQ(pair.base, 0);
    }
}

// In a run line -1 asks link() to work the delay out from the movement speed of that posture. The
// other lines show that a delay of 0 is lifted to 1 while the upper end stays put: "stop 0 5"
// becomes base 1 and spread 4.
TEST_F(SoldierDescTest, LinkFillsRunSpeedsFromTheWalkAndLiftsZeroDelays) {
    GunerDesc desc("t");
    ASSERT_TRUE(parse(desc, {"movespeed 1.0 2.0", "crouchmovespeed 0.5 1.5", "anispeed run -1 0 -1 0",
                             "anispeed stop 0 5", "anispeed throw 0 0 3 4", "anispeed fire 6 9"}));
    ASSERT_TRUE(desc.link());
    // Walking at 1.0 to 2.0 is 256 to 512, and a sixteenth of that is 16 to 32: base 16, spread
    // 16. Crouched, 0.5 to 1.5 is 128 to 384, which gives 8 to 24.
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_RUN][0].base, 16);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_RUN][0].spread, 16);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_RUN][1].base, 8);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_RUN][1].spread, 16);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_STOP][0].base, 1);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_STOP][0].spread, 4);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_THROW][0].base, 1);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_THROW][0].spread, 0);
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_THROW][1].base, 3);
    // Pairs the file never named are no longer 0 either.
    EXPECT_EQ(desc.aniSpeed[SOLDIER_ANIM_DIE][1].base, 1);
    // The crew container reads the standing fire delay.
    EXPECT_EQ(desc.fireFrameDelay.base, 6);
    EXPECT_EQ(desc.fireFrameDelay.spread, 3);
}

// Both start with the same alarm range. Linking replaces the guner's with one taken from its first
// weapon's range, while art has no such weapon and keeps 5 to 6. The replacement happens in
// link(), so the value that was parsed is not final before it.
TEST_F(SoldierDescTest, TheAlarmOfArmedSoldiersReachesAsFarAsTheirRifle) {
    GunerDesc guner("g");
    ArtDesc art("a");
    ASSERT_TRUE(parse(guner, {"alarmrange 5 6", "shot1_range 128 192"}));
    ASSERT_TRUE(parse(art, {"alarmrange 5 6"}));
    ASSERT_TRUE(guner.link());
    ASSERT_TRUE(art.link());
    EXPECT_EQ(guner.alarmRange.base, 9);
    EXPECT_EQ(guner.alarmRange.spread, 3);
    EXPECT_EQ(art.alarmRange.base, 5);
    EXPECT_EQ(art.alarmRange.spread, 1);
}

// Each class must accept every line, one at a time, so a key lost in a derived parser is named in
// the failure. Defaults are checked before the lines overwrite them.
TEST_F(SoldierDescTest, MedicsAndMinersReadEveryGunerKey) {
    const std::vector<std::string> lines = {
        "mineammo 250",       "layminetime 10 30",    "getminetime 20 25", "captivevistime 400",
        "captivevisradius 6", "canfirefrominside 0",  "shot1_damage 3 9",  "shot1_range 64 96",
        "shot2_damage 20 50", "shot2_reloadtime 7 11"};
    std::unique_ptr<GunerDesc> descs[] = {std::make_unique<GunerDesc>("g"), std::make_unique<MedicDesc>("m"),
                                          std::make_unique<MinerDesc>("s")};
    for (auto& desc : descs) {
        SCOPED_TRACE(desc->name);
        EXPECT_EQ(desc->mineAmmo, GUNER_MINE_AMMO);
        EXPECT_EQ(desc->canFireFromInside, 1);
        for (const std::string& line : lines)
            EXPECT_TRUE(parse(*desc, {line})) << line;
        EXPECT_EQ(desc->mineAmmo, 250);
        EXPECT_EQ(desc->layMineTime.base, 10);
        EXPECT_EQ(desc->layMineTime.spread, 20);
        EXPECT_EQ(desc->getMineTime.spread, 5);
        EXPECT_EQ(desc->captiveVisTime, 400);
        EXPECT_EQ(desc->captiveVisRadius, 6);
        EXPECT_EQ(desc->canFireFromInside, 0);
        EXPECT_EQ(desc->weapon1.damage.spread, 6);
        EXPECT_EQ(desc->weapon1.range.base, 64);
        EXPECT_EQ(desc->weapon2.damage.base, 20);
        EXPECT_EQ(desc->weapon2.reloadTime.spread, 4);
        // The unit core reaches the weapons through the plain description.
        EXPECT_EQ(desc->soldierWeapon1, &desc->weapon1);
        EXPECT_EQ(desc->soldierWeapon2, &desc->weapon2);
    }
}

// The vehicle's field is set directly to 3, yet the answer is 0: soldierCanBeCrew depends on the
// kind of description and not on the field alone.
TEST_F(SoldierDescTest, OnlySoldiersAreCrew) {
    UnitDesc vehicle("v");
    vehicle.canBeCrew = 3;
    ArtDesc art("a");
    ASSERT_TRUE(parse(art, {"canbecrew 3"}));
    EXPECT_EQ(soldierCanBeCrew(vehicle), 0);
    EXPECT_EQ(soldierCanBeCrew(art), 3);
}

// The UDF values are bit numbers, not masks, and need a 64-bit one to shift. Giving the other
// description a single flag shows that this bit alone decides the answer.
TEST_F(SoldierDescTest, SoldiersEnterGunsHousesEmplacementsTrainsAndArmour) {
    struct Case {
        int bit;
        bool enters;
    };
    const Case cases[] = {{UDF_GUN, true},    {UDF_HOUSE, true},    {UDF_MACHINE, true},  {UDF_HUGE, true},
                          {UDF_ARMOUR, true}, {UDF_VEHICLE, false}, {UDF_SOLDIER, false}, {UDF_CRATE, false},
                          {UDF_PARA, false},  {UDF_PLANE, false}};
    MedicDesc medic("m");
    for (const Case& c : cases) {
        UnitDesc other("o");
        other.classFlags = uint64_t{1} << c.bit;
        EXPECT_EQ(medic.canEnter(other), c.enters) << c.bit;
    }
}

// The remains code packs three values: posture in bit 0, direction from bit 1 and colour scheme
// from bit 8. Here that is 1 + 10 + 768 = 779.
TEST_F(SoldierDescTest, SpritesLoadAsEightyBlocksAndTheRemainsAreTheLastDieFrame) {
    loadInfantry();
    SoldierDesc& rifleman = soldier("rifleman");
    ASSERT_TRUE(rifleman.loadSprites());
    EXPECT_TRUE(log_.linesStartingWith("KZFILE").empty());
    for (int k = 0; k < SOLDIER_BLOCK_COUNT; ++k) {
        ASSERT_GT(rifleman.graphics.counts[k], 0) << k;
        for (int i = 0; i < rifleman.graphics.counts[k]; ++i)
            EXPECT_NE(rifleman.graphics.sprites[k][i], nullptr) << k << " " << i;
    }
    const uint8_t* colours = soldierColourBlock();
    ASSERT_NE(colours, nullptr);
    const uint32_t code = 1u | (5u << 1) | (3u << 8); // crouched, direction 5, colour scheme 3
    const SoldierPicture picture = rifleman.remainsPicture(code);
    const int die = soldierBlockIndex(SOLDIER_ANIM_DIE, 1, 5);
    // 77 is 64 + 8 + 5: the last sixteen of the eighty blocks, then the crouched half, then
    // direction 5.
    EXPECT_EQ(die, 77);
    EXPECT_EQ(picture.sprite, rifleman.graphics.sprites[die][rifleman.graphics.counts[die] - 1]);
    // A colour scheme takes 1024 bytes, so scheme 3 starts 3072 bytes into the shared block.
    EXPECT_EQ(picture.colours, colours + 3 * 1024);
    // Loaded once: a second call keeps the same tables.
    const SpriteFrame* const* table = rifleman.graphics.sprites[0];
    ASSERT_TRUE(rifleman.loadSprites());
    EXPECT_EQ(rifleman.graphics.sprites[0], table);
}

// The block is made by the first soldier that loads sprites and released with the last one that
// holds them. In between it is registered with the palettes, so freeing and unregistering have to
// go together.
TEST_F(SoldierDescTest, TheSharedColourBlockIsFilledFromSoldPlAndOutlivesAllButItsLastHolder) {
    loadInfantry();
    SoldierDesc& rifleman = soldier("rifleman");
    SoldierDesc& medic = soldier("medic");
    ASSERT_TRUE(rifleman.loadSprites());
    ASSERT_TRUE(medic.loadSprites());
    const uint8_t* colours = soldierColourBlock();
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(medic.remainsPicture(0).colours, colours);
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    // The skin colour of the palette (entry 1) lands in the plain scheme.
    EXPECT_NE(loadU16LE(colours + 2), 0);

    rifleman.freeGraphics();
    EXPECT_EQ(soldierColourBlock(), colours);
    // Still registered and still the medic's: filling the palettes writes into a live block.
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_NE(loadU16LE(medic.remainsPicture(0).colours + 2), 0);

    medic.freeGraphics();
    EXPECT_EQ(soldierColourBlock(), nullptr);
    // The freed block is no longer a palette target.
    EXPECT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    // A later soldier load makes the block again.
    ASSERT_TRUE(soldier("sapper").loadSprites());
    EXPECT_NE(soldierColourBlock(), nullptr);
}

// A "!" before the file name borrows another soldier's graphics. The third borrows from the
// second, which itself borrows from the rifleman, so the real blocks have one owner, the rifleman.
TEST_F(SoldierDescTest, BorrowersShareTheSourcesBlocksAlongAChainAndFreeNone) {
    loadInfantry({{"guner", "second"}, {"guner", "third"}},
                 {{"second", {"file !rifleman", "name Second"}}, {"third", {"file !second", "name Third"}}});
    SoldierDesc& rifleman = soldier("rifleman");
    SoldierDesc& second = soldier("second");
    SoldierDesc& third = soldier("third");
    ASSERT_TRUE(rifleman.loadSprites());
    // Nobody asked the borrowers to load: loading the owner hands its tables down the chain.
    EXPECT_TRUE(second.spritesLoaded);
    EXPECT_TRUE(third.spritesLoaded);
    for (int k = 0; k < SOLDIER_BLOCK_COUNT; ++k) {
        EXPECT_EQ(third.graphics.counts[k], rifleman.graphics.counts[k]);
        EXPECT_EQ(third.graphics.sprites[k], rifleman.graphics.sprites[k]);
    }
    // A borrower freed first leaves the source's blocks and the colour block alone.
    third.freeGraphics();
    second.freeGraphics();
    EXPECT_NE(soldierColourBlock(), nullptr);
    EXPECT_NE(rifleman.remainsPicture(0).sprite, nullptr);
    // A borrower asked again after its source loaded copies it then.
    ASSERT_TRUE(third.loadSprites());
    // The third's direct source was freed above, so this load had to reach back through it to the
    // rifleman.
    EXPECT_EQ(third.graphics.sprites[3], rifleman.graphics.sprites[3]);
}

// Art answers null before it touches its sprites, so a refused unit costs no load. The others load
// on demand inside createUnit.
TEST_F(SoldierDescTest, ArtMakesNoUnitAndTheOthersMakeOneAfterLoadingTheirSprites) {
    loadInfantry();
    SoldierDesc& art = soldier("art");
    EXPECT_EQ(art.createUnit(), nullptr);
    EXPECT_FALSE(art.spritesLoaded);
    for (const char* name : {"rifleman", "medic", "sapper"}) {
        SCOPED_TRACE(name);
        SoldierDesc& desc = soldier(name);
        Unit* unit = desc.createUnit();
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(desc.spritesLoaded);
        // The caller owns the unit that createUnit returns.
        delete unit;
    }
    // The crew soldier's sprites still load for the units that carry it.
    EXPECT_TRUE(art.loadSprites());
}

// The file is removed after the descriptions are loaded, which works because sprites are read only
// on demand. The failed load must not leave a colour block behind, as no holder would be there to
// free it.
TEST_F(SoldierDescTest, AMissingSpriteFileMakesNoUnit) {
    loadInfantry();
    std::filesystem::remove(path("game/medic.rs2"));
    remount();
    SoldierDesc& medic = soldier("medic");
    EXPECT_EQ(medic.createUnit(), nullptr);
    EXPECT_FALSE(medic.spritesLoaded);
    EXPECT_TRUE(reported("KZFILE", "File not found medic.rs2\n"));
    EXPECT_EQ(soldierColourBlock(), nullptr);
    // A soldier without a "file" line has no sprites either.
    ArtDesc nameless("nameless");
    EXPECT_FALSE(nameless.loadSprites());
    // With no file name given, the name that is looked for is the bare extension.
    EXPECT_TRUE(reported("KZFILE", "File not found .rs2\n"));
}

// A sprite file is a row of eighty blocks, each with a 32-bit count, a 32-bit size and then that
// many bytes, which open with a table of 32-bit offsets. Each case breaks one of these rules in an
// otherwise good file.
TEST_F(SoldierDescTest, DamagedSpriteFilesAreRefusedAndKeepNothing) {
    using Bytes = std::vector<uint8_t>;
    const Bytes good = writeSoldierSprites(drawSoldierBlocks(SOLDIER_BADGE_RIFLE));
    const uint32_t firstCount = loadU32LE(good.data());
    const uint32_t firstSize = loadU32LE(good.data() + 4);
    const auto withU32 = [&](size_t at, uint32_t value) {
        Bytes bytes = good;
        storeU32LE(bytes.data() + at, value);
        return bytes;
    };
    const auto cut = [&](size_t length) { return Bytes(good.begin(), good.begin() + length); };
    size_t lastBlock = 0; // where block 79 starts
    // Each step skips the 8-byte header and the size stored in its second half; after 79 steps the
    // last block is reached.
    for (int k = 0; k < SOLDIER_FILE_BLOCKS - 1; ++k)
        lastBlock += 8 + loadU32LE(good.data() + lastBlock + 4);
    std::vector<SoldierSpriteBlock> blocks = drawSoldierBlocks(SOLDIER_BADGE_RIFLE);
    // The block's last frame, whose last row is cut short by the end of the block.
    blocks[40].back().resize(blocks[40].back().size() - 2);
    const Bytes shortFrame = writeSoldierSprites(blocks);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Byte 0 is the first block's count, byte 4 its size and byte 8 its first offset, measured
    // from the table's start. Offset 0 would therefore point at the table itself, and an offset
    // equal to the size lies just past the end. One entry more than size / 4 cannot fit, as an
    // entry takes 4 bytes.
    const Case cases[] = {
        {"no header", cut(6)},
        {"block past the file", withU32(4, static_cast<uint32_t>(good.size()))},
        {"more offsets than the block holds", withU32(0, firstSize / 4 + 1)},
        {"huge count", withU32(0, 0xFFFFFFF0u)},
        {"offset past the block", withU32(8, firstSize)},
        {"offset into the table", withU32(8, 0)},
        {"frame cut short", shortFrame},
        {"only 79 blocks", cut(lastBlock)},
        {"last block cut short", cut(good.size() - 1)},
    };
    // The cases that change byte 8 need an offset there, so the first block must have frames.
    ASSERT_EQ(firstCount, 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from good files and newly loaded descriptions; the damaged file is
        // written over the good one afterwards.
        loadInfantry();
        writeFile("game/rifleman.rs2", c.bytes);
        remount();
        log_.clear();
        SoldierDesc& rifleman = soldier("rifleman");
        EXPECT_FALSE(rifleman.loadSprites());
        EXPECT_TRUE(reported("KZFILE", "Damaged file rifleman.rs2\n"));
        EXPECT_FALSE(rifleman.spritesLoaded);
        // Even when the damage is in the last block, the first one must not be kept: a load gives
        // all blocks or none.
        EXPECT_EQ(rifleman.graphics.sprites[0], nullptr);
        EXPECT_EQ(soldierColourBlock(), nullptr);
        // The next round loads both lists again, so this round's descriptions are cleared first.
        unitsKind().freeAll();
        shotsKind().freeAll();
    }
}

} // namespace
