// Stored soldier records: their saved images byte by byte, reading them back, refusing short images,
// descriptions the savegame does not know, and the record id counter.
#include "game/units/soldier_record.h"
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
    explicit TableRefs(std::vector<std::pair<const UnitDesc*, uint32_t>> table) : table_(std::move(table)) {}

    uint32_t refOf(const UnitDesc& desc) const override {
        ++asked;
        for (const auto& [entry, ref] : table_)
            if (entry == &desc)
                return ref;
        return 0;
    }
    const UnitDesc* descOf(uint32_t ref) const override {
        ++asked;
        for (const auto& [entry, saved] : table_)
            if (saved == ref)
                return entry;
        return nullptr;
    }

    mutable int asked = 0;

  private:
    std::vector<std::pair<const UnitDesc*, uint32_t>> table_;
};

constexpr uint32_t RIFLEMAN_REF = 0x11223344;
constexpr uint32_t MEDIC_REF = 0x0000BEEF;

class SoldierRecordTest : public ::testing::Test {
  protected:
    UnitDesc rifleman{"rifleman"};
    UnitDesc medic{"medic"};
    TableRefs refs{{{&rifleman, RIFLEMAN_REF}, {&medic, MEDIC_REF}}};

    // Every field a different value, so that a swapped or shifted field shows.
    SoldierRecord riflemanRecord() const {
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
    EXPECT_EQ(record.desc, &rifleman);
    EXPECT_EQ(in.remaining(), 0u);
}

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
        SoldierRecord read{.health = 77, .id = 99};
        ASSERT_TRUE(readSoldierRecord(in, refs, read));
        EXPECT_EQ(read, expected);
    }
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(SoldierRecordTest, EmptyRecordWritesReferenceZeroWithoutAskingTheSavegame) {
    ByteWriter out;
    writeSoldierRecord(out, SoldierRecord{.health = 5}, refs);
    ASSERT_EQ(out.size(), SOLDIER_RECORD_SAVE_SIZE);
    EXPECT_EQ((Bytes{out.bytes().begin(), out.bytes().begin() + 4}), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(refs.asked, 0);

    ByteReader in(out.bytes().data(), out.size());
    SoldierRecord read{.desc = &medic};
    ASSERT_TRUE(readSoldierRecord(in, refs, read));
    EXPECT_EQ(read.desc, nullptr);
    EXPECT_EQ(read.health, 5);
    EXPECT_EQ(refs.asked, 0);
}

TEST_F(SoldierRecordTest, UnknownReferenceReadsAsAnEmptyRecord) {
    Bytes image = RIFLEMAN_IMAGE;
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
    static_cast<SoldierRecord&>(filled) = riflemanRecord();
    filled.marker = GUN_CREW_PLACE_FILLED;
    Bytes filledImage = RIFLEMAN_IMAGE;
    filledImage.insert(filledImage.end(), {0x00, 0x00});

    const GunCrewRecord empty;
    const Bytes emptyImage = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x00};

    GunCrewRecord medicPlace;
    static_cast<SoldierRecord&>(medicPlace) =
        SoldierRecord{.desc = &medic, .health = 0x00FF, .ammo2 = 0x1234, .id = 0x00000100, .morale = 655};
    medicPlace.marker = GUN_CREW_PLACE_FILLED;
    medicPlace.secondByte = 0x5A; // carried through unchanged whatever it holds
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
        read.health = 1000;
        ASSERT_TRUE(readGunCrewRecord(in, refs, read));
        EXPECT_EQ(read, c.place);
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST_F(SoldierRecordTest, ShortGunCrewImageIsRefusedAndChangesNothing) {
    Bytes image = RIFLEMAN_IMAGE;
    image.insert(image.end(), {0x00, 0x00});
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
    setSoldierRecordIdCounter(500);
    resetSoldierRecordIds();
    EXPECT_EQ(soldierRecordIdCounter(), 0u);
    EXPECT_EQ(newSoldierRecordId(), 1u);
    EXPECT_EQ(newSoldierRecordId(), 2u);
    EXPECT_EQ(soldierRecordIdCounter(), 2u);
}

TEST(SoldierRecordIds, RestoredCounterContinuesAfterTheSavedValue) {
    setSoldierRecordIdCounter(0x00012345);
    EXPECT_EQ(newSoldierRecordId(), 0x00012346u);
    EXPECT_EQ(soldierRecordIdCounter(), 0x00012346u);
    resetSoldierRecordIds();
}

TEST(SoldierRecordIds, CounterNeverHandsOutTheEmptyId) {
    setSoldierRecordIdCounter(0xFFFFFFFE);
    EXPECT_EQ(newSoldierRecordId(), 0xFFFFFFFFu);
    EXPECT_EQ(newSoldierRecordId(), 1u);
    EXPECT_EQ(newSoldierRecordId(), 2u);
    resetSoldierRecordIds();
}

} // namespace
