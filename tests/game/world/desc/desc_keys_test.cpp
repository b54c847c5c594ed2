/*
 * Checks the table-driven reading of description statements. A sample record and a key table cover
 * the entry forms and miss rules; each test feeds text lines through read(), which splits them and
 * hands them to dispatchKey, then looks at the answer and at the member written. Compile-time
 * checks cover which tables are valid. The name lookups depend on the misc tables that SetUp
 * loads, and the record keeps its values from one read to the next within a test.
 */
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc_keys.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// A record of every kind of member a key table fills.
struct Sample {
    int32_t count = 0;
    uint8_t level = 0;
    uint32_t delay = 0;
    int32_t flag = 0;
    ValuePair range = {0, 0};
    float factor = 0.0f;
    int32_t cut = 0;
    int32_t rounded = 0;
    // Starts at nonzero values so a test can see that a single scaled value also resets the spread
    // to 0.
    ValuePair single = {9, 9};
    ValuePair speed = {0, 0};
    ValuePair span = {0, 0};
    // Room for five characters and the terminator.
    char label[6] = {};
    // The starting bits lie outside the 0x0F00 that "wet" changes, so a test can see them survive.
    uint16_t mask = 0x00F0;
    int32_t nation = 0;
    int32_t boom = 0;
    uint8_t sound = 0;
    ProtectionTable armour;
    ProtectionTable cover;
    int32_t specialCalls = 0;
};

// The returned bool becomes the answer: true is ACCEPTED, false is REFUSED. The call is counted
// either way. Reading the second word relies on the entry's needs of 2.
bool countSpecial(Sample& sample, const Tokenizer& words) {
    ++sample.specialCalls;
    return words.intValue[1] != 0;
}

// The needs count includes the key itself, so 3 means a key and two values. An entry without it
// accepts a bare key. Several keys may fill one member under different miss rules, as the three
// boom keys do.
constexpr DescKey<Sample> SAMPLE_KEYS[] = {
    {.key = "count", .form = KeyForm::INT, .needs = 2, .member = &Sample::count},
    {.key = "level", .form = KeyForm::INT, .member = &Sample::level, .low = 0, .high = 200},
    {.key = "delay", .form = KeyForm::INT, .member = &Sample::delay, .low = 0},
    {.key = "flag", .form = KeyForm::FLAG, .member = &Sample::flag},
    {.key = "range", .form = KeyForm::INT_PAIR, .needs = 3, .member = &Sample::range, .low = 1, .high = 31},
    {.key = "factor", .form = KeyForm::REAL, .member = &Sample::factor},
    {.key = "cut", .form = KeyForm::SCALED, .member = &Sample::cut, .scale = 256.0f},
    {.key = "rounded",
     .form = KeyForm::SCALED,
     .member = &Sample::rounded,
     .scale = 256.0f,
     .rounding = Rounding::ADD_HALF},
    {.key = "single", .form = KeyForm::SCALED, .member = &Sample::single, .scale = 10.0f},
    {.key = "speed", .form = KeyForm::SCALED_PAIR, .member = &Sample::speed, .scale = 256.0f},
    {.key = "span", .form = KeyForm::INT_PAIR, .member = &Sample::span},
    {.key = "label", .form = KeyForm::TEXT, .member = &textField<Sample, &Sample::label>},
    {.key = "wet", .form = KeyForm::FORBID_BITS, .member = &Sample::mask, .bits = 0x0F00},
    {.key = "nation", .form = KeyForm::NAME, .member = &Sample::nation, .lookup = byName<nationByName>},
    {.key = "homeland",
     .form = KeyForm::NAME,
     .member = &Sample::nation,
     .lookup = byName<nationByName>,
     .miss = NameMiss::STORE},
    {.key = "boom",
     .form = KeyForm::NAME,
     .member = &Sample::boom,
     .lookup = byName<boomTypeByName>,
     .noneValue = 77},
    {.key = "lastboom",
     .form = KeyForm::NAME,
     .member = &Sample::boom,
     .lookup = byName<boomTypeByName>,
     .miss = NameMiss::STORE_AND_REFUSE,
     .missValue = -5},
    {.key = "anyboom",
     .form = KeyForm::NAME,
     .member = &Sample::boom,
     .lookup = byName<boomTypeByName>,
     .miss = NameMiss::IGNORE},
    {.key = "voice",
     .form = KeyForm::NAME,
     .member = &Sample::sound,
     .lookup = byName<nationByName>,
     .miss = NameMiss::STORE,
     .missValue = 250},
    {.key = "armour", .form = KeyForm::PROTECTION, .member = &Sample::armour},
    {.key = "cover", .form = KeyForm::PROTECTION, .member = &Sample::cover, .miss = NameMiss::IGNORE},
    {.key = "special", .form = KeyForm::SPECIAL, .needs = 2, .special = countSpecial},
};
// Evaluated by the compiler, so a bad entry above stops the build instead of failing a test.
static_assert(keyTableIsValid(SAMPLE_KEYS));

