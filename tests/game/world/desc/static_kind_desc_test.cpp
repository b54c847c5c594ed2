/*
 * Checks the descriptions of emplacements, crates, paratroopers, houses, portals, huge units and
 * turrets. Most tests feed text statements to one description through parse, write the files it
 * names below the fixture's root, remount, then call loadInfo, loadSprites or createUnit and
 * compare fields and log lines. Names inside statements are looked up in the global units list, so
 * ListedIn hooks a locally built ArtDouble into that list while a test needs it. The last test
 * goes the whole way instead: it writes a full set to disk, then loads the lists, links them and
 * loads the graphics.
 */
#include "game/world/desc/static_kind_desc.h"

#include "engine/bytes/little_endian.h"
#include "engine/text/tokenizer.h"
#include "game/units/unit.h"
#include "game/world/desc/huge_desc.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/static_descriptions.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/para_pack_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Returns the answer of the last statement, so a refusal in an earlier line goes unseen; a line
// whose refusal matters has to stand last or alone. An empty list gives 0.
int parse(UnitDesc& desc, const std::vector<std::string>& lines) {
    int answer = 0;
    for (const std::string& line : lines) {
        Tokenizer words = statement(line);
        answer = desc.parseLine(words);
    }
    return answer;
}

// A description that carries the given class flags and nothing else.
class FlagDesc final : public UnitDesc {
  public:
    FlagDesc(const char* descName, std::initializer_list<int> bits) : UnitDesc(descName) {
        // The bits are added to whatever the base constructor has set. The one is widened to 64
        // bits first, because shifting a plain int by 32 or more is undefined.
        for (int bit : bits)
            classFlags |= uint64_t{1} << bit;
    }
};

// A minimal soldier description of the "art" kind: it counts the times its sprites really load.
class ArtDouble final : public UnitDesc {
  public:
    // Carries the soldier bits and UDF_ART but not UDF_GUNER. The passenger table relies on that
    // difference: an emplacement takes this soldier, a house does not.
    explicit ArtDouble(const char* descName) : UnitDesc(descName) {
        for (int bit : {UDF_STATIC, UDF_WALKER, UDF_SOLDIER, UDF_ART})
            classFlags |= uint64_t{1} << bit;
    }
    // The loaded check comes first, so a repeated call answers true without raising the counter. A
    // failing load changes neither the counter nor the flag, which lets a later call try again.
    bool loadSprites() override {
        if (spritesLoaded)
            return true;
        if (!loadsSucceed)
            return false;
        ++loads;
        spritesLoaded = 1;
        return true;
    }
    int loads = 0;
    // Must be cleared before the first load; once spritesLoaded is set, loadSprites no longer
    // looks at it.
    bool loadsSucceed = true;
};

// Puts a description at the head of the units list for the test's time.
class ListedIn {
  public:
    // The list is chained through the description's own next field, so a description can be hooked
    // in by one guard at a time.
    explicit ListedIn(UnitDesc& desc) : desc_(desc) {
        desc_.next = unitsKind().head;
        unitsKind().head = &desc_;
    }
    // Unhooks the description only while it is still the head, so several guards must end in the
    // reverse order of their making, as locals in one scope do.
    ~ListedIn() {
        if (unitsKind().head == &desc_)
            unitsKind().head = desc_.next;
        desc_.next = nullptr;
    }
    // A copied guard would run the destructor a second time for the same description, so copying
    // is barred.
    ListedIn(const ListedIn&) = delete;
    ListedIn& operator=(const ListedIn&) = delete;

  private:
    // Not owned: the description must be declared before the guard so that it outlives it.
    UnitDesc& desc_;
};

// A sprite frame of a few pixels, distinct for each seed.
std::vector<uint8_t> tinyFrame(uint32_t seed, const SpritePalette& palette) {
    // Each seed step adds one to each colour channel: seed 0 gives 0x102030, seed 1 gives
    // 0x112131.
    SpritePicture picture(3, 2, 0x102030 + seed * 0x010101);
    SpriteEncodeOptions options;
    options.palette = &palette;
    return encodeSpriteFrame(picture, options);
}

// Frame i is drawn with seed i. Keep the count at 8 or less, since tinyPalette covers seeds 0 to
// 7.
std::vector<std::vector<uint8_t>> tinyFrames(size_t count, const SpritePalette& palette) {
    std::vector<std::vector<uint8_t>> frames;
    for (size_t i = 0; i < count; ++i)
        frames.push_back(tinyFrame(static_cast<uint32_t>(i), palette));
    return frames;
}

