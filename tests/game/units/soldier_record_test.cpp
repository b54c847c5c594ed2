// Stored soldier records: their saved images byte by byte, reading them back, refusing short images,
// descriptions the savegame does not know, and the record id counter; a soldier stored from a unit and
// made into a unit again, records from a mission's crew entries, the skill under an officer's
// influence, the scripts' stat orders and the occupant list's entries.
#include "game/units/soldier_record.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The savegame's side of the description references: a fixed table, counting what it is asked.
class TableRefs : public UnitDescRefs {
  public:
    // Keeps the addresses it is given and copies no description, so the descriptions must live as
    // long as the table. A lookup compares addresses, not names, so two descriptions with the same
    // name would stay distinct.
    explicit TableRefs(std::vector<std::pair<const UnitDesc*, uint32_t>> table) : table_(std::move(table)) {}

    // Linear search that returns the first match. An unlisted description gives 0, the same
    // reference an empty record is written with, so on reading back it would come out as no
    // soldier.
    uint32_t refOf(const UnitDesc& desc) const override {
        ++asked;
        for (const auto& [entry, ref] : table_)
            if (entry == &desc)
                return ref;
        return 0;
    }
    // The reverse search. Null is the answer for a reference the table does not hold, and the
    // readers turn that into an empty record instead of a failed read.
    const UnitDesc* descOf(uint32_t ref) const override {
        ++asked;
        for (const auto& [entry, saved] : table_)
            if (saved == ref)
                return entry;
        return nullptr;
    }

    // Counts lookups in both directions, found or not. It is mutable because both overrides are
    // const. Google Test builds a fresh fixture for each test, so a test can compare it with 0
    // without resetting it.
    mutable int asked = 0;

  private:
    std::vector<std::pair<const UnitDesc*, uint32_t>> table_;
};

// Four different bytes, so a wrong byte order in the saved reference cannot go unnoticed:
// little-endian it must come out as 44 33 22 11.
constexpr uint32_t RIFLEMAN_REF = 0x11223344;
constexpr uint32_t MEDIC_REF = 0x0000BEEF;

class SoldierRecordTest : public ::testing::Test {
  protected:
    UnitDesc rifleman{"rifleman"};
    UnitDesc medic{"medic"};
    // Declared after the two descriptions because it holds their addresses. Members are destroyed
    // in reverse order, so the table goes before what it points to.
    TableRefs refs{{{&rifleman, RIFLEMAN_REF}, {&medic, MEDIC_REF}}};

    // Every field a different value, so that a swapped or shifted field shows.
    SoldierRecord riflemanRecord() const {
        // 0x7F08 stays below the skill maximum of 32768 and is still different in its two bytes.
        // The negative morale shows whether the sign survives: -1234 is 0xFB2E as 16 bits, saved
        // as 2E FB.
        return SoldierRecord{.desc = &rifleman,
                             .health = 0x0102,
                             .ammo1 = 0x0304,
                             .ammo2 = 0x0506,
                             .skill = 0x7F08,
                             .squad = 0x09,
                             .missionTag = 0x0A,
                             .selectionGroup = 0x0B,
                             .id = 0x0C0D0E0F,
                             .morale = -1234};
    }
};

// The rifleman record's image, spelled out by hand in the saved field order.
const Bytes RIFLEMAN_IMAGE = {
    0x44, 0x33, 0x22, 0x11, // description reference
    0x02, 0x01,             // health
    0x04, 0x03,             // ammo1
    0x06, 0x05,             // ammo2
    0x08, 0x7F,             // skill
    0x09,                   // squad
    0x0A,                   // missionTag
    0x0B,                   // selectionGroup
    0x0F, 0x0E, 0x0D, 0x0C, // id
    0x2E, 0xFB,             // morale -1234
};

TEST_F(SoldierRecordTest, ImageIsTheFieldsInOrderInTwentyOneBytes) {
    // Checks the hand-written image first: 4 bytes of reference, four 16-bit values, three single
    // bytes, 4 bytes of id and 2 of morale make 4 + 8 + 3 + 4 + 2 = 21. With a wrong length here
    // the comparison below would say nothing about the writer.
    ASSERT_EQ(RIFLEMAN_IMAGE.size(), SOLDIER_RECORD_SAVE_SIZE);
    ByteWriter out;
    writeSoldierRecord(out, riflemanRecord(), refs);
    EXPECT_EQ(out.bytes(), RIFLEMAN_IMAGE);
}

TEST_F(SoldierRecordTest, ImageReadsBackAsTheRecord) {
    ByteReader in(RIFLEMAN_IMAGE.data(), RIFLEMAN_IMAGE.size());
    SoldierRecord record;
    ASSERT_TRUE(readSoldierRecord(in, refs, record));
    EXPECT_EQ(record, riflemanRecord());
    // Reading must give back the very description object the table holds, since records refer to
    // descriptions by address.
    EXPECT_EQ(record.desc, &rifleman);
    EXPECT_EQ(in.remaining(), 0u);
}