// Tables the check refuses: a member that does not fit the form, and a key listed twice.
constexpr DescKey<Sample> PAIR_INTO_INTEGER[] = {
    {.key = "x", .form = KeyForm::INT_PAIR, .member = &Sample::count}};
// A pair writes a base and a spread, and a single integer has no room for the second.
static_assert(!keyTableIsValid(PAIR_INTO_INTEGER));
constexpr DescKey<Sample> TWICE[] = {{.key = "x", .form = KeyForm::INT, .member = &Sample::count},
                                     {.key = "x", .form = KeyForm::FLAG, .member = &Sample::flag}};
static_assert(!keyTableIsValid(TWICE));
// A special entry stores through its handler, so naming a member as well is refused.
constexpr DescKey<Sample> SPECIAL_WITH_MEMBER[] = {
    {.key = "x", .form = KeyForm::SPECIAL, .member = &Sample::count, .special = countSpecial}};
static_assert(!keyTableIsValid(SPECIAL_WITH_MEMBER));

// Global because recordShortage is a free function that cannot reach the fixture; SetUp empties it
// for each test.
std::vector<std::string> g_shortWords;

// Returning false makes dispatchKey answer REFUSED before the member is touched. For a bare
// "count" it records "count 2": the key and the number of words needed.
bool recordShortage(const Tokenizer& words, int needed) {
    if (words.count >= needed)
        return true;
    g_shortWords.push_back(std::string(words.lowerText[0]) + " " + std::to_string(needed));
    return false;
}

class DescKeysTest : public DescTest {
  protected:
    // The misc tables come first, since the name and hit type keys look their words up there.
    void SetUp() override {
        loadMisc();
        initProtectionTable(sample_.armour);
        initProtectionTable(sample_.cover);
        g_shortWords.clear();
    }
    // The key is passed in lower case, which is why "COUNT" finds the "count" entry.
    KeyAnswer read(const std::string& line) {
        Tokenizer words = statement(line);
        return dispatchKey(SAMPLE_KEYS, sample_, words.lowerText[0], words, recordShortage);
    }

    Sample sample_;
};