// Uses the same base colour and step as tinyFrame, so that the encoder finds the colour of each
// seed from 0 to 7 in the palette.
SpritePalette tinyPalette() {
    std::vector<uint16_t> colours;
    for (uint32_t i = 0; i < 8; ++i)
        colours.push_back(rgbTo565(0x102030 + i * 0x010101));
    return SpritePalette(colours);
}

class StaticKindDescTest : public DescTest {
  protected:
    void SetUp() override { loadMisc(); }

    // A failed ASSERT ends this helper but not the calling test, which runs on with the failure
    // recorded. Remounting is left to the caller.
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(writeBytesFile(root_ + "/game/" + name, bytes));
    }
    // A paratrooper's files under the name "jp".
    void writeParaFiles(const std::vector<uint8_t>& pack) {
        // The colour file is the same good one for any pack, so when a load is refused the cause
        // lies in the pack.
        writeFile("jp.pck", pack);
        writeFile("jp.col", writeCol(tinyPalette()));
        remount();
    }
};

TEST_F(StaticKindDescTest, AParaPackOfThreeFramesHoldsSixOffsetsAndEachSpriteIsItsFrame) {
    const SpritePalette palette = tinyPalette();
    const std::vector<std::vector<uint8_t>> frames = tinyFrames(6, palette);
    const std::vector<uint8_t> pack = writeParaPack(frames);
    // The count word holds half the number of stored sprites: six frames give 3. The table then
    // fills bytes 4 to 27, and the first offset is 4 + 6 * 4 = 28.
    ASSERT_EQ(loadU32LE(pack.data()), 3u);
    // Six offsets behind the count, the first frame right behind them.
    EXPECT_EQ(loadU32LE(pack.data() + 4), 4u + 6u * 4u);
    writeParaFiles(pack);

    ParaDesc para("jumper");
    // The statement gives the bare name; the loader adds the .pck and .col endings itself.
    ASSERT_EQ(parse(para, {"file jp"}), 1);
    ASSERT_TRUE(para.loadSprites());
    EXPECT_EQ(para.spritesLoaded, 1u);
    ASSERT_EQ(para.frameCount, 3);
    // The loop runs over all six pictures although frameCount is 3, because the pointer table
    // holds two sprites for each counted frame.
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_NE(para.sprites[i], nullptr) << i;
        const auto* bytes = reinterpret_cast<const uint8_t*>(para.sprites[i]);
        EXPECT_EQ(std::memcmp(bytes, frames[i].data(), frames[i].size()), 0) << i;
    }
    // The pointer and the flag must be reset together; a flag left at 1 would claim sprites that
    // are gone.
    para.freeGraphics();
    EXPECT_EQ(para.sprites, nullptr);
    EXPECT_EQ(para.spritesLoaded, 0u);
}

