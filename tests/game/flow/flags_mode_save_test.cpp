// The capture-the-flags mode's savegame section (5356 bytes, byte-exact, its support keys relocated
// through the support section, every count over its bound refused) and its part of the world digest.
#include "engine/file/memory_stream.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame_file.h"
#include "game/units/digest_sink.h"
#include "tests/game/flow/flags_world.h"

#include <functional>

namespace {

using namespace flags_world;

// Where the section's fields lie: the common 824 bytes first.
constexpr size_t AT_ONCE = 824;
// The fields follow each other in words of four bytes: four side masks reach 844, twelve players'
// entry points 892, and the groups and sides of 32 flags 1020 and 1148.
constexpr size_t AT_SIDE_FLAGS = 828;
constexpr size_t AT_ENTRY_OF_PLAYER = 844;
constexpr size_t AT_GROUP_OF_FLAG = 892;
constexpr size_t AT_SIDE_OF_FLAG = 1020;
constexpr size_t AT_GROUP_COUNT = 1148;
constexpr size_t AT_GROUPS = 1152;
// Twelve group records end at 1152 + 12 * 348 = 5328, where the options begin; six option words
// then lead to the countdown at 5352, which is the last word of the 5356 bytes.
constexpr size_t GROUP_BYTES = 348;
constexpr size_t AT_OPTIONS = 5328;
constexpr size_t AT_END_COUNTDOWN = 5352;
// Inside a flag group.
constexpr size_t G_SUPPORT_COUNT = 8;
constexpr size_t G_SUPPORT = 12;
// Eight calls of five support keys take the 160 bytes from 12 up to here, and eight delays lead on
// to 204.
constexpr size_t G_DELAYS = 172;
constexpr size_t G_PLANE_COUNT = 204;
constexpr size_t G_PLANES = 208;
// The plane rewards before this count are five pairs of words, 208 + 5 * 8 = 248; the allowance
// rewards have the same shape and end at 292.
constexpr size_t G_ALLOWANCE_COUNT = 248;
constexpr size_t G_ALLOWANCE = 252;
constexpr size_t G_PHRASE_COUNT = 292;
constexpr size_t G_PHRASES = 296;
constexpr size_t G_CAPTURING_SIDE = 328;
// Four counters, one for each side, end the record at 332 + 16 = 348, the value of GROUP_BYTES.
constexpr size_t G_HOLD_TICKS = 332;
// The support numbers of this file's entries, which have no lines so that the support section takes
// them without descriptions.
constexpr int32_t SAVED_SUPPORT = 20;

// Builds the word from its lowest byte up, so the result does not depend on the host's byte order;
// at() throws for an offset past the end.
uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t{bytes.at(at + i)} << (8 * i);
    return value;
}

void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// A digest sink that keeps every byte it is given.
class BytesSink : public DigestSink {
  public:
    // Takes the low bytes of the value, lowest first, as many as the caller names. Keeping them
    // raw lets two digests be compared byte by byte, with no hash in between that could collide.
    void add(uint64_t value, int bytes) override {
        for (int i = 0; i < bytes; ++i)
            kept.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    std::vector<uint8_t> kept;
};

// The tests start from playedMode(), turn it into section bytes with save(), bring those back
// through load() and its relocation, and compare either the bytes again or what digest() collects.
class FlagsSaveTest : public FlagsWorld {
  protected:
    // The entries must stand in the table before a test runs, because playedMode() names them by
    // number and both save and load ask for their keys.
    FlagsSaveTest() {
        Support::clearAll();
        for (int32_t k = 0; k < 5; ++k)
            Support::table[SAVED_SUPPORT + k] = Support::newEntry();
    }
    // A successful load() leaves the shared support relocator filled, which would otherwise reach
    // into the next test.
    ~FlagsSaveTest() override { saveRelocators().freeAll(); }