TEST_F(DescKeysTest, IntegersAreLimitedAndMissingWordsReadZero) {
    EXPECT_EQ(read("count -12"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.count, -12);
    EXPECT_EQ(read("level 250"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.level, 200);
    EXPECT_EQ(read("level -3"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.level, 0);
    // Without the lower limit, -40 would wrap to 4294967256 in this unsigned member.
    EXPECT_EQ(read("delay -40"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.delay, 0u);
    EXPECT_EQ(read("delay 1500"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.delay, 1500u);
    // A nonzero start proves that the bare key really writes 0 and does not just leave the member
    // alone.
    sample_.level = 7;
    EXPECT_EQ(read("level"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.level, 0);
}

TEST_F(DescKeysTest, AStatementShortOfWordsIsReportedAndChangesNothing) {
    sample_.count = 5;
    EXPECT_EQ(read("count"), KeyAnswer::REFUSED);
    EXPECT_EQ(read("range 4"), KeyAnswer::REFUSED);
    EXPECT_EQ(read("special"), KeyAnswer::REFUSED);
    EXPECT_EQ(sample_.count, 5);
    EXPECT_EQ(sample_.range.base, 0);
    EXPECT_EQ(sample_.specialCalls, 0);
    EXPECT_EQ(g_shortWords, (std::vector<std::string>{"count 2", "range 3", "special 2"}));
}

TEST_F(DescKeysTest, UnknownKeysAreLeftToTheNextParser) {
    EXPECT_EQ(read("colour 3"), KeyAnswer::UNKNOWN_KEY);
    EXPECT_EQ(read("COUNT 3"), KeyAnswer::ACCEPTED); // keys are compared in lower case
    EXPECT_EQ(sample_.count, 3);
    EXPECT_TRUE(g_shortWords.empty());

    int nextCalls = 0;
    auto next = [&] {
        ++nextCalls;
        return true;
    };
    // The next parser runs only for an unknown key; the other two answers turn straight into true
    // or false, so the count stays at 1.
    EXPECT_TRUE(answerOr(KeyAnswer::UNKNOWN_KEY, next));
    EXPECT_EQ(nextCalls, 1);
    EXPECT_TRUE(answerOr(KeyAnswer::ACCEPTED, next));
    EXPECT_FALSE(answerOr(KeyAnswer::REFUSED, next));
    EXPECT_EQ(nextCalls, 1);
}

TEST_F(DescKeysTest, FlagsPairsRealsAndScaledValues) {
    EXPECT_EQ(read("flag -7"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.flag, 1);
    EXPECT_EQ(read("flag 0"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.flag, 0);
    // Both words are limited to 1..31 before the spread is taken: 0 becomes 1, 50 becomes 31, and
    // 31 - 1 gives 30.
    EXPECT_EQ(read("range 0 50"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.range.base, 1);
    EXPECT_EQ(sample_.range.spread, 30);
    EXPECT_EQ(read("factor 2.75"), KeyAnswer::ACCEPTED);
    EXPECT_FLOAT_EQ(sample_.factor, 2.75f);
    EXPECT_EQ(read("cut 0.999"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.cut, 255); // 255.74 cut
    // 0.999 * 256 is 255.744; adding a half gives 256.244, which is cut to 256.
    EXPECT_EQ(read("rounded 0.999"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.rounded, 256);
    EXPECT_EQ(read("single 1.5"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.single.base, 15);
    EXPECT_EQ(sample_.single.spread, 0);
    // The spread is the second scaled value minus the first, 256 - 384, so it is negative when the
    // words descend.
    EXPECT_EQ(read("speed 1.5 1"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.speed.base, 384);
    EXPECT_EQ(sample_.speed.spread, -128);
}

// Converting an out-of-range float to an integer is undefined in C++, so the limits have to apply
// before the conversion. The cases sit on both sides of the edge: 8388607.5 * 256 is 2147483520,
// which still fits, while 8388608 * 256 is one more than the largest integer.
TEST_F(DescKeysTest, ScaledValuesSaturateToThirtyTwoBits) {
    constexpr int32_t MOST = std::numeric_limits<int32_t>::max();
    constexpr int32_t LEAST = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        const char* line;
        int32_t Sample::*field;
        int32_t expected;
    };
    const Case cases[] = {
        {"huge", "cut 1e30", &Sample::cut, MOST},
        {"huge negative", "cut -1e30", &Sample::cut, LEAST},
        {"past a float, read as infinite", "cut 1e99", &Sample::cut, MOST},
        {"negative past a float", "cut -1e99", &Sample::cut, LEAST},
        {"just past 32 bits", "cut 8388608", &Sample::cut, MOST}, // 2^23 * 256 = 2^31
        {"least integer", "cut -8388608", &Sample::cut, LEAST},   // exactly -2^31
        {"largest float below 2^31", "cut 8388607.5", &Sample::cut, 2147483520},
        {"rounded after the scale", "rounded 1e30", &Sample::rounded, MOST},
    };
    for (const Case& c : cases) {
        sample_.*c.field = 0;
        EXPECT_EQ(read(c.line), KeyAnswer::ACCEPTED) << c.name;
        EXPECT_EQ(sample_.*c.field, c.expected) << c.name;
    }
}

// The spread must itself fit 32 bits. From -2147483648 to -1 it is 2147483647, the most possible;
// ending at 0 needs one more and is refused. Words too large for an integer saturate first, and
// the spread is judged on the saturated values, so 1e30 and 1e31 both become the maximum and
// differ by 0.
TEST_F(DescKeysTest, APairWhoseSpreadDoesNotFitIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        const char* line;
        KeyAnswer answer;
        ValuePair after;
    };
    const Case cases[] = {
        {"widest that fits", "span -2147483648 -1", KeyAnswer::ACCEPTED, {INT32_MIN, INT32_MAX}},
        {"narrowest that fits", "span 2147483647 -1", KeyAnswer::ACCEPTED, {INT32_MAX, INT32_MIN}},
        {"one past the widest", "span -2147483648 0", KeyAnswer::REFUSED, {7, 8}},
        {"one past the narrowest", "span 2147483647 -2", KeyAnswer::REFUSED, {7, 8}},
        {"saturated words", "span -99999999999 99999999999", KeyAnswer::REFUSED, {7, 8}},
        {"scaled past 32 bits apart", "speed 1e30 -1e30", KeyAnswer::REFUSED, {7, 8}},
        {"scaled, each saturated", "speed 1e30 1e31", KeyAnswer::ACCEPTED, {INT32_MAX, 0}},
    };
    for (const Case& c : cases) {
        // Marker values: a refused pair must leave both the 7 and the 8 in place.
        sample_.span = sample_.speed = {7, 8};
        EXPECT_EQ(read(c.line), c.answer) << c.name;
        const ValuePair& pair = std::string(c.line).starts_with("span") ? sample_.span : sample_.speed;
        EXPECT_EQ(pair.base, c.after.base) << c.name;
        EXPECT_EQ(pair.spread, c.after.spread) << c.name;
    }
}

// Only the key is compared in lower case; the stored text keeps its capitals. Ten letters are cut
// to five to leave room for the terminator.
TEST_F(DescKeysTest, TextsAreKeptAsWrittenAndCutToTheirField) {
    EXPECT_EQ(read("label AbC"), KeyAnswer::ACCEPTED);
    EXPECT_STREQ(sample_.label, "AbC");
    EXPECT_EQ(read("label Abcdefghij"), KeyAnswer::ACCEPTED);
    EXPECT_STREQ(sample_.label, "Abcde");
}

// The sense is inverted: 0 sets the entry's bits, giving 0x00F0 | 0x0F00 = 0x0FF0, and a nonzero
// word clears them again.
TEST_F(DescKeysTest, ForbiddenBitsAreSetByZeroAndClearedOtherwise) {
    EXPECT_EQ(read("wet 0"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.mask, 0x0FF0);
    EXPECT_EQ(read("wet 1"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.mask, 0x00F0);
}

TEST_F(DescKeysTest, NamesFollowTheirMissRules) {
    EXPECT_EQ(read("nation british"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.nation, NATION_BRITISH);
    // With no miss rule given, an unknown name is refused and the earlier nation stays.
    EXPECT_EQ(read("nation martian"), KeyAnswer::REFUSED);
    EXPECT_EQ(sample_.nation, NATION_BRITISH);
    EXPECT_EQ(read("homeland martian"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.nation, MISC_TYPE_UNKNOWN);
    EXPECT_EQ(read("voice martian"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.sound, 250);

    // "none" stores the entry's none value whatever the miss rule.
    EXPECT_EQ(read("boom big"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.boom, 4); // after the three ground types
    EXPECT_EQ(read("boom none"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.boom, 77);
    // This entry sets no none value of its own, so MISC_TYPE_NONE is stored, not its miss value of
    // -5.
    EXPECT_EQ(read("lastboom none"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.boom, MISC_TYPE_NONE);
    EXPECT_EQ(read("anyboom fizz"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(sample_.boom, MISC_TYPE_NONE);
    // Refused, yet the member changes: this rule stores the miss value before refusing.
    EXPECT_EQ(read("lastboom fizz"), KeyAnswer::REFUSED);
    EXPECT_EQ(sample_.boom, -5);
    // One line comes from "anyboom" and one from "lastboom": ignoring a miss accepts the statement
    // but does not silence the lookup's error.
    EXPECT_EQ(errors("KZ_DESC_MISC"),
              (std::vector<std::string>{"Invalid ExplosionType fizz.\n", "Invalid ExplosionType fizz.\n"}));
}

TEST_F(DescKeysTest, ProtectionRowsRefuseOrIgnoreAnUnknownHitType) {
    EXPECT_EQ(read("armour shell 56 200"), KeyAnswer::ACCEPTED);
    // Row 1 is "shell", the second hit type the fixture writes.
    EXPECT_EQ(sample_.armour[1][0].base, 200);
    EXPECT_EQ(sample_.armour[1][0].spread, -144);
    EXPECT_EQ(read("armour laser 1 2"), KeyAnswer::REFUSED);
    EXPECT_EQ(read("cover laser 1 2"), KeyAnswer::ACCEPTED);
    // Still the value initProtectionTable put there, as the ignored statement wrote nothing to
    // this row.
    EXPECT_EQ(sample_.cover[0][0].base, 256);
}

TEST_F(DescKeysTest, SpecialKeysAnswerForThemselves) {
    EXPECT_EQ(read("special 1"), KeyAnswer::ACCEPTED);
    EXPECT_EQ(read("special 0"), KeyAnswer::REFUSED);
    // Both statements reached the handler; the refusal came from its own return value, not from a
    // shortage of words.
    EXPECT_EQ(sample_.specialCalls, 2);
}

} // namespace