// Images are written back to back with nothing between them, so the reader must take exactly 21
// bytes per record. One byte too many or too few would shift every field of the records that
// follow. The values also cover the ends of the ranges, such as 65535 for health and -32767 for
// morale.
TEST_F(SoldierRecordTest, RecordsRoundTripOneAfterAnother) {
    const SoldierRecord records[] = {
        riflemanRecord(),
        SoldierRecord{.desc = &medic,
                      .health = 1,
                      .ammo2 = 65535,
                      .skill = SOLDIER_SKILL_MAX,
                      .id = 1,
                      .morale = 32767},
        SoldierRecord{.desc = &rifleman, .health = 65535, .squad = 255, .id = 0xFFFFFFFF, .morale = -32767},
        SoldierRecord{},
    };
    ByteWriter out;
    for (const SoldierRecord& record : records)
        writeSoldierRecord(out, record, refs);
    ASSERT_EQ(out.size(), std::size(records) * SOLDIER_RECORD_SAVE_SIZE);

    ByteReader in(out.bytes().data(), out.size());
    for (const SoldierRecord& expected : records) {
        // Starts with values that differ from what is expected, so a field the reader forgot to
        // set would show up. The last record is the sharpest case: its health and id must both
        // return to their defaults.
        SoldierRecord read{.health = 77, .id = 99};
        ASSERT_TRUE(readSoldierRecord(in, refs, read));
        EXPECT_EQ(read, expected);
    }
    EXPECT_EQ(in.remaining(), 0u);
}