TEST_F(StaticKindDescTest, DamagedParaPacksAreRefusedBeforeAnyUse) {
    const SpritePalette palette = tinyPalette();
    // Four pictures give a count of 2 and a table that ends at byte 4 + 4 * 4 = 20, the lowest
    // offset a frame can have.
    const std::vector<uint8_t> good = writeParaPack(tinyFrames(4, palette));
    // Patches one word in a fresh copy of the good pack, so each case built with it has a single
    // fault. Byte 0 is the count, byte 4 the first offset, byte 8 the second.
    auto withU32 = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        storeU32LE(bytes.data() + at, value);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The numbers sit on the limits. With 0x80000000 the table size, count * 2 * 4, wraps to 0 in
    // 32 bits and would look as if it fitted. Offset 8 lies below the table's end at 20, and an
    // offset equal to the file size points just behind the last byte.
    const Case cases[] = {
        {"shorter than its count", {0x02, 0x00}},
        {"no frames", withU32(0, 0)},
        {"count past the file", withU32(0, 1000)},
        {"count that overflows the table", withU32(0, 0x80000000u)},
        {"offset inside the table", withU32(4, 8)},
        {"offset past the file", withU32(8, static_cast<uint32_t>(good.size()))},
        {"frame cut by the end of the file", std::vector<uint8_t>(good.begin(), good.end() - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeParaFiles(c.bytes);
        // Each case expects the same message, so the log is emptied first; otherwise the line from
        // the case before would satisfy the check.
        log_.clear();
        ParaDesc para("jumper");
        ASSERT_EQ(parse(para, {"file jp"}), 1);
        EXPECT_FALSE(para.loadSprites());
        EXPECT_EQ(para.spritesLoaded, 0u);
        EXPECT_EQ(para.sprites, nullptr);
        EXPECT_TRUE(reported("KZFILE", "Damaged file jp.pck\n"));
    }
}

TEST_F(StaticKindDescTest, AParaWithoutItsFilesLoadsNothing) {
    // No file of this name is written, and the report is expected to name the colour file.
    ParaDesc para("jumper");
    ASSERT_EQ(parse(para, {"file nowhere"}), 1);
    EXPECT_FALSE(para.loadSprites());
    EXPECT_EQ(para.spritesLoaded, 0u);
    EXPECT_TRUE(reported("KZFILE", "File not found nowhere.col\n"));
}

TEST_F(StaticKindDescTest, AParaMustLandAsASoldierThatExists) {
    ArtDouble art("art");
    ListedIn listed(art);
    ParaDesc para("jumper");
    // A paratrooper refuses "none", while a crate and an emplacement accept it in the tests below.
    EXPECT_EQ(parse(para, {"art none"}), 0);
    EXPECT_TRUE(reported("KZ_DESC", "Unknown units desc none"));
    EXPECT_EQ(para.soldier, nullptr);
    // The name is found whatever its case: "ART" selects the description listed as "art".
    ASSERT_EQ(parse(para, {"art ART", "paraframedelay 3", "paraanicenter 7", "fallspeed 1.999"}), 1);
    EXPECT_EQ(para.soldier, &art);
    EXPECT_EQ(para.frameDelay, 3);
    EXPECT_EQ(para.aniCenter, 7);
    // The speed is kept in 1/256 steps: 1.999 * 256 = 511.744 is stored as 511, where rounding
    // would give 512.
    EXPECT_EQ(para.fallSpeed, 511); // cut toward zero
}

TEST_F(StaticKindDescTest, ACrateLoadsItsPictureDescriptionsSpritesOnItsFirstUnit) {
    ArtDouble picture("pic");
    ListedIn listed(picture);
    CrateDesc crate("supply");
    ASSERT_EQ(parse(crate, {"art pic", "ani 5"}), 1);
    EXPECT_EQ(crate.pictureNumber, 5);
    // Parsing only links the crate to its picture description; the sprites wait until createUnit
    // asks for them.
    EXPECT_EQ(picture.spritesLoaded, 0u);
    // createUnit returns a raw pointer that the caller owns, hence the unique_ptr here and in the
    // other tests.
    std::unique_ptr<Unit> first(crate.createUnit());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(picture.spritesLoaded, 1u);
    std::unique_ptr<Unit> second(crate.createUnit());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(picture.loads, 1);
}

TEST_F(StaticKindDescTest, ACrateWithoutAPictureOrWhosePictureFailsMakesNoUnit) {
    ArtDouble picture("pic");
    picture.loadsSucceed = false;
    ListedIn listed(picture);
    CrateDesc without("bare");
    // For a crate "none" is a valid statement, so parsing succeeds and the lack of a picture shows
    // only when sprites or a unit are wanted. The unknown name "ghost" further down already fails
    // in the parser.
    ASSERT_EQ(parse(without, {"art none"}), 1);
    EXPECT_FALSE(without.loadSprites());
    EXPECT_EQ(without.createUnit(), nullptr);
    CrateDesc failing("broken");
    ASSERT_EQ(parse(failing, {"art pic"}), 1);
    EXPECT_EQ(failing.createUnit(), nullptr);
    EXPECT_EQ(parse(failing, {"art ghost"}), 0);
}

TEST_F(StaticKindDescTest, HousesReportTheirSpritesLoadedWithoutAnyFile) {
    HouseDesc house("cottage");
    PortalDesc portal("gate");
    // The casts give both list elements one pointer type; without them the loop's initializer list
    // could not be deduced.
    for (UnitDesc* desc : {static_cast<UnitDesc*>(&house), static_cast<UnitDesc*>(&portal)}) {
        SCOPED_TRACE(desc->name);
        EXPECT_TRUE(desc->loadSprites());
        EXPECT_EQ(desc->spritesLoaded, 1u);
        std::unique_ptr<Unit> unit(desc->createUnit());
        EXPECT_NE(unit, nullptr);
    }
    // A failed attempt to open a file would have been logged, as the paratrooper tests show, so
    // the log must still be empty.
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StaticKindDescTest, TheEmplacementReadsItsKeysAndWeapon) {
    ArtDouble art("art");
    ListedIn listed(art);
    MachineDesc machine("mgnest");
    ASSERT_EQ(parse(machine, {"art none", "gunturndelay 4", "aninum 2", "shot_damage 5 8", "stock 9"}), 1);
    EXPECT_EQ(machine.gunner, nullptr);
    EXPECT_EQ(machine.gunTurnDelay, 4);
    EXPECT_EQ(machine.aniNum, 2);
    EXPECT_EQ(machine.weapon.damage.base, 5);
    // The statement gives the lowest and highest value, and the description stores the lowest and
    // the difference: 8 - 5 = 3.
    EXPECT_EQ(machine.weapon.damage.spread, 3);
    EXPECT_EQ(machine.stockValue(), 1); // whatever its "stock" says
    ASSERT_EQ(parse(machine, {"art art"}), 1);
    EXPECT_EQ(machine.gunner, &art);
    EXPECT_EQ(parse(machine, {"art nobody"}), 0);
    // The shot_ prefix sends a key to the weapon, and one the weapon does not know fails the line.
    EXPECT_EQ(parse(machine, {"shot_nothing 1"}), 0);
}

TEST_F(StaticKindDescTest, TheEmplacementsPointsAreReadAsStoredAndTurned) {
    UnitPointTable first;
    UnitPointTable second;
    for (int32_t d = 0; d < 32; ++d) {
        first.push_back({d, -d});
        // The x values are odd, so the halving in the turn has a remainder to drop; d = 5 gives
        // (11, 3).
        second.push_back({2 * d + 1, 3});
    }
    // Tells the two ways of halving apart: cutting -1 / 2 toward zero would give 0 and the turned
    // point (0, 0).
    second[6] = {-1, 0};
    writeFile("mg.hot", writeUnitHot({first, second}));
    // Two tables of 32 points with two 4-byte numbers each take 2 * 32 * 8 = 512 bytes, so this
    // file is one byte short.
    writeFile("short.hot", std::vector<uint8_t>(511, 0));
    remount();
    MachineDesc machine("mgnest");
    ASSERT_EQ(parse(machine, {"file mg"}), 1);
    ASSERT_TRUE(machine.loadInfo());
    EXPECT_EQ(machine.weaponPoints[5].x, 5);
    EXPECT_EQ(machine.weaponPoints[5].y, -5);
    // (11, 3) turned: (3 + 5, 3 - 5).
    EXPECT_EQ(machine.weaponMapPoints[5].x, 8);
    EXPECT_EQ(machine.weaponMapPoints[5].y, -2);
    // -1 halves toward minus infinity: (0 + -1, 0 - -1).
    EXPECT_EQ(machine.weaponMapPoints[6].x, -1);
    EXPECT_EQ(machine.weaponMapPoints[6].y, 1);
    MachineDesc shorter("short");
    ASSERT_EQ(parse(shorter, {"file short"}), 1);
    EXPECT_FALSE(shorter.loadInfo());
    EXPECT_TRUE(reported("KZFILE", "Damaged file short.hot\n"));
}

TEST_F(StaticKindDescTest, TheEmplacementNeedsItsGunnerToMakeAUnitAndLoadsOnce) {
    std::vector<uint8_t> col;
    // machineSpritePack also fills col, so it has to run before the colour file is written.
    writeFile("mgnest.pck", machineSpritePack(col));
    writeFile("mgnest.col", col);
    remount();
    ArtDouble art("art");
    ListedIn listed(art);
    // Names the same good files as the manned one, so only the absent gunner can be why no unit is
    // made.
    MachineDesc unmanned("empty");
    ASSERT_EQ(parse(unmanned, {"file mgnest", "art none"}), 1);
    EXPECT_EQ(unmanned.createUnit(), nullptr);

    MachineDesc machine("mgnest");
    ASSERT_EQ(parse(machine, {"file mgnest", "art art"}), 1);
    // Making the unit loads the gunner's sprites as well as the emplacement's own, without an
    // earlier loadSprites call.
    std::unique_ptr<Unit> unit(machine.createUnit());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(art.loads, 1);
    ASSERT_EQ(machine.graphics.spriteCount, MACHINE_SPRITE_COUNT);
    const SpriteFrame* const* table = machine.graphics.sprites;
    for (int32_t i = 0; i < MACHINE_SPRITE_COUNT; ++i)
        EXPECT_NE(table[i], nullptr) << i;
    std::unique_ptr<Unit> again(machine.createUnit());
    EXPECT_EQ(machine.graphics.sprites, table); // not loaded a second time
}

TEST_F(StaticKindDescTest, KindsKnowTheirFlagsStockAndWhoRidesAndEntersWhat) {
    MachineDesc machine("machine");
    CrateDesc crate("crate");
    ParaDesc para("para");
    HouseDesc house("house");
    PortalDesc portal("portal");
    HugeDesc huge("huge");
    TurretDesc turret("turret");
    ArtDouble art("art");
    // Medic and miner carry UDF_GUNER besides their own bit, and the house takes all three; the
    // ArtDouble above lacks that bit and is turned away.
    FlagDesc guner("guner", {UDF_STATIC, UDF_WALKER, UDF_SOLDIER, UDF_GUNER});
    FlagDesc medic("medic", {UDF_STATIC, UDF_WALKER, UDF_SOLDIER, UDF_GUNER, UDF_MEDIC});
    FlagDesc miner("miner", {UDF_STATIC, UDF_WALKER, UDF_SOLDIER, UDF_GUNER, UDF_MINER});
    FlagDesc van("van", {UDF_MOVING, UDF_VEHICLE, UDF_ARMOUR, UDF_FURG});

    struct FlagCase {
        const UnitDesc* desc;
        std::vector<int> set;
        std::vector<int> clear;
    };
    const FlagCase flags[] = {
        {&machine, {UDF_UNIT, UDF_STATIC, UDF_MACHINE}, {UDF_MOVING, UDF_SOLDIER}},
        {&crate, {UDF_UNIT, UDF_STATIC, UDF_CRATE}, {UDF_MACHINE}},
        {&para, {UDF_UNIT, UDF_STATIC, UDF_PARA}, {UDF_SOLDIER}},
        {&house, {UDF_UNIT, UDF_HOUSE}, {UDF_STATIC, UDF_PORTAL}},
        {&portal, {UDF_UNIT, UDF_HOUSE, UDF_PORTAL}, {UDF_STATIC}},
        {&huge, {UDF_UNIT, UDF_HUGE}, {UDF_MOVING, UDF_STATIC}},
        {&turret, {UDF_UNIT, UDF_MOVING, UDF_TURRET}, {UDF_VEHICLE}},
    };
    for (const FlagCase& c : flags) {
        SCOPED_TRACE(c.desc->name);
        for (int bit : c.set)
            EXPECT_TRUE(c.desc->hasFlag(bit)) << bit;
        for (int bit : c.clear)
            EXPECT_FALSE(c.desc->hasFlag(bit)) << bit;
        EXPECT_FALSE(c.desc->isMobile());
        EXPECT_FALSE(c.desc->isSelfPropelled());
    }

    // Both answers are asked of desc with other as the argument. For machine and van, accepts is
    // false and enters is true: the emplacement can be loaded into the van but does not carry it.
    struct RideCase {
        const UnitDesc* desc;
        const UnitDesc* other;
        bool accepts;
        bool enters;
    };
    const RideCase rides[] = {
        {&house, &guner, true, false},    {&house, &medic, true, false},   {&house, &miner, true, false},
        {&house, &art, false, false},     {&portal, &medic, true, false},  {&portal, &art, false, false},
        {&house, &machine, false, false}, {&machine, &art, true, false},   {&machine, &guner, true, false},
        {&machine, &crate, false, false}, {&machine, &van, false, true},   {&machine, &house, false, false},
        {&crate, &guner, false, false},   {&crate, &van, false, true},     {&crate, &huge, false, false},
        {&para, &guner, false, false},    {&para, &van, false, false},     {&huge, &turret, true, false},
        {&huge, &machine, true, false},   {&huge, &guner, true, false},    {&huge, &house, false, false},
        {&huge, &van, true, false},       {&turret, &guner, false, false}, {&turret, &huge, false, false},
        {&house, &van, false, false},
    };
    for (const RideCase& c : rides) {
        SCOPED_TRACE(std::string(c.desc->name) + " / " + c.other->name);
        EXPECT_EQ(c.desc->acceptsPassenger(*c.other), c.accepts);
        EXPECT_EQ(c.desc->canEnter(*c.other), c.enters);
    }

    // Each of these kinds accepts the stock key, but the value comes back only from the crate and
    // the huge unit. The paratrooper and the house still answer 0, and the emplacement answers 1.
    ASSERT_EQ(parse(crate, {"stock 7"}), 1);
    ASSERT_EQ(parse(para, {"stock 7"}), 1);
    ASSERT_EQ(parse(house, {"stock 7"}), 1);
    ASSERT_EQ(parse(huge, {"stock 7"}), 1);
    EXPECT_EQ(machine.stockValue(), 1);
    EXPECT_EQ(crate.stockValue(), 7);
    EXPECT_EQ(para.stockValue(), 0);
    EXPECT_EQ(house.stockValue(), 0);
    EXPECT_EQ(portal.stockValue(), 0);
    EXPECT_EQ(huge.stockValue(), 7);
    EXPECT_EQ(HugeDesc("fresh").stockValue(), 0);
}

TEST_F(StaticKindDescTest, TheWrittenDescriptionsLoadLinkAndMakeTheirUnits) {
    writer_.writeList("shots", {{"invis", "bullet"}, {"invis", "shell"}});
    writer_.writeDesc("shots", "bullet", {});
    writer_.writeDesc("shots", "shell", {});
    // The emplacement's muzzle flash.
    writer_.writeList("animat", {{"animat", "mgflash"}});
    writer_.writeDesc("animat", "mgflash", {});
    std::vector<DescListEntry> units = {{"art", "art"}};
    // Adds its own entries to units, so the list file can be written only afterwards, when it
    // names the soldier and the whole static set.
    ASSERT_TRUE(writeStaticDescriptions(writer_, root_ + "/game", units));
    writer_.writeDesc("units", "art", {"health 1"});
    writer_.writeList("units", units);
    remount();
    // Shots and animations are loaded before the units that may name them, and linking waits until
    // all three lists are in memory.
    ASSERT_TRUE(shotsKind().loadList());
    ASSERT_TRUE(animatKind().loadList());
    ASSERT_TRUE(unitsKind().loadList());
    ASSERT_TRUE(unitsKind().linkAll());
    ASSERT_TRUE(unitsKind().loadGraphicsAll());
    EXPECT_TRUE(log_.linesStartingWith("KZ").empty());

    // A missing name is recorded as a failure but does not stop the test, and the result is then
    // null; the loop below checks for that before using it.
    auto unitDesc = [](const char* name) {
        Desc* found = nullptr;
        EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED)) << name;
        return static_cast<UnitDesc*>(found);
    };
    for (const char* name :
         {"mgnest", "supply", "jumper", "house", "__testportal", "armwagon", "wagonturret"}) {
        UnitDesc* desc = unitDesc(name);
        ASSERT_NE(desc, nullptr) << name;
        EXPECT_TRUE(desc->loadSprites()) << name;
    }
    auto* crate = static_cast<CrateDesc*>(unitDesc("supply"));
    EXPECT_EQ(crate->picture, unitDesc("supplydrop"));
    EXPECT_TRUE(crate->picture->hasFlag(UDF_ART));
    auto* para = static_cast<ParaDesc*>(unitDesc("jumper"));
    EXPECT_EQ(para->frameCount, STATIC_PARA_FRAMES);
    // In 1/256 steps 128 is half a unit, well away from the default of a whole one or none.
    EXPECT_EQ(para->fallSpeed, 128);
    auto* wagon = static_cast<HugeDesc*>(unitDesc("armwagon"));
    EXPECT_EQ(wagon->turretCount, 1);
    // Compares addresses: linking must lead to the very description in the units list, not to an
    // equal copy.
    EXPECT_EQ(wagon->turrets[0].unit, unitDesc("wagonturret"));
    EXPECT_EQ(wagon->turrets[0].defaultDir, 8);
    auto* turret = static_cast<TurretDesc*>(unitDesc("wagonturret"));
    EXPECT_EQ(turret->barrelCount, 1);
    for (const char* name : {"supply", "house", "__testportal", "wagonturret"}) {
        std::unique_ptr<Unit> unit(unitDesc(name)->createUnit());
        EXPECT_NE(unit, nullptr) << name;
    }
}

} // namespace