    // A mode in the middle of a game: two groups with every kind of reward, holders and counters, a
    // player's entry points and the options.
    std::unique_ptr<CGameFlags> playedMode() {
        auto mode = newMode({.optionBits = 5,
                             .captureTime = 10,
                             .startDelay = 3,
                             .noFlagsTime = 60,
                             .noUnitsTime = 30,
                             .winScore = 900});
        // One support number for each of the five nations. The last one stands once in this list
        // and twice in the next, and the next goes to both groups, so 1 + 2 + 2 = 5 slots share
        // that entry.
        const int32_t first[5] = {SAVED_SUPPORT, SAVED_SUPPORT + 1, SAVED_SUPPORT + 2, SAVED_SUPPORT + 3,
                                  SAVED_SUPPORT + 4};
        const int32_t second[5] = {SAVED_SUPPORT + 4, SAVED_SUPPORT + 4, SAVED_SUPPORT, SAVED_SUPPORT + 1,
                                   SAVED_SUPPORT + 2};
        mode->scriptFlagSupport(WEST, first, 250, 3);
        mode->scriptFlagSupport(WEST, second, 500, 3);
        // The value comes before the plane group in this call, while the section holds the group
        // first: value 4 for group 2 is saved as the words 2 and 4.
        mode->scriptFlagPairA(WEST, 4, 2);
        mode->scriptFlagPairB(WEST, 6, 1);
        mode->scriptFlagValue(WEST, static_cast<int32_t>(PHRASE));
        mode->scriptFlagSupport(EAST, second, 75, FLAG_ENTRY_NOT_GIVEN);
        mode->scriptFlagPairA(EAST, 1, 0);
        bindFlags(*mode);
        // The remaining state is written straight into the fields, after the script calls and the
        // binding, so that neither can overwrite it.
        mode->once = 1;
        // The holding is told twice, as a mask for each side here and as a side for each flag
        // below, and the two are kept in agreement.
        mode->sideFlags[0] = WEST;
        mode->sideFlags[1] = EAST;
        mode->sideOfFlag[0] = 0;
        mode->sideOfFlag[1] = 0;
        mode->sideOfFlag[2] = 1;
        mode->groups[0].capturingSide = 0;
        mode->groups[0].holdTicks[0] = 123;
        mode->groups[1].holdTicks[1] = 45;
        // Sides 0, 1 and 3 without side 2. The western group keeps FLAG_ALL_SIDES, so a load that
        // merely put in the default would show here.
        mode->groups[1].allowedSides = 0b1011;
        mode->endCountdown = 1499;
        mode->score[ENEMY] = -40;
        mode->kills[LOCAL][2] = 7;
        return mode;
    }