// Reference 0 stands for "no description" on both sides. The writer puts it down and the reader
// accepts it without calling the reference table, which therefore never has to know about empty
// records.
TEST_F(SoldierRecordTest, EmptyRecordWritesReferenceZeroWithoutAskingTheSavegame) {
    ByteWriter out;
    writeSoldierRecord(out, SoldierRecord{.health = 5}, refs);
    ASSERT_EQ(out.size(), SOLDIER_RECORD_SAVE_SIZE);
    // Only the reference is checked here. The remaining fields of an empty record are still
    // written, which is why the health of 5 comes back below.
    EXPECT_EQ((Bytes{out.bytes().begin(), out.bytes().begin() + 4}), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(refs.asked, 0);

    ByteReader in(out.bytes().data(), out.size());
    // The medic is set beforehand so that the null description afterwards can only come from the
    // read itself.
    SoldierRecord read{.desc = &medic};
    ASSERT_TRUE(readSoldierRecord(in, refs, read));
    EXPECT_EQ(read.desc, nullptr);
    EXPECT_EQ(read.health, 5);
    EXPECT_EQ(refs.asked, 0);
}

// A saved description that no longer resolves does not make the load fail. The read succeeds and
// consumes its bytes, description and id are emptied so that the record counts as no soldier, and
// the plain values are kept as they were saved.
TEST_F(SoldierRecordTest, UnknownReferenceReadsAsAnEmptyRecord) {
    Bytes image = RIFLEMAN_IMAGE;
    // Changes the lowest byte of the reference, turning 0x11223344 into 0x11223399.
    image[0] = 0x99; // a reference the table does not hold
    ByteReader in(image.data(), image.size());
    SoldierRecord read;
    ASSERT_TRUE(readSoldierRecord(in, refs, read));
    EXPECT_EQ(read.desc, nullptr);
    EXPECT_EQ(read.id, SOLDIER_RECORD_ID_NONE);
    EXPECT_EQ(read.health, 0x0102);
    EXPECT_EQ(read.morale, -1234);
}

TEST_F(SoldierRecordTest, ShortImageIsRefusedAndChangesNothing) {
    // The lengths cover no bytes at all, a cut inside the reference, a cut right after it, and one
    // byte short of the full 21. The last two matter most: a reader that filled the record field
    // by field would already have changed it before noticing the end.
    for (size_t length : {size_t{0}, size_t{1}, size_t{4}, size_t{20}}) {
        SCOPED_TRACE(length);
        ByteReader in(RIFLEMAN_IMAGE.data(), length);
        SoldierRecord record{.desc = &medic, .health = 42, .id = 7};
        const SoldierRecord before = record;
        EXPECT_FALSE(readSoldierRecord(in, refs, record));
        EXPECT_EQ(record, before);
    }
}

// A gun crew place's image: the soldier image, then marker and second byte.
TEST_F(SoldierRecordTest, GunCrewPlaceImageIsTwentyThreeBytes) {
    struct Case {
        const char* name;
        GunCrewRecord place;
        Bytes image;
    };
    GunCrewRecord filled;
    // Assigning through the base class replaces the soldier part only and leaves marker and second
    // byte as they were, so the marker has to be set by hand. assignRecord() would set both
    // itself.
    static_cast<SoldierRecord&>(filled) = riflemanRecord();
    filled.marker = GUN_CREW_PLACE_FILLED;
    Bytes filledImage = RIFLEMAN_IMAGE;
    filledImage.insert(filledImage.end(), {0x00, 0x00});

    // A new place is empty, and its image is 21 zero bytes followed by the marker 0xFF and a zero
    // second byte. The marker matters here: an image of 23 zeros would carry the marker of a
    // filled place.
    const GunCrewRecord empty;
    const Bytes emptyImage = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x00};

    GunCrewRecord medicPlace;
    static_cast<SoldierRecord&>(medicPlace) =
        SoldierRecord{.desc = &medic, .health = 0x00FF, .ammo2 = 0x1234, .id = 0x00000100, .morale = 655};
    medicPlace.marker = GUN_CREW_PLACE_FILLED;
    medicPlace.secondByte = 0x5A; // carried through unchanged whatever it holds
    // Worked by hand: the reference 0x0000BEEF is EF BE 00 00, health 0x00FF is FF 00, ammo2
    // 0x1234 is 34 12, id 0x100 is 00 01 00 00 and morale 655 is 0x028F, saved as 8F 02. Marker 00
    // and second byte 5A close the image.
    const Bytes medicImage = {0xEF, 0xBE, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x8F, 0x02, 0x00, 0x5A};

    const Case cases[] = {
        {"filled", filled, filledImage},
        {"empty", empty, emptyImage},
        {"medic", medicPlace, medicImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.image.size(), GUN_CREW_RECORD_SAVE_SIZE);
        ByteWriter out;
        writeGunCrewRecord(out, c.place, refs);
        EXPECT_EQ(out.bytes(), c.image);

        ByteReader in(c.image.data(), c.image.size());
        GunCrewRecord read;
        // A leftover value that none of the three places has, so the read must overwrite it to
        // compare equal.
        read.health = 1000;
        ASSERT_TRUE(readGunCrewRecord(in, refs, read));
        EXPECT_EQ(read, c.place);
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST_F(SoldierRecordTest, ShortGunCrewImageIsRefusedAndChangesNothing) {
    Bytes image = RIFLEMAN_IMAGE;
    image.insert(image.end(), {0x00, 0x00});
    // 21 is the telling length: the soldier part is complete and would read without trouble, but
    // marker and second byte are missing. The place must stay unchanged even then, so the soldier
    // part may not be stored before the whole image is known to be there. At 22 only the second
    // byte is missing.
    for (size_t length : {size_t{0}, size_t{20}, size_t{21}, size_t{22}}) {
        SCOPED_TRACE(length);
        ByteReader in(image.data(), length);
        GunCrewRecord place;
        place.health = 42;
        const GunCrewRecord before = place;
        EXPECT_FALSE(readGunCrewRecord(in, refs, place));
        EXPECT_EQ(place, before);
    }
}

// The saved marker says "filled" and the second byte is 3, yet both are reset once the soldier's
// description cannot be found. This keeps the rule that a place without a description is an empty
// place. For a known soldier the second byte is carried through instead.
TEST_F(SoldierRecordTest, GunCrewPlaceWithUnknownSoldierReadsAsAnEmptyPlace) {
    Bytes image = RIFLEMAN_IMAGE;
    image[3] = 0x77; // a reference the table does not hold
    image.insert(image.end(), {GUN_CREW_PLACE_FILLED, 0x03});
    ByteReader in(image.data(), image.size());
    GunCrewRecord place;
    ASSERT_TRUE(readGunCrewRecord(in, refs, place));
    EXPECT_EQ(place.desc, nullptr);
    EXPECT_EQ(place.id, SOLDIER_RECORD_ID_NONE);
    EXPECT_EQ(place.marker, GUN_CREW_PLACE_EMPTY);
    EXPECT_EQ(place.secondByte, 0);
}

TEST(GunCrewRecord, NewPlaceIsEmpty) {
    const GunCrewRecord place;
    EXPECT_EQ(place.desc, nullptr);
    EXPECT_EQ(place.id, SOLDIER_RECORD_ID_NONE);
    EXPECT_EQ(place.marker, 255);
    EXPECT_EQ(place.secondByte, 0);
}

TEST(SoldierRecordIds, FirstIdAfterResetIsOneThenTwo) {
    // Moves the counter away from 0 first, so the test proves the reset whatever ran before it in
    // the same process.
    setSoldierRecordIdCounter(500);
    resetSoldierRecordIds();
    EXPECT_EQ(soldierRecordIdCounter(), 0u);
    EXPECT_EQ(newSoldierRecordId(), 1u);
    EXPECT_EQ(newSoldierRecordId(), 2u);
    // The counter holds the last id handed out, not the next one. Saving it and setting it again
    // therefore continues without repeating an id.
    EXPECT_EQ(soldierRecordIdCounter(), 2u);
}

TEST(SoldierRecordIds, RestoredCounterContinuesAfterTheSavedValue) {
    setSoldierRecordIdCounter(0x00012345);
    EXPECT_EQ(newSoldierRecordId(), 0x00012346u);
    EXPECT_EQ(soldierRecordIdCounter(), 0x00012346u);
    // The counter is shared by the whole test program, so it is put back to 0 for the tests that
    // follow.
    resetSoldierRecordIds();
}

// After 0xFFFFFFFF the counter would wrap to 0, which is the id of a record holding nobody. That
// value is skipped, so the sequence runs 0xFFFFFFFF, 1, 2.
TEST(SoldierRecordIds, CounterNeverHandsOutTheEmptyId) {
    setSoldierRecordIdCounter(0xFFFFFFFE);
    EXPECT_EQ(newSoldierRecordId(), 0xFFFFFFFFu);
    EXPECT_EQ(newSoldierRecordId(), 1u);
    EXPECT_EQ(newSoldierRecordId(), 2u);
    resetSoldierRecordIds();
}

// ---- The records' operations ----

// Soldier descriptions: a private, an officer, and a pair that look like officers but are not.
class SoldierRecordOpsTest : public ::testing::Test {
  protected:
    // Resets the counter before each test, so the tests can name the ids they expect, starting
    // with 1. With 100 hit points a percentage reads directly as hit points, while 7 rounds of
    // second ammunition make rounding visible.
    SoldierRecordOpsTest() {
        resetSoldierRecordIds();
        for (UnitDesc* soldier : {&rifleman, &officer, &sergeant}) {
            soldier->classFlags |= uint64_t{1} << UDF_SOLDIER;
            soldier->health = 100;
            soldier->ammo1 = 50;
            soldier->ammo2 = 7;
        }
        officer.officerRadius = {3, 2};
        sergeant.officerRadius = {0, 4}; // reaches further with skill, but has no radius of its own
        cannon.officerRadius = {5, 0};   // not a soldier
    }
    ~SoldierRecordOpsTest() override { resetSoldierRecordIds(); }

    UnitDesc rifleman{"rifleman"};
    UnitDesc officer{"officer"};
    UnitDesc sergeant{"sergeant"};
    UnitDesc cannon{"cannon"};
};

// The map crew entry: squad, health %, ammunition %, skill %, missionTag, morale character.
struct CrewEntry {
    uint8_t bytes[6];
};

// A unit that keeps the block it was initialised from.
class InitRecordingUnit : public Unit {
  public:
    // Keeps the block as it was handed over and then runs the normal initialisation. Without the
    // call to the base class the unit would never take on the values, and the tests could not
    // compare the restored soldier with the stored one.
    void initFromRecord(const UnitInitRecord& record) override {
        ++inits;
        lastInit = record;
        Unit::initFromRecord(record);
    }
    int inits = 0;
    UnitInitRecord lastInit;
};

TEST_F(SoldierRecordOpsTest, EffectiveSkillUnderAndWithoutAnOfficersInfluence) {
    struct Case {
        const char* name;
        const UnitDesc* desc;
        uint16_t skill;
        int16_t morale;
        bool influenced;
        int32_t expected;
    };
    // Alone, the result is skill plus morale, held between 0 and 32768: 2000 - 5000 gives 0, and
    // 32768 - 32767 gives 1. Under influence the sum is first lifted to at least 3277, then half
    // the plain skill is added: 3277 + 1000 = 4277, and 11000 + 5000 = 16000. An officer is left
    // out of both steps, and the upper limit is applied last.
    const Case cases[] = {
        {"low morale, influenced: the floor plus half the skill", &rifleman, 2000, -5000, true, 4277},
        {"low morale, alone", &rifleman, 2000, -5000, false, 0},
        {"officer is never raised", &officer, 2000, -5000, true, 0},
        {"officer alone", &officer, 2000, -5000, false, 0},
        {"no radius of its own: raised", &sergeant, 2000, -5000, true, 4277},
        {"not a soldier: raised", &cannon, 2000, -5000, true, 4277},
        {"empty record: raised", nullptr, 2000, -5000, true, 4277},
        {"above the floor, influenced", &rifleman, 10000, 1000, true, 16000},
        {"above the floor, alone", &rifleman, 10000, 1000, false, 11000},
        {"officer adds no half skill", &officer, 10000, 1000, true, 11000},
        {"influenced, capped at 1.0", &rifleman, 30000, 10000, true, SOLDIER_SKILL_MAX},
        {"alone, capped at 1.0", &rifleman, 30000, 10000, false, SOLDIER_SKILL_MAX},
        {"officer capped at 1.0", &officer, 30000, 10000, true, SOLDIER_SKILL_MAX},
        {"full skill, broken morale, alone", &rifleman, SOLDIER_SKILL_MAX, -32767, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SoldierRecord record{.desc = c.desc, .skill = c.skill, .morale = c.morale};
        EXPECT_EQ(record.effectiveSkill(c.influenced), c.expected);
    }
}

TEST_F(SoldierRecordOpsTest, BaseSkillIsTheSameRuleWithoutMorale) {
    struct Case {
        const char* name;
        const UnitDesc* desc;
        uint16_t skill;
        bool influenced;
        int32_t expected;
    };
    // The same steps with morale left out: 2000 is lifted to 3277 and gains 1000, 10000 is above
    // the floor and gains 5000, and 30000 + 15000 is cut to the maximum. Even a soldier with no
    // skill reaches 3277 under influence.
    const Case cases[] = {
        {"influenced: the floor plus half the skill", &rifleman, 2000, true, 4277},
        {"alone", &rifleman, 2000, false, 2000},
        {"officer", &officer, 2000, true, 2000},
        {"above the floor", &rifleman, 10000, true, 15000},
        {"capped at 1.0", &rifleman, 30000, true, SOLDIER_SKILL_MAX},
        {"no skill, influenced", &rifleman, 0, true, 3277},
        {"full skill alone", &rifleman, SOLDIER_SKILL_MAX, false, SOLDIER_SKILL_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends of the morale range and the middle must give the same result, since base skill
        // ignores morale.
        for (int16_t morale : {int16_t{-32767}, int16_t{0}, int16_t{32767}}) {
            const SoldierRecord record{.desc = c.desc, .skill = c.skill, .morale = morale};
            EXPECT_EQ(record.baseSkill(c.influenced), c.expected) << "morale " << morale;
        }
    }
}

TEST_F(SoldierRecordOpsTest, OfficerIsASoldierWithAPositiveRadius) {
    UnitDesc negative{"negative"};
    negative.classFlags |= uint64_t{1} << UDF_SOLDIER;
    // The second value is large on purpose: only the first one decides, and it must be above zero.
    // The cannon below covers the other half of the rule, a positive radius without the soldier
    // flag.
    negative.officerRadius = {-1, 10};
    EXPECT_TRUE(SoldierRecord{.desc = &officer}.isOfficer());
    EXPECT_FALSE(SoldierRecord{.desc = &rifleman}.isOfficer());
    EXPECT_FALSE(SoldierRecord{.desc = &sergeant}.isOfficer());
    EXPECT_FALSE(SoldierRecord{.desc = &negative}.isOfficer());
    EXPECT_FALSE(SoldierRecord{.desc = &cannon}.isOfficer());
    EXPECT_FALSE(SoldierRecord{}.isOfficer());
}

TEST_F(SoldierRecordOpsTest, MapCrewEntryMakesTheRecordUnderANewId) {
    const CrewEntry entry{{7, 80, 50, 25, 9, '9'}};
    // The old selection group and id must not survive: the entry lists neither, so the record
    // starts without a group and draws a fresh id.
    SoldierRecord record{.selectionGroup = 4, .id = 500};
    // Percentages are taken of the description's values: 80 % of 100 hit points is 80, 50 % of 50
    // rounds is 25, and 25 % of the full skill 32768 is 8192. The morale character counts from '2'
    // in steps of 655, so '9' gives 7 x 655 = 4585.
    record.initFromDesc(&rifleman, entry.bytes);
    const SoldierRecord expected{.desc = &rifleman,
                                 .health = 80,
                                 .ammo1 = 25,
                                 .ammo2 = 3, // 7 x 50 / 100, truncated
                                 .skill = 8192,
                                 .squad = 7,
                                 .missionTag = 9,
                                 .selectionGroup = 0,
                                 .id = 1,
                                 .morale = 4585};
    EXPECT_EQ(record, expected);

    // Filling the same record from the same entry again makes a new soldier, so it takes another
    // id.
    record.initFromDesc(&rifleman, entry.bytes);
    EXPECT_EQ(record.id, 2u);
}

TEST_F(SoldierRecordOpsTest, MapCrewEntryValuesAreBoundedByTheDescription) {
    struct Case {
        const char* name;
        CrewEntry entry;
        int32_t moraleMax;
        uint16_t health, ammo1, skill;
        int16_t morale;
    };
    // Morale is (character - '2') x 655. The byte 255 gives 205 x 655 = 134275, cut to 32767, and
    // the byte 0 gives -50 x 655 = -32750. The description's maximum then caps it, itself held
    // within -32767 to 32767, so -40000 ends as -32767. Health is at least 1 but has no upper
    // limit at 100 %: 255 % of 100 hit points stays 255.
    const Case cases[] = {
        {"no health still lives", {{0, 0, 100, 100, 0, '2'}}, 32767, 1, 50, SOLDIER_SKILL_MAX, 0},
        {"1 % of 100 hit points", {{0, 1, 0, 0, 0, '2'}}, 32767, 1, 0, 0, 0},
        {"skill beyond 100 % is 1.0", {{0, 255, 0, 200, 0, '2'}}, 32767, 255, 0, SOLDIER_SKILL_MAX, 0},
        {"'9' is seven steps up", {{0, 100, 0, 0, 0, '9'}}, 32767, 100, 0, 0, 4585},
        {"'9' under a low moralemax", {{0, 100, 0, 0, 0, '9'}}, 1000, 100, 0, 0, 1000},
        {"'0' is two steps down", {{0, 100, 0, 0, 0, '0'}}, 32767, 100, 0, 0, -1310},
        {"moralemax below the listed morale", {{0, 100, 0, 0, 0, '0'}}, -2000, 100, 0, 0, -2000},
        {"moralemax beyond 16 bits", {{0, 100, 0, 0, 0, '9'}}, 40000, 100, 0, 0, 4585},
        {"moralemax below -32767", {{0, 100, 0, 0, 0, '9'}}, -40000, 100, 0, 0, -32767},
        {"a character far up is full morale", {{0, 100, 0, 0, 0, 255}}, 32767, 100, 0, 0, 32767},
        {"no character is nearly broken", {{0, 100, 0, 0, 0, 0}}, 32767, 100, 0, 0, -32750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the entry is read, because the cap is applied while the record is being
        // filled.
        rifleman.moraleMax = c.moraleMax;
        SoldierRecord record;
        record.initFromDesc(&rifleman, c.entry.bytes);
        EXPECT_EQ(record.health, c.health);
        EXPECT_EQ(record.ammo1, c.ammo1);
        EXPECT_EQ(record.skill, c.skill);
        EXPECT_EQ(record.morale, c.morale);
    }
}

TEST_F(SoldierRecordOpsTest, MapCrewEntryHitPointsAndAmmunitionStayInTheirFields) {
    UnitDesc giant{"giant"};
    giant.health = 1000000;
    giant.ammo1 = 1000000;
    // A negative amount must become 0. Stored unchecked in the unsigned 16-bit field, -50 would
    // turn into 65486 rounds.
    giant.ammo2 = -50;
    const CrewEntry entry{{0, 100, 100, 0, 0, '2'}};
    SoldierRecord record;
    record.initFromDesc(&giant, entry.bytes);
    EXPECT_EQ(record.health, 32767); // a unit reads its hit points as signed
    EXPECT_EQ(record.ammo1, 65535);
    EXPECT_EQ(record.ammo2, 0);
}

// Without a description the whole record is reset, including the values it held before, and the
// entry's numbers are ignored. No id is used up, so the counter stays at 0.
TEST_F(SoldierRecordOpsTest, MapCrewEntryWithoutDescriptionGivesAnEmptyRecord) {
    const CrewEntry entry{{7, 80, 50, 25, 9, '9'}};
    SoldierRecord record{.desc = &rifleman, .health = 5, .id = 9};
    record.initFromDesc(nullptr, entry.bytes);
    EXPECT_EQ(record, SoldierRecord{});
    EXPECT_EQ(soldierRecordIdCounter(), 0u);
}

TEST_F(SoldierRecordOpsTest, StoredUnitIsRestoredAsTheSameSoldier) {
    Unit soldier;
    soldier.desc = &rifleman;
    soldier.health = 63;
    soldier.ammo1 = 12;
    soldier.ammo2 = 4;
    soldier.experience = 20000;
    soldier.squad = 3;
    soldier.missionTag = 17;
    soldier.selectionGroup = 5;
    soldier.morale = -7000;

    SoldierRecord record;
    // The unit's experience becomes the record's skill, and the record draws its own id, here the
    // first after the fixture's reset.
    record.storeUnit(soldier);
    EXPECT_EQ(record, (SoldierRecord{.desc = &rifleman,
                                     .health = 63,
                                     .ammo1 = 12,
                                     .ammo2 = 4,
                                     .skill = 20000,
                                     .squad = 3,
                                     .missionTag = 17,
                                     .selectionGroup = 5,
                                     .id = 1,
                                     .morale = -7000}));

    InitRecordingUnit restored;
    restored.desc = &rifleman;
    // Position and direction are not part of a record, so the caller supplies them. The unit must
    // already have its description, which the test sets beforehand.
    record.restoreTo(100, 70, 21, restored);
    ASSERT_EQ(restored.inits, 1);
    EXPECT_EQ(restored.lastInit.x, 100u);
    EXPECT_EQ(restored.lastInit.y, 70u);
    EXPECT_EQ(restored.lastInit.direction, 21u);
    EXPECT_EQ(restored.pixelX(), 100);
    EXPECT_EQ(restored.pixelY(), 70);
    EXPECT_EQ(restored.health, soldier.health);
    EXPECT_EQ(restored.ammo1, soldier.ammo1);
    EXPECT_EQ(restored.ammo2, soldier.ammo2);
    EXPECT_EQ(restored.experience, soldier.experience);
    EXPECT_EQ(restored.squad, soldier.squad);
    EXPECT_EQ(restored.missionTag, soldier.missionTag);
    EXPECT_EQ(restored.morale, soldier.morale);
    // Set after the unit's own initialisation, which starts every unit without a group.
    EXPECT_EQ(restored.selectionGroup, soldier.selectionGroup);

    // Storing the restored soldier again is the same soldier under a new id.
    SoldierRecord again;
    again.storeUnit(restored);
    EXPECT_EQ(again.id, 2u);
    // The id is the one field meant to differ, so it is made equal to let a single comparison
    // cover all the others.
    again.id = record.id;
    EXPECT_EQ(again, record);
}

// The minimum of 1 is applied to what the unit receives, so a soldier leaving a container is never
// created dead.
TEST_F(SoldierRecordOpsTest, RecordWithoutHitPointsRestoresALivingUnit) {
    const SoldierRecord record{.desc = &rifleman, .health = 0, .skill = 100, .id = 4};
    InitRecordingUnit restored;
    restored.desc = &rifleman;
    record.restoreTo(0, 0, 0, restored);
    EXPECT_EQ(restored.lastInit.health, 1);
    EXPECT_EQ(restored.health, 1);
    EXPECT_EQ(record.health, 0); // the record itself is not touched
}

// Whichever way a record gets its soldier, exactly one id is drawn. The crew places are included
// because their versions also fill the soldier part and set the marker, and must not draw a second
// id in doing so.
TEST_F(SoldierRecordOpsTest, EveryNewRecordTakesTheNextId) {
    const CrewEntry entry{{0, 100, 100, 0, 0, '2'}};
    Unit soldier;
    soldier.desc = &rifleman;

    SoldierRecord first;
    first.newId();
    SoldierRecord second;
    second.storeUnit(soldier);
    SoldierRecord third;
    third.initFromDesc(&rifleman, entry.bytes);
    GunCrewRecord fourth;
    fourth.storeUnit(soldier);
    GunCrewRecord fifth;
    fifth.initFromDesc(&rifleman, entry.bytes);
    EXPECT_EQ(first.id, 1u);
    EXPECT_EQ(second.id, 2u);
    EXPECT_EQ(third.id, 3u);
    EXPECT_EQ(fourth.id, 4u);
    EXPECT_EQ(fifth.id, 5u);

    // Copies keep the id they copy.
    GunCrewRecord place;
    place.assignRecord(second);
    SoldierRecord copied;
    copied.copy(third);
    EXPECT_EQ(place.id, 2u);
    EXPECT_EQ(copied.id, 3u);
    // Five records were created and two were copied, so the counter stands at 5: copying draws no
    // id.
    EXPECT_EQ(soldierRecordIdCounter(), 5u);
}

TEST_F(SoldierRecordOpsTest, ZeroCopyAndClear) {
    const SoldierRecord full{.desc = &rifleman,
                             .health = 1,
                             .ammo1 = 2,
                             .ammo2 = 3,
                             .skill = 4,
                             .squad = 5,
                             .missionTag = 6,
                             .selectionGroup = 7,
                             .id = 8,
                             .morale = -9};
    SoldierRecord record;
    record.copy(full);
    EXPECT_EQ(record, full);

    // clear() only takes the soldier out: description and id go, while health, ammunition and the
    // rest keep their old values. zero() below resets every field, so the two are not
    // interchangeable.
    record.clear();
    SoldierRecord cleared = full;
    cleared.desc = nullptr;
    cleared.id = SOLDIER_RECORD_ID_NONE;
    EXPECT_EQ(record, cleared);

    record.copy(full);
    record.zero();
    EXPECT_EQ(record, SoldierRecord{});

    // Copying into a crew place leaves its marker alone.
    GunCrewRecord place;
    // copy() carries over the soldier part alone, so the place still reads as empty although it
    // now has a description. assignRecord() is the call that fills a place completely.
    place.copy(full);
    EXPECT_EQ(static_cast<const SoldierRecord&>(place), full);
    EXPECT_EQ(place.marker, GUN_CREW_PLACE_EMPTY);
}

TEST_F(SoldierRecordOpsTest, StatOrdersMoveAValueOnlyInTheAskedDirection) {
    struct Case {
        const char* name;
        int32_t kind;
        bool raise;
        int32_t percent;
        SoldierRecord before;
        // A plain function pointer, which works because these lambdas capture nothing. It is
        // applied to a copy of the starting record, so any field it does not name is expected to
        // stay the same.
        void (*expect)(SoldierRecord&); // the change from before; none when the record stays
    };
    // Its second ammunition is left at the description's default. The cases expect the record's 6
    // rounds there to stay untouched in both directions, even when ammunition is lowered to 0 %.
    UnitDesc pistolier{"pistolier"}; // one weapon
    pistolier.health = 100;
    pistolier.ammo1 = 40;
    const SoldierRecord base{.desc = &rifleman,
                             .health = 30,
                             .ammo1 = 10,
                             .ammo2 = 6,
                             .skill = 1000,
                             .squad = 2,
                             .missionTag = 3,
                             .selectionGroup = 1,
                             .id = 40,
                             .morale = -1000};
    // Builds a variation of the base record for cases that need another starting point, leaving
    // the base unchanged for the others.
    const auto with = [&](auto change) {
        SoldierRecord record = base;
        change(record);
        return record;
    };
    // Kinds 0 to 3 are health, ammunition, skill and morale; other numbers change nothing. The
    // percentage gives a target, and the value moves there only if that lies in the asked
    // direction. Skill at 1 % is 327.68, cut to 327. Morale is (percent - 50) x 655, so 50 % is 0,
    // 10 % is -26200 and 100 % is 32750.
    const Case cases[] = {
        {"health raised", 0, true, 50, base, [](SoldierRecord& r) { r.health = 50; }},
        {"health above the target is not raised", 0, true, 20, base, nullptr},
        {"health lowered", 0, false, 20, base, [](SoldierRecord& r) { r.health = 20; }},
        {"health below the target is not lowered", 0, false, 50, base, nullptr},
        {"health lowered to 0 % keeps 1", 0, false, 0, base, [](SoldierRecord& r) { r.health = 1; }},
        {"ammunition raised", 1, true, 100, with([](SoldierRecord& r) { r.ammo2 = 2; }),
         [](SoldierRecord& r) {
             r.ammo1 = 50;
             r.ammo2 = 7;
         }},
        {"ammunition raised only where the description has some", 1, true, 100,
         with([&](SoldierRecord& r) { r.desc = &pistolier; }), [](SoldierRecord& r) { r.ammo1 = 40; }},
        {"ammunition lowered", 1, false, 10, base,
         [](SoldierRecord& r) {
             // 10 % of 50 is 5, and 10 % of 7 is 0.7, cut to 0. Ammunition may reach zero, whereas
             // health stops at 1.
             r.ammo1 = 5;
             r.ammo2 = 0;
         }},
        {"ammunition lowered only where the description has some", 1, false, 0,
         with([&](SoldierRecord& r) { r.desc = &pistolier; }), [](SoldierRecord& r) { r.ammo1 = 0; }},
        {"ammunition below the target is not lowered", 1, false, 100, base, nullptr},
        {"skill raised", 2, true, 50, base, [](SoldierRecord& r) { r.skill = 16384; }},
        {"skill raised beyond 100 % is 1.0", 2, true, 300, base,
         [](SoldierRecord& r) { r.skill = SOLDIER_SKILL_MAX; }},
        {"skill lowered", 2, false, 1, base, [](SoldierRecord& r) { r.skill = 327; }},
        {"skill below the target is not lowered", 2, false, 50, base, nullptr},
        {"morale at 48 % raised to 50 %", 3, true, 50, base, [](SoldierRecord& r) { r.morale = 0; }},
        {"morale at 48 % is not lowered to 50 %", 3, false, 50, base, nullptr},
        {"morale lowered to 10 %", 3, false, 10, base, [](SoldierRecord& r) { r.morale = -26200; }},
        {"morale raised to 100 %", 3, true, 100, base, [](SoldierRecord& r) { r.morale = 32750; }},
        {"morale raised beyond 100 % stays in range", 3, true, 1000, base,
         [](SoldierRecord& r) { r.morale = 32767; }},
        {"unknown kind", 4, true, 100, base, nullptr},
        {"negative kind", -1, false, 0, base, nullptr},
        {"empty record, health", 0, true, 100, with([](SoldierRecord& r) { r.desc = nullptr; }), nullptr},
        {"empty record, morale", 3, true, 100, with([](SoldierRecord& r) { r.desc = nullptr; }), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoldierRecord record = c.before;
        SoldierRecord expected = c.before;
        if (c.expect)
            c.expect(expected);
        record.adjustStat(c.kind, c.raise, c.percent);
        EXPECT_EQ(record, expected);
    }
}

TEST_F(SoldierRecordOpsTest, MoraleOrderKeepsMoraleUnderTheDescriptionsMaximum) {
    rifleman.moraleMax = 1000;
    // Raised to the target, then capped.
    SoldierRecord record{.desc = &rifleman, .morale = 0};
    // 80 % is 30 x 655 = 19650, far above this description's maximum of 1000.
    record.adjustStat(3, true, 80);
    EXPECT_EQ(record.morale, 1000);
    // Capped even when the morale already lies on the asked side.
    record.morale = 5000;
    // The target is -26200, so raising has nothing to do, but the cap is applied all the same and
    // brings 5000 down to 1000.
    record.adjustStat(3, true, 10);
    EXPECT_EQ(record.morale, 1000);
}

TEST_F(SoldierRecordOpsTest, OccupantEntryCarriesTheRecordAndItsInfluencedSkill) {
    const SoldierRecord record{.desc = &rifleman,
                               .health = 44,
                               .ammo1 = 11,
                               .ammo2 = 2,
                               .skill = 2000,
                               .squad = 6,
                               .missionTag = 8,
                               .selectionGroup = 3,
                               .id = 77,
                               .morale = -5000};
    OccupantInfo info;
    // Set beforehand to show that filling the entry leaves this field alone.
    info.link = 9;
    record.toInfo(info, true);
    EXPECT_EQ(info.desc, &rifleman);
    EXPECT_EQ(info.health, 44);
    EXPECT_EQ(info.skill, 4277);
    EXPECT_EQ(info.rawSkill, 2000);
    EXPECT_EQ(info.ammo1, 11);
    EXPECT_EQ(info.ammo2, 2);
    EXPECT_EQ(info.morale, -5000);
    EXPECT_EQ(info.id, 77u);
    EXPECT_EQ(info.selectionGroup, 3);
    EXPECT_EQ(info.link, 9); // the container's list sets it

    // The entry shows the skill without morale: alone it is 2000, where the effective skill with a
    // morale of -5000 would be 0. The officer below gives 2000 for the same reason, and because
    // influence does not raise him.
    record.toInfo(info, false);
    EXPECT_EQ(info.skill, 2000);

    SoldierRecord officerRecord = record;
    officerRecord.desc = &officer;
    officerRecord.toInfo(info, true);
    EXPECT_EQ(info.skill, 2000);
}

TEST_F(SoldierRecordOpsTest, CrewPlaceIsFilledBySoldiersAndEmptiedByClear) {
    Unit soldier;
    soldier.desc = &rifleman;
    soldier.health = 90;
    const CrewEntry entry{{1, 50, 50, 50, 2, '3'}};

    GunCrewRecord stored;
    // A leftover second byte, which storing a soldier must reset. The same is done below for the
    // other two ways of filling a place.
    stored.secondByte = 6;
    stored.storeUnit(soldier);
    EXPECT_EQ(stored.desc, &rifleman);
    EXPECT_EQ(stored.health, 90);
    EXPECT_EQ(stored.marker, GUN_CREW_PLACE_FILLED);
    EXPECT_EQ(stored.secondByte, 0);

    GunCrewRecord listed;
    listed.secondByte = 6;
    listed.initFromDesc(&rifleman, entry.bytes);
    SoldierRecord plain;
    plain.initFromDesc(&rifleman, entry.bytes);
    // Each of the two drew its own id from the counter, so they are made equal before comparing
    // the rest.
    plain.id = listed.id;
    EXPECT_EQ(static_cast<const SoldierRecord&>(listed), plain);
    EXPECT_EQ(listed.marker, GUN_CREW_PLACE_FILLED);
    EXPECT_EQ(listed.secondByte, 0);

    GunCrewRecord assigned;
    assigned.secondByte = 6;
    assigned.assignRecord(plain);
    EXPECT_EQ(static_cast<const SoldierRecord&>(assigned), plain);
    EXPECT_EQ(assigned.marker, GUN_CREW_PLACE_FILLED);
    EXPECT_EQ(assigned.secondByte, 0);

    // For a crew place clear() goes further than for a plain record: the soldier's values are
    // reset too, and the place equals a new one.
    assigned.clear();
    EXPECT_EQ(assigned, GunCrewRecord{});
    EXPECT_EQ(static_cast<const SoldierRecord&>(assigned), SoldierRecord{});
    EXPECT_EQ(assigned.marker, GUN_CREW_PLACE_EMPTY);
}

TEST_F(SoldierRecordOpsTest, CrewPlaceGivenNoSoldierStaysEmpty) {
    const CrewEntry entry{{1, 50, 50, 50, 2, '3'}};
    GunCrewRecord fromEntry;
    fromEntry.initFromDesc(nullptr, entry.bytes);
    EXPECT_EQ(fromEntry, GunCrewRecord{});

    Unit soldier;
    soldier.desc = &rifleman;
    GunCrewRecord place;
    place.storeUnit(soldier);
    ASSERT_EQ(place.marker, GUN_CREW_PLACE_FILLED);
    // The place was filled before and the record carries a health value, but it has no
    // description. The marker follows the description, so assigning an empty record empties the
    // place.
    place.assignRecord(SoldierRecord{.health = 5});
    EXPECT_EQ(place.desc, nullptr);
    EXPECT_EQ(place.marker, GUN_CREW_PLACE_EMPTY);
    EXPECT_EQ(place.secondByte, 0);
}

} // namespace