    static std::vector<uint8_t> save(CGameFlags& mode) {
        MemoryStream stream;
        SaveOut out(stream);
        EXPECT_TRUE(mode.saveState(out));
        return stream.take();
    }
    // Loads the section into a new mode, with the support entries entered in the relocator under their
    // keys as the support section of a load enters them; null when the load was refused.
    static std::unique_ptr<CGameFlags> load(const std::vector<uint8_t>& bytes) {
        // The steps have a fixed order: loadState() reads the support keys, the relocator then
        // learns which entry each key means, and relocate() turns the keys into pointers. A
        // refused section returns before the relocator is touched here.
        auto mode = std::make_unique<CGameFlags>();
        MemoryStream stream(bytes);
        SaveIn in(stream, SAVE_VERSION);
        if (!mode->loadState(in))
            return nullptr;
        EXPECT_TRUE(in.ok());
        Relocator& entries = saveRelocators().supportEntries;
        EXPECT_TRUE(entries.init(static_cast<int32_t>(Support::entries.size())));
        for (size_t i = 0; i < Support::entries.size(); ++i)
            entries.set(static_cast<int32_t>(i), Support::entryKey(Support::entries[i].get()),
                        Support::entries[i].get());
        EXPECT_TRUE(mode->relocate());
        return mode;
    }
    static std::vector<uint8_t> digest(const CGameFlags& mode) {
        BytesSink sink;
        mode.digestState(sink);
        return sink.kept;
    }
};

TEST_F(FlagsSaveTest, TheSectionIs5356BytesInItsFieldOrderAndRoundTripsByteExact) {
    auto mode = playedMode();
    const std::vector<uint8_t> bytes = save(*mode);
    // The checks below read at fixed offsets, so a section of another size ends the test here.
    ASSERT_EQ(bytes.size(), FLAGS_MODE_SAVE_BYTES);
    // Two tables of 12 by 8 words come first, 768 bytes together, and the scores follow them.
    EXPECT_EQ(wordAt(bytes, 12 * 8 * 4 * 2 + ENEMY * 4), static_cast<uint32_t>(-40)) << "a signed score";
    EXPECT_EQ(wordAt(bytes, AT_ONCE), 1u);
    EXPECT_EQ(wordAt(bytes, AT_SIDE_FLAGS + 4), EAST);
    EXPECT_EQ(wordAt(bytes, AT_ENTRY_OF_PLAYER + 4 * ENEMY), static_cast<uint32_t>(ENTRY_OF[ENEMY]));
    EXPECT_EQ(wordAt(bytes, AT_GROUP_OF_FLAG + 4 * 2), 1u);
    // Flag 3 belongs to no group; its -1 is saved with all bits set.
    EXPECT_EQ(wordAt(bytes, AT_GROUP_OF_FLAG + 4 * 3), 0xFFFFFFFFu);
    EXPECT_EQ(wordAt(bytes, AT_SIDE_OF_FLAG + 4 * 2), 1u);
    EXPECT_EQ(wordAt(bytes, AT_GROUP_COUNT), 2u);
    const size_t west = AT_GROUPS;
    EXPECT_EQ(wordAt(bytes, west), WEST);
    EXPECT_EQ(wordAt(bytes, west + 4), FLAG_ALL_SIDES);
    EXPECT_EQ(wordAt(bytes, west + G_SUPPORT_COUNT), 2u);
    // The first call's nation 4 entry (s1) is its first support number's, saved as the entry's key.
    EXPECT_EQ(wordAt(bytes, west + G_SUPPORT + 4 * 4), Support::entryKey(Support::table[SAVED_SUPPORT]));
    // Key 0 marks an empty slot, as the next check shows, so an entry in use must have a different
    // one.
    EXPECT_NE(wordAt(bytes, west + G_SUPPORT + 4 * 4), 0u);
    EXPECT_EQ(wordAt(bytes, west + G_SUPPORT + 4 * 5 * 2), 0u) << "a third call was never made";
    EXPECT_EQ(wordAt(bytes, west + G_DELAYS + 4), 500u);
    EXPECT_EQ(wordAt(bytes, west + G_PLANE_COUNT), 1u);
    EXPECT_EQ(wordAt(bytes, west + G_PLANES), 2u);
    EXPECT_EQ(wordAt(bytes, west + G_PLANES + 4), 4u);
    EXPECT_EQ(wordAt(bytes, west + G_ALLOWANCE_COUNT), 1u);
    EXPECT_EQ(wordAt(bytes, west + G_ALLOWANCE + 4), 6u);
    EXPECT_EQ(wordAt(bytes, west + G_PHRASE_COUNT), 1u);
    EXPECT_EQ(wordAt(bytes, west + G_PHRASES), PHRASE);
    EXPECT_EQ(wordAt(bytes, west + G_CAPTURING_SIDE), 0u);
    EXPECT_EQ(wordAt(bytes, west + G_HOLD_TICKS), 123u);
    EXPECT_EQ(wordAt(bytes, AT_GROUPS + GROUP_BYTES + 4), 0b1011u);
    // The third record, at 1152 + 2 * 348 = 1848, lies beyond the two groups in use and still
    // carries -1 for no capturing side, not zero.
    EXPECT_EQ(wordAt(bytes, AT_GROUPS + 2 * GROUP_BYTES + G_CAPTURING_SIDE), 0xFFFFFFFFu)
        << "an unused group";
    EXPECT_EQ(wordAt(bytes, AT_OPTIONS), 5u);
    EXPECT_EQ(wordAt(bytes, AT_OPTIONS + 20), 900u);
    EXPECT_EQ(wordAt(bytes, AT_END_COUNTDOWN), 1499u);

    auto loaded = load(bytes);
    ASSERT_NE(loaded, nullptr);
    // Saving the loaded mode again gives the same keys only if relocation found the same entries,
    // as the support entries did not change in between.
    EXPECT_EQ(save(*loaded), bytes);
    EXPECT_EQ(loaded->score[ENEMY], -40);
    EXPECT_EQ(loaded->groups[0].support[1][0], Support::table[SAVED_SUPPORT + 4]);
    EXPECT_EQ(digest(*loaded), digest(*mode));
}

TEST_F(FlagsSaveTest, AGroupsEntryPointIsNotSavedAndCountsAsNotGivenAfterALoad) {
    auto mode = playedMode();
    ASSERT_EQ(mode->groups[0].entry, 3);
    auto loaded = load(save(*mode));
    ASSERT_NE(loaded, nullptr);
    // The 3 set by the scripts is gone because the record has no field for it.
    EXPECT_EQ(loaded->groups[0].entry, FLAG_ENTRY_NOT_GIVEN);
    // Cleared so that the count below covers the new call alone.
    log_.clear();
    const int32_t set[5] = {SAVED_SUPPORT, SAVED_SUPPORT, SAVED_SUPPORT, SAVED_SUPPORT, SAVED_SUPPORT};
    loaded->scriptFlagSupport(WEST, set, 0, 4);
    EXPECT_EQ(log_.linesStartingWith("CGAME_FLAGS: ").size(), 1u) << "a conflict with no entry point given";
}

TEST_F(FlagsSaveTest, SupportKeysRelocateToTheEntriesTheSupportSectionReadsBack) {
    Support::newEntry(); // an entry outside the table moves every key by one
    auto mode = playedMode();
    // Which table number each of the groups' entries is, and how many users each has.
    auto numberOf = [](const SupportEntry* entry) {
        // Gives the table number of an entry, or -1 for an empty slot or an entry outside the
        // table. Numbers outlast the reload, whereas the pointers end with clearAll().
        for (int32_t n = 0; n < SUPPORT_ENTRY_COUNT; ++n)
            if (entry != nullptr && Support::table[n] == entry)
                return n;
        return -1;
    };
    int32_t numbers[2][2][5] = {};
    uint32_t users[5] = {};
    for (int32_t g = 0; g < 2; ++g)
        for (int32_t call = 0; call < 2; ++call)
            for (int32_t n = 0; n < 5; ++n)
                numbers[g][call][n] = numberOf(mode->groups[g].support[call][n]);
    for (int32_t k = 0; k < 5; ++k)
        users[k] = Support::table[SAVED_SUPPORT + k]->useCount;
    // One use from the table, one from the western group's first call, and two each from the
    // second list in the west and the east.
    EXPECT_EQ(users[4], 1u + 5u) << "the table and five of the groups' slots";

    const std::vector<uint8_t> modeBytes = save(*mode);
    MemoryStream supportStream;
    SaveOut supportOut(supportStream);
    ASSERT_TRUE(saveArrivals(supportOut));
    const std::vector<uint8_t> supportBytes = supportStream.take();
    // Both the mode and the entries go, so whatever is found after the load came from the two
    // saved sections.
    mode.reset();
    Support::clearAll();

    // The load's order: the game mode, later the support section, then the relocation pass.
    auto loaded = std::make_unique<CGameFlags>();
    MemoryStream modeStream(modeBytes);
    SaveIn modeIn(modeStream, SAVE_VERSION);
    // At this point the support entries do not exist yet, so the mode can hold no more than their
    // keys until relocate() runs.
    ASSERT_TRUE(loaded->loadState(modeIn));
    MemoryStream supportIn(supportBytes);
    SaveIn in(supportIn, SAVE_VERSION);
    ASSERT_TRUE(loadArrivals(in));
    ASSERT_TRUE(loaded->relocate());
    for (int32_t g = 0; g < 2; ++g)
        for (int32_t call = 0; call < loaded->groups[g].supportCount; ++call)
            for (int32_t n = 0; n < 5; ++n) {
                SCOPED_TRACE(testing::Message() << "group " << g << " call " << call << " nation " << n);
                // Guards the table index in the next line: an empty slot was noted as -1.
                ASSERT_GE(numbers[g][call][n], 0);
                EXPECT_EQ(loaded->groups[g].support[call][n], Support::table[numbers[g][call][n]]);
            }
    EXPECT_EQ(loaded->groups[1].support[1][0], nullptr) << "the eastern group has one call";
    // The mode's slots must count as users again after the relocation. The first entry, for
    // example, returns to 4: the table and one slot in each of the three calls.
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(Support::table[SAVED_SUPPORT + k]->useCount, users[k]);
}

// One field of the section set to a value: whether the load takes it.
struct DamageCase {
    const char* name;
    size_t at;
    uint32_t value;
    bool taken;
};

// Most bounds appear as a pair, the largest value taken and the first refused. Raising a count to
// its limit is taken although the added slots are empty. The last group's count is checked though
// only two groups are in use, but a plane group counts only within the pairs in use.
const DamageCase DAMAGE_CASES[] = {
    {"twelve groups", AT_GROUP_COUNT, 12, true},
    {"thirteen groups", AT_GROUP_COUNT, 13, false},
    {"eight support calls", AT_GROUPS + G_SUPPORT_COUNT, 8, true},
    {"nine support calls", AT_GROUPS + G_SUPPORT_COUNT, 9, false},
    {"nine support calls in the last group", AT_GROUPS + 11 * GROUP_BYTES + G_SUPPORT_COUNT, 9, false},
    {"a negative support count", AT_GROUPS + G_SUPPORT_COUNT, 0xFFFFFFFF, false},
    {"five planes rewards", AT_GROUPS + G_PLANE_COUNT, 5, true},
    {"six planes rewards", AT_GROUPS + G_PLANE_COUNT, 6, false},
    {"six allowance rewards", AT_GROUPS + G_ALLOWANCE_COUNT, 6, false},
    {"eight phrases", AT_GROUPS + G_PHRASE_COUNT, 8, true},
    {"nine phrases", AT_GROUPS + G_PHRASE_COUNT, 9, false},
    {"a reward for plane group 5", AT_GROUPS + G_PLANES, 5, false},
    {"plane group 5 in an unused pair", AT_GROUPS + G_PLANES + 8, 5, true},
    {"a flag of group 12", AT_GROUP_OF_FLAG, 12, false},
    {"a flag held by side 4", AT_SIDE_OF_FLAG, 4, false},
    {"a group captured by side 4", AT_GROUPS + G_CAPTURING_SIDE, 4, false},
    {"a player's start at entry point 16", AT_ENTRY_OF_PLAYER, 16, false},
    {"a player's start at entry point 15", AT_ENTRY_OF_PLAYER, 15, true},
};

TEST_F(FlagsSaveTest, EachCountOrIndexOverItsBoundRefusesTheLoad) {
    const std::vector<uint8_t> bytes = save(*playedMode());
    for (const DamageCase& c : DAMAGE_CASES) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so one word at a time differs from the good section.
        std::vector<uint8_t> damaged = bytes;
        putWord(damaged, c.at, c.value);
        log_.clear();
        const bool taken = load(damaged) != nullptr;
        EXPECT_EQ(taken, c.taken);
        // A refusal must be reported exactly once, and a section that is taken not at all.
        EXPECT_EQ(log_.linesStartingWith("SAVER: ").size(), c.taken ? 0u : 1u);
        // Frees what a taken section left in the relocator before the next case sets it up anew.
        saveRelocators().freeAll();
    }
    // Drops the last byte of the end countdown, leaving 5355, so the load runs out inside its
    // final field.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(load(cut), nullptr) << "a section that ends early";
}

// A change of the mode's state: whether the world digest must see it.
struct DigestCase {
    const char* name;
    std::function<void(CGameFlags&)> change;
    bool shared;
};

// Each change must give a value that playedMode() did not set, or a shared field would seem to be
// missing from the digest. The support entry case uses number + 3 because the second list does not
// contain it.
const DigestCase DIGEST_CASES[] = {
    {"once", [](CGameFlags& m) { m.once = 0; }, true},
    {"the capture range", [](CGameFlags& m) { m.captureRange = 2; }, true},
    {"a side's flags", [](CGameFlags& m) { m.sideFlags[3] = 1; }, true},
    {"a player's start", [](CGameFlags& m) { m.entryOfPlayer[11] = 9; }, true},
    {"a flag's group", [](CGameFlags& m) { m.groupOfFlag[31] = 1; }, true},
    {"a flag's side", [](CGameFlags& m) { m.sideOfFlag[31] = 2; }, true},
    {"the groups", [](CGameFlags& m) { m.groupCount = 1; }, true},
    {"a group's flags", [](CGameFlags& m) { m.groups[1].flagMask = 0b1100; }, true},
    {"a group's allowed sides", [](CGameFlags& m) { m.groups[0].allowedSides = 2; }, true},
    {"a group's support entry",
     [](CGameFlags& m) { m.groups[0].support[1][2] = Support::table[SAVED_SUPPORT + 3]; }, true},
    {"a support delay", [](CGameFlags& m) { m.groups[1].supportDelay[0] = 1; }, true},
    {"a planes reward", [](CGameFlags& m) { m.groups[0].planes[0].value = 9; }, true},
    {"an allowance reward", [](CGameFlags& m) { m.groups[0].allowance[0].planeGroup = 4; }, true},
    {"a phrase", [](CGameFlags& m) { m.groups[0].phrases[0] = 0; }, true},
    {"a capturing side", [](CGameFlags& m) { m.groups[1].capturingSide = 1; }, true},
    {"a hold counter", [](CGameFlags& m) { m.groups[0].holdTicks[0] += 1; }, true},
    {"an option", [](CGameFlags& m) { m.options.noUnitsTime = 31; }, true},
    {"the local player's end countdown", [](CGameFlags& m) { m.endCountdown = 3; }, false},
    {"the group under the pointer", [](CGameFlags& m) { m.hoveredGroup = 1; }, false},
    {"a group's entry point", [](CGameFlags& m) { m.groups[0].entry = 7; }, false},
    {"a reward slot not in use", [](CGameFlags& m) { m.groups[0].planes[4].value = 9; }, false},
};

TEST_F(FlagsSaveTest, TheDigestTakesTheSharedStateAndLeavesTheLocalOut) {
    for (const DigestCase& c : DIGEST_CASES) {
        SCOPED_TRACE(c.name);
        // A new mode for each case, so that the changes do not add up.
        auto mode = playedMode();
        const std::vector<uint8_t> before = digest(*mode);
        c.change(*mode);
        // Works both ways: shared state must alter the digest, and local state must leave it
        // alone, since peers differ in it without being out of step.
        EXPECT_EQ(digest(*mode) != before, c.shared);
    }
}

} // namespace
