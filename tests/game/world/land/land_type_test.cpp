// The land type base: its default operations, the description reader ("land\<name>": settings at
// once, sub-type lines kept and applied after the graphics), the damage stage keys and the effects a
// stage throws.
#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "engine/text/tokenizer.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land_lay.h"
#include "game/world/land/land_ponton.h"
#include "game/world/land/land_scenery.h"
#include "game/world/land/land_stand.h"
#include "game/world/land/land_tree.h"
#include "game/world/land/land_type.h"
#include "game/world/land/land_unit.h"
#include "game/world/land/land_vor.h"
#include "game/world/land/land_zabor.h"
#include "game/world/map/map_grid.h"
#include "tests/game/world/land/land_framework_fixture.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/desc/land_descriptions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The keys fill this many stages in StagedLandType; a few tests below pass a smaller count to show
// that it limits what is filled.
constexpr int32_t STAGES = 4;
// No line in these tests sets 77 hit points, so a stage that still has them was not reached.
constexpr int32_t UNTOUCHED_HP = 77;
constexpr int32_t CLASSES = 3; // the test type's class of sub-type t is t % 3

// Word 0 is the key, and the tests pass the index of the first value along with the words: 1 for a
// setting, 2 after "default" and 3 after "type 1".
Tokenizer statement(const std::string& line) {
    Tokenizer words;
    words.split(line.c_str());
    return words;
}

// The words of a statement from `first` on, joined by blanks.
std::string wordsFrom(const Tokenizer& words, int32_t first) {
    // Stays empty when the statement ends before `first`, so a key without values is recorded with
    // an empty text.
    std::string text;
    for (int32_t i = first; i < words.count; ++i)
        text += (i > first ? " " : "") + std::string(words.text[i]);
    return text;
}

// Only what a type must have: every other operation is the base's.
class BareLandType final : public LandType {
  public:
    // The name and index are needed by the base; these tests call its operations directly and do
    // not look the type up in the table.
    explicit BareLandType(int32_t count) : LandType("bare", LAND_TROP), count_(count) {}
    int32_t subTypeCount() const override { return count_; }
    bool loadGraphics() override { return true; }
    void freeGraphics() override {}
    uint32_t makeObjectData(int32_t subType, uint8_t, uint8_t) override {
        return static_cast<uint32_t>(subType);
    }
    bool writeRecord(int32_t, int32_t, const LandObject&, LandObjectRecord&) override { return false; }
    LandObject* createAt(int32_t, int32_t, uint32_t, uint8_t) override { return nullptr; }
    LandObject* placeFromRecord(const LandObjectRecord&, uint8_t) override { return nullptr; }
    void draw(int32_t, int32_t, LandObject&) override {}

  private:
    int32_t count_;
};

// A call of parseSubTypeKey or parseGlobalKey: the key, the sub-type (-1 for a setting) and the words
// from the first value on.
struct Applied {
    std::string key;
    int32_t subType;
    std::string values;
    // The key, sub-type and values are compared together, so comparing two lists of calls also
    // checks their order and number.
    bool operator==(const Applied&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to show a call readably when a comparison
// fails.
void PrintTo(const Applied& a, std::ostream* out) {
    *out << a.key << "[" << a.subType << "] " << a.values;
}

// A type whose sub-types have four damage stages set by sub-type lines, whose settings are "level"
// and "note", and which refuses the sub-types listed in `refused`.
class StagedLandType final : public LandType {
  public:
    // The base leaves the stages to the type, so each one starts with the marker value here, and a
    // test can tell "set" from "left alone".
    explicit StagedLandType(int32_t count) : LandType("staged", LAND_FRE), count_(count), stages(count) {
        for (auto& subType : stages)
            for (LandStage& stage : subType)
                stage.hp = UNTOUCHED_HP;
    }
    int32_t subTypeCount() const override { return count_; }
    bool loadGraphics() override { return true; }
    void freeGraphics() override {}
    uint32_t makeObjectData(int32_t subType, uint8_t, uint8_t) override {
        return static_cast<uint32_t>(subType);
    }
    bool writeRecord(int32_t, int32_t, const LandObject&, LandObjectRecord&) override { return false; }
    LandObject* createAt(int32_t, int32_t, uint32_t, uint8_t) override { return nullptr; }
    LandObject* placeFromRecord(const LandObjectRecord&, uint8_t) override { return nullptr; }
    void draw(int32_t, int32_t, LandObject&) override {}
    // With three classes, sub-types 1, 4 and 7 share class 1.
    int32_t subTypeClass(int32_t subType) const override { return subType % CLASSES; }
    // The two settings are recorded with sub-type -1, which sets them apart from sub-type calls in
    // the same list. Other keys go to the base, which refuses them, and they leave no trace in
    // `applied`.
    bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override {
        if (std::strcmp(key, "level") == 0 || std::strcmp(key, "note") == 0) {
            applied.push_back({key, -1, wordsFrom(words, first)});
            if (std::strcmp(key, "level") == 0)
                level = words.intValue[first];
            return true;
        }
        return LandType::parseGlobalKey(key, words, first);
    }
    // The call is recorded before it is accepted or refused, so a refused call is the last entry
    // of `applied`. "note" is taken without looking at `refused`.
    bool parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first, int32_t subType) override {
        applied.push_back({key, subType, wordsFrom(words, first)});
        if (std::strcmp(key, "note") == 0)
            return true;
        for (int32_t refusedSubType : refused)
            if (refusedSubType == subType)
                return false;
        // The stage reader decides about the remaining keys, so an unknown key such as "zap" is
        // refused here. `subType` indexes the stages unchecked and must be below the count given
        // to the constructor.
        return LandStage::parseKeyForStages(STAGES, stages[static_cast<size_t>(subType)].data(), key, words,
                                            first);
    }

    int32_t hp(int32_t subType, int32_t stage) const {
        return stages[static_cast<size_t>(subType)][static_cast<size_t>(stage)].hp;
    }
    // The sub-types that took the key, in call order.
    std::vector<int32_t> subTypesOf(const std::string& key) const {
        // Repeated sub-types are kept: one that takes a default, a class and a sub-type line
        // appears three times.
        std::vector<int32_t> subTypes;
        for (const Applied& a : applied)
            if (a.key == key)
                subTypes.push_back(a.subType);
        return subTypes;
    }

    int32_t count_;
    std::vector<std::array<LandStage, STAGES>> stages;
    std::vector<Applied> applied;
    std::vector<int32_t> refused;
};

class LandTypeTest : public LandFrameworkTest {
  protected:
    // The assertion leaves this helper alone when writing fails, and the test itself goes on.
    // After a successful write the files are mounted again, so the next reading meets the new
    // description.
    void writeDescription(const std::string& typeName, const std::vector<std::string>& lines) {
        ASSERT_TRUE(writer_.writeLines("land\\" + typeName, lines));
        remount();
    }
};

TEST_F(LandTypeTest, BaseOperationsAnswerTheHarmlessDefaults) {
    BareLandType type(3);
    // The braces zero the object, which lets the check at the end show that the base's
    // notifications wrote nothing to its data.
    LandObject object{};
    Shot shot;
    EXPECT_EQ(type.subTypeClass(2), 0);
    EXPECT_EQ(type.shotImpact(1, 1, object, shot), -1);
    EXPECT_EQ(type.reclaimPriority(1, 1, object), LAND_RECLAIM_NEVER);
    const Tokenizer words = statement("level 3");
    EXPECT_FALSE(type.parseGlobalKey("level", words, 1));
    EXPECT_FALSE(type.parseSubTypeKey("level", words, 1, 0));
    // Sub-type lines reach the base's parseSubTypeKey, which refuses them; without sub-types there is
    // nothing to refuse.
    EXPECT_FALSE(type.applyDefault("hp", words, 1));
    EXPECT_FALSE(type.applyToClass("hp", words, 1, 0));
    // The same key that was refused above succeeds here, since success means that no sub-type
    // refused and there is none to ask.
    BareLandType empty(0);
    EXPECT_TRUE(empty.applyDefault("hp", words, 1));
    EXPECT_TRUE(empty.applyToClass("hp", words, 1, 0));
    // Nothing happens to the object when its cell changes.
    type.cellDestroyed(1, 1, object, 2);
    type.visibilityChanged(1, 1, object, 0xFF);
    type.onRemove(1, 1, object);
    EXPECT_EQ(object.data, 0u);
    // A class no sub-type has gives its lines to nobody.
    EXPECT_TRUE(type.applyToClass("hp", words, 1, 1));
}

TEST_F(LandTypeTest, DefaultLineReachesEverySubTypeUntilOneRefuses) {
    StagedLandType type(6);
    type.refused = {3};
    // The values start at word 2, after "hp" and "default".
    EXPECT_FALSE(type.applyDefault("hp", statement("hp default 5"), 2));
    // Sub-type 3 is asked and refuses, and that ends the round: 4 and 5 are not asked at all.
    EXPECT_EQ(type.subTypesOf("hp"), (std::vector<int32_t>{0, 1, 2, 3}));
    // What was applied before the refusal is not taken back.
    EXPECT_EQ(type.hp(2, 0), 5);
    EXPECT_EQ(type.hp(4, 0), UNTOUCHED_HP);
}

TEST_F(LandTypeTest, TypeLineReachesTheSubTypesOfItsClassOnly) {
    StagedLandType type(8);
    // Word 3 is the first value after "hp type 1", and the last argument is the class.
    EXPECT_TRUE(type.applyToClass("hp", statement("hp type 1 9"), 3, 1));
    EXPECT_EQ(type.subTypesOf("hp"), (std::vector<int32_t>{1, 4, 7}));
    type.refused = {4};
    type.applied.clear();
    // Now 4 refuses, so 7, the last of the class, is not reached.
    EXPECT_FALSE(type.applyToClass("hp", statement("hp type 1 9"), 3, 1));
    EXPECT_EQ(type.subTypesOf("hp"), (std::vector<int32_t>{1, 4}));
}

TEST_F(LandTypeTest, SettingsApplyAtOnceAndSubTypeLinesWaitForTheGraphics) {
    // The line that opens with a dash is a remark and reaches no key. The sub-type lines stand in
    // the reverse of the order in which they must be applied, obj before type before default.
    writeDescription("staged", {"- sub-type lines first, then the settings", "hp obj 4 30", "hp type 1 20",
                                "hp default 10", "level 7", "note a b"});
    StagedLandType type(6);
    // Reading alone runs the settings. The three "hp" lines are kept back, because the class of a
    // sub-type may be known only once its graphics are loaded.
    ASSERT_TRUE(type.readDescription());
    EXPECT_EQ(type.level, 7);
    EXPECT_EQ(type.applied, (std::vector<Applied>{{"level", -1, "7"}, {"note", -1, "a b"}}));
    type.applied.clear();
    ASSERT_TRUE(type.applyDescription());
    // Every "default" line, then every "type" line, then every "obj" line, whatever the file's order.
    EXPECT_EQ(type.subTypesOf("hp"), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 1, 4, 4}));
    EXPECT_EQ(type.hp(0, 0), 10);
    EXPECT_EQ(type.hp(1, 0), 20);
    // Sub-type 4 takes 10, then 20, then 30. The most specific line comes last and so wins.
    EXPECT_EQ(type.hp(4, 0), 30);
    EXPECT_EQ(type.hp(5, 0), 10);
    EXPECT_EQ(type.applied[8], (Applied{"hp", 4, "30"}));
}

TEST_F(LandTypeTest, SubTypeLineOfASubTypeTheTypeDoesNotHaveIsSkipped) {
    // With 1020 sub-types the numbers run from 0 to 1019, so 5000, 1020 and -1 name nobody and the
    // last line alone is applied.
    writeDescription("staged", {"hp obj 5000 1", "hp obj 1020 2", "hp obj -1 3", "hp obj 1019 4"});
    StagedLandType type(1020);
    ASSERT_TRUE(type.readDescription());
    ASSERT_TRUE(type.applyDescription());
    EXPECT_EQ(type.applied, (std::vector<Applied>{{"hp", 1019, "4"}}));
    EXPECT_EQ(type.hp(1019, 0), 4);
    // Skipping such a line is silent, unlike a line that a key refuses.
    EXPECT_TRUE(logged(LAND_BASE_TAG).empty());
}

TEST_F(LandTypeTest, KeptLineGivesItsKeyTheWordsTheReaderReplaced) {
    ASSERT_TRUE(writer_.writeTexts({{"MANOR", "Old Manor"}}));
    // The replaced text contains a blank but remains one word. The obj line stands first and is
    // still called last, after waiting with its replaced words until the description is applied.
    writeDescription("staged", {"note obj 2 $MANOR x", "note $MANOR"});
    StagedLandType type(3);
    ASSERT_TRUE(type.readDescription());
    ASSERT_TRUE(type.applyDescription());
    EXPECT_EQ(type.applied, (std::vector<Applied>{{"note", -1, "Old Manor"}, {"note", 2, "Old Manor x"}}));
}

TEST_F(LandTypeTest, MissingDescriptionFailsAndAnEmptyOneDoesNot) {
    StagedLandType type(3);
    // No file has been written yet, so the reader has nothing to open.
    EXPECT_FALSE(type.readDescription());
    writeDescription("staged", {});
    EXPECT_TRUE(type.readDescription());
    EXPECT_TRUE(type.applyDescription());
    EXPECT_TRUE(type.applied.empty());
}

// A refused line: where it is refused, and what was applied before the reader stopped.
struct RefusedLineCase {
    const char* what;
    std::vector<std::string> lines;
    // A bad setting fails readDescription at once. A bad sub-type line passes it, since its key is
    // looked at no earlier than applyDescription.
    bool refusedWhileReading;
    const char* line; // as reported
    // For sub-type lines this includes the refused call itself, as StagedLandType records a call
    // before deciding on it.
    std::vector<Applied> applied;
};

void PrintTo(const RefusedLineCase& c, std::ostream* out) {
    *out << c.what;
}

// The parameter supplies the lines, while the fixture supplies the file writer and the log.
class RefusedLine : public LandTypeTest, public ::testing::WithParamInterface<RefusedLineCase> {};

TEST_P(RefusedLine, IsReportedWithTheTypeNameAndStopsTheReader) {
    const RefusedLineCase& c = GetParam();
    writeDescription("staged", c.lines);
    // Two sub-types give classes 0 and 1 with one member each. Sub-type 1 refuses "hp", so a
    // default line gets as far as 0, and a line for class 1 or for obj 1 fails on its first call.
    StagedLandType type(2);
    type.refused = {1};
    const bool read = type.readDescription();
    EXPECT_EQ(read, !c.refusedWhileReading);
    // When reading has failed there is nothing further to provoke; otherwise the refusal must come
    // from applying the kept lines.
    if (read) {
        EXPECT_FALSE(type.applyDescription());
    }
    // There is one report, so the lines after the refused one are not looked at, whether they are
    // good or bad.
    EXPECT_EQ(logged(LAND_BASE_TAG),
              (std::vector<std::string>{std::string("invalid staged desc line\n") + c.line}));
    EXPECT_EQ(type.applied, c.applied);
    // The kept lines are gone: applying again finds nothing to apply.
    type.applied.clear();
    EXPECT_TRUE(type.applyDescription());
    EXPECT_TRUE(type.applied.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLine,
    ::testing::Values(
        RefusedLineCase{"unknown setting", {"hp obj 0 5", "zap 1 2", "level 3"}, true, "zap 1 2", {}},
        RefusedLineCase{
            "setting line of a key the type lacks", {"level 4", "hp 5"}, true, "hp 5", {{"level", -1, "4"}}},
        RefusedLineCase{"refused default line",
                        {"hp obj 0 5", "hp default 1", "hp type 0 2"},
                        false,
                        "hp default 1",
                        {{"hp", 0, "1"}, {"hp", 1, "1"}}},
        RefusedLineCase{
            "refused type line", {"hp obj 0 5", "hp type 1 2"}, false, "hp type 1 2", {{"hp", 1, "2"}}},
        RefusedLineCase{"refused class line after a good one",
                        {"hp type 0 3", "zap type 0 4", "hp obj 0 5"},
                        false,
                        "zap type 0 4",
                        {{"hp", 0, "3"}, {"zap", 0, "4"}}},
        RefusedLineCase{
            "refused sub-type line", {"hp obj 1 5", "hp obj 0 6"}, false, "hp obj 1 5", {{"hp", 1, "5"}}}));

// Stage keys applied to four stages whose hit points start at UNTOUCHED_HP.
struct StageKeyCase {
    const char* line;
    // The hit points expected in stage order; a stage the line does not reach is expected to keep
    // the marker value.
    std::array<int32_t, STAGES> hp;
    std::array<int32_t, STAGES> explosionType;
};

void PrintTo(const StageKeyCase& c, std::ostream* out) {
    *out << c.line;
}

// Runs on the land fixture rather than a plain test, because "explosiontype" looks its names up in
// data that the fixture sets up.
class StageKey : public LandTypeTest, public ::testing::WithParamInterface<StageKeyCase> {};

TEST_P(StageKey, FillsConsecutiveStagesFromWhereThePreviousStopped) {
    // The hit points get a marker, while the explosion types are left as LandStage makes them,
    // which is the unset value the cases expect.
    std::array<LandStage, STAGES> stages{};
    for (LandStage& stage : stages)
        stage.hp = UNTOUCHED_HP;
    const Tokenizer words = statement(GetParam().line);
    // The lower-case copy of the first word is passed as the key, and the values begin at word 1.
    // A fifth value for four stages is no error: the line is still accepted.
    ASSERT_TRUE(LandStage::parseKeyForStages(STAGES, stages.data(), words.lowerText[0], words, 1));
    for (int32_t i = 0; i < STAGES; ++i) {
        EXPECT_EQ(stages[i].hp, GetParam().hp[i]) << i;
        EXPECT_EQ(stages[i].explosionType, GetParam().explosionType[i]) << i;
    }
}

// Unset differs from LAND_EXPLOSION_NONE, which a stage gets when the line says "none" outright.
constexpr int32_t UNSET = LAND_EXPLOSION_UNSET;
constexpr int32_t U = UNTOUCHED_HP;
INSTANTIATE_TEST_SUITE_P(
    Cases, StageKey,
    ::testing::Values(StageKeyCase{"hp 1 2 3 4", {1, 2, 3, 4}, {UNSET, UNSET, UNSET, UNSET}},
                      // Too few values: the later stages keep what they had.
                      StageKeyCase{"hp 1 2", {1, 2, U, U}, {UNSET, UNSET, UNSET, UNSET}},
                      StageKeyCase{"hp 1 2 3 4 5", {1, 2, 3, 4}, {UNSET, UNSET, UNSET, UNSET}},
                      StageKeyCase{"explosiontype planks none ship ground",
                                   {U, U, U, U},
                                   {BOOM_PLANKS, LAND_EXPLOSION_NONE, BOOM_SHIP, GROUND_KIND_EARTH}},
                      StageKeyCase{"explosiontype ship", {U, U, U, U}, {BOOM_SHIP, UNSET, UNSET, UNSET}}));

TEST_F(LandTypeTest, EffectKeysFillEachStageUpToItsSemicolon) {
    std::array<LandStage, STAGES> stages{};
    // An effect is an explosion, a method, a chance and two distances, and a stage ends either at
    // a semicolon or when these five words are used up. The first stage is full after "10", so the
    // next "boom" opens the second without a semicolon between them.
    const Tokenizer words =
        statement("onhit_addexplosion boom one 1.0 3 10 boom cell 0.5 ; boom ; none one 0.25 7");
    ASSERT_TRUE(LandStage::parseKeyForStages(STAGES, stages.data(), words.lowerText[0], words, 1));
    Desc* boom = nullptr;
    ASSERT_TRUE(explosionsKind().find("boom", &boom, DescNone::REFUSED));
    const LandEffect& first = stages[0].onHit;
    EXPECT_EQ(first.explosion, boom);
    EXPECT_EQ(first.method, LAND_EFFECT_ONE);
    EXPECT_EQ(first.chance, 255);
    EXPECT_EQ(first.minDistance, 3);
    // The two distances are stored as the smaller one and the width of the range: 3 and 10 give 3
    // and 7.
    EXPECT_EQ(first.distanceRange, 7);
    const LandEffect& second = stages[1].onHit;
    EXPECT_EQ(second.explosion, boom);
    EXPECT_EQ(second.method, LAND_EFFECT_CELL);
    EXPECT_EQ(second.chance, 128);
    EXPECT_EQ(second.minDistance, 0);
    EXPECT_EQ(stages[2].onHit.explosion, boom);
    // The third stage names an explosion and nothing more, so its method remains 0.
    EXPECT_EQ(stages[2].onHit.method, 0);
    // "none" clears the explosion, but the words behind it are still read, which is why the chance
    // below is 64.
    EXPECT_EQ(stages[3].onHit.explosion, nullptr);
    EXPECT_EQ(stages[3].onHit.chance, 64);
    // The keys for hits and for damage fill separate effects, so the damage side has to be
    // untouched after a line for hits.
    for (const LandStage& stage : stages)
        EXPECT_EQ(stage.onDamage.explosion, nullptr);

    const Tokenizer damage = statement("ondmg_addexplosion boom cell 0.5 1 2");
    // A count of 1 stops after the first stage, and the hit effect read earlier must survive the
    // damage line.
    ASSERT_TRUE(LandStage::parseKeyForStages(1, stages.data(), damage.lowerText[0], damage, 1));
    EXPECT_EQ(stages[0].onDamage.explosion, boom);
    EXPECT_EQ(stages[0].onDamage.method, LAND_EFFECT_CELL);
    EXPECT_EQ(stages[0].onHit.method, LAND_EFFECT_ONE);
}

TEST_F(LandTypeTest, SoundKeysTakeAReferenceForEachStage) {
    std::array<LandStage, 2> stages{};
    // The semicolon parts the references as it does the effects, and "none" leaves a stage without
    // a sound scheme.
    const Tokenizer words = statement("ondmg_sound none ; none");
    EXPECT_TRUE(LandStage::parseKeyForStages(2, stages.data(), words.lowerText[0], words, 1));
    EXPECT_EQ(stages[1].onDamage.sound.scheme, nullptr);
    // A sound key needs a reference for its first stage, so a line with the key alone is refused.
    const Tokenizer nameless = statement("onhit_sound");
    EXPECT_FALSE(LandStage::parseKeyForStages(2, stages.data(), nameless.lowerText[0], nameless, 1));
}

// The chance word of an effect as the byte a drawn byte is compared with.
struct ChanceCase {
    const char* word;
    // The expected values fit the chance times 256, rounded and held to 0 to 255: 0.5 gives 128,
    // 0.25 gives 64, 0.998 gives 255.49 and so 255, and 1.0 would give 256 and is capped.
    uint8_t chance;
};

class EffectChance : public LandTypeTest, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(EffectChance, BecomesAByteRoundedToNearestAndCappedAt255) {
    LandStage stage;
    const Tokenizer words = statement(std::string("onhit_addexplosion boom one ") + GetParam().word);
    // The result is the index of the first word not used: the key, the explosion, the method and
    // the chance are words 0 to 3, which makes it 4.
    ASSERT_EQ(stage.parseKey(words.lowerText[0], words, 1), 4);
    EXPECT_EQ(stage.onHit.chance, GetParam().chance) << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectChance,
                         ::testing::Values(ChanceCase{"1.0", 255}, ChanceCase{"0.5", 128}, ChanceCase{"0", 0},
                                           ChanceCase{"0.25", 64}, ChanceCase{"0.998", 255},
                                           ChanceCase{"2", 255}, ChanceCase{"1e30", 255},
                                           // A negative chance is no chance at all.
                                           ChanceCase{"-1", 0}));

// Lines the stage keys refuse, with the error they report under a tag (empty: none of their own).
struct BadStageCase {
    const char* line;
    const char* tag;
    const char* error;
};

void PrintTo(const BadStageCase& c, std::ostream* out) {
    *out << c.line;
}

class BadStageLine : public LandTypeTest, public ::testing::WithParamInterface<BadStageCase> {};

// A line fails as a whole even when an early stage was good: in "explosiontype planks nosuch" the
// first name is known and the second spoils it.
TEST_P(BadStageLine, IsRefused) {
    std::array<LandStage, STAGES> stages{};
    const Tokenizer words = statement(GetParam().line);
    EXPECT_FALSE(LandStage::parseKeyForStages(STAGES, stages.data(), words.lowerText[0], words, 1));
    // An empty tag marks a line that is refused without a message of its own, so the log is not
    // looked at. For an unknown method the message repeats the word as written, with its capital
    // letter.
    if (GetParam().tag[0] != '\0') {
        EXPECT_EQ(logged(GetParam().tag), (std::vector<std::string>{GetParam().error}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadStageLine,
    ::testing::Values(
        BadStageCase{"zap 1 2", "", ""}, BadStageCase{"hp_extra 1", "", ""},
        BadStageCase{"onhit_zap boom", "", ""}, BadStageCase{"onhit_", "", ""},
        BadStageCase{"explosiontype nosuch", "", ""}, BadStageCase{"explosiontype planks nosuch", "", ""},
        BadStageCase{"onhit_addexplosion boom sideways", LAND_DESCDATA_TAG, "unknown addmethod sideways"},
        BadStageCase{"ondmg_addexplosion boom one 1 2 3 boom Cell2", LAND_DESCDATA_TAG,
                     "unknown addmethod Cell2"},
        BadStageCase{"onhit_addexplosion nosuch one", "", ""}, BadStageCase{"onhit_addexplosion", "", ""}));

class SpawnEffectTest : public LandTypeTest {
  protected:
    // An ASSERT cannot be used in a constructor, because it returns from the function, so the
    // lookup is checked with EXPECT.
    SpawnEffectTest() { EXPECT_TRUE(explosionsKind().find("boom", &effect_.explosion, DescNone::REFUSED)); }

    static uint32_t stepped(uint32_t state) { return nextRandom(state); }

    // Zeroed before the constructor's body fills in the explosion, so a test that leaves the
    // distances alone gets effects thrown at the given point itself.
    LandEffect effect_{};
};

TEST_F(SpawnEffectTest, WithoutAnExplosionNothingIsDrawn) {
    LandEffect none{};
    // A chance of 255 would let the effect through, so the missing explosion is the only thing
    // left to stop it.
    none.chance = 255;
    LandStage::spawnEffect(none, 640, 640, 1);
    // The unchanged seed shows that the explosion is checked before the chance is drawn. A draw
    // here would shift the random numbers that follow.
    EXPECT_EQ(syncRandom, START_SEED);
    EXPECT_TRUE(thrownShots().empty());
}

TEST_F(SpawnEffectTest, ChanceOf255AlwaysExplodesAtTheDrawnAngleAndDistance) {
    effect_.chance = 255;
    effect_.minDistance = 10;
    effect_.distanceRange = 20;
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        // Emptying the pools for each seed means that the list of thrown shots holds this round's
        // shot and no earlier one.
        freeShotPools();
        ASSERT_TRUE(initShotPools());
        // The draws as the effect takes them: the chance byte, the angle, the distance.
        uint32_t state = seed * 0x9E3779B9u;
        syncRandom = state;
        // This draw is for the chance byte. Its value is dropped, as no byte exceeds 255, but the
        // step is needed to keep the next two draws in line.
        nextRandom(state);
        const double r1 = (nextRandom(state) >> 16) & 0x7FFF;
        const int32_t r2 = static_cast<int32_t>((nextRandom(state) >> 16) & 0x7FFF);
        // The 15-bit draw is spread over a full turn: 16384 gives half a turn and 32767 just under
        // a whole one. The constant is a float widened to double, so it keeps the float's
        // rounding.
        const double angle = r1 * static_cast<double>(3.1415925f) / 16384.0;
        // The product shifted by 15 runs from 0 to 19, so the distance lies between 10 and 29. A
        // draw of 16384 gives 10 + 10 = 20.
        const int32_t distance = 10 + ((r2 * 20) >> 15);
        LandStage::spawnEffect(effect_, 640, 600, 2);
        const std::vector<const Shot*> shots = thrownShots();
        ASSERT_EQ(shots.size(), 1u) << seed;
        EXPECT_EQ(shots[0]->damage, BOOM_SHOT_DAMAGE);
        EXPECT_EQ(shots[0]->owner, 2);
        // The sine goes with x and the cosine with y, so an angle of 0 points along y. One pixel
        // of tolerance covers the rounding of the start position.
        EXPECT_NEAR(shots[0]->startX, 640 + distance * std::sin(angle), 1.0) << seed;
        EXPECT_NEAR(shots[0]->startY, 600 + distance * std::cos(angle), 1.0) << seed;
    }
}

TEST_F(SpawnEffectTest, DrawnByteAboveTheChanceThrowsNothingAndTakesOneDraw) {
    effect_.chance = 0;
    int32_t fired = 0;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        freeShotPools();
        ASSERT_TRUE(initShotPools());
        uint32_t state = seed * 0x9E3779B9u;
        syncRandom = state;
        // The byte passes when it is not above the chance, so even a chance of 0 lets a drawn 0
        // through, about once in 256 draws.
        const bool drawsZero = ((nextRandom(state) >> 16) & 0xFF) == 0;
        LandStage::spawnEffect(effect_, 640, 640, 1);
        EXPECT_EQ(thrownShots().size(), drawsZero ? 1u : 0u) << seed;
        // An effect that is thrown goes on to draw its angle and distance, so the state after a
        // single step can be compared only when nothing was thrown.
        if (!drawsZero) {
            EXPECT_EQ(syncRandom, state) << seed;
        }
        fired += drawsZero ? 1 : 0;
    }
    // Makes sure that the seeds included at least one drawn 0; without one the throwing branch
    // would have gone untested.
    EXPECT_GT(fired, 0);
}

// The table of the twelve types and the descriptions the tools write for them.
class LandTypeTableTest : public LandTypeTest {
  protected:
    // The types in the table are shared by the whole program, and reading the descriptions changes
    // their levels. They are saved here and put back by the destructor, so that later tests find
    // them as they were.
    LandTypeTableTest() {
        for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index)
            savedLevels_[index] = landType(index).level;
    }
    ~LandTypeTableTest() override {
        for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index)
            landType(index).level = savedLevels_[index];
    }

    std::array<int32_t, LAND_TYPE_COUNT> savedLevels_{};
};

TEST_F(LandTypeTableTest, EveryIndexHasTheTypeOfItsName) {
    for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index) {
        // The index and name stored in a type have to match its place in the table, since callers
        // reach a type by index and its description by name.
        EXPECT_EQ(landType(index).index, index);
        EXPECT_STREQ(landType(index).name, LAND_TYPE_NAMES[index]);
    }
    // The accessors stand in the order of the type indices. Comparing addresses shows that the
    // table and the accessors give the same objects and not merely equal ones.
    const std::array<LandType*, LAND_TYPE_COUNT> types = {
        &landUnit(),  &landFre(), &landTrop(), &landTree(), &landStand(), &landVor(),
        &landCliff(), &landDom(), &landMost(), &landLay(),  &landZabor(), &landPonton()};
    for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index)
        EXPECT_EQ(&landType(index), types[static_cast<size_t>(index)]) << LAND_TYPE_NAMES[index];
}

TEST_F(LandTypeTableTest, WrittenDescriptionsLoadForEveryTypeAndCarryTheAddedLines) {
    LandDescriptionLines added;
    // One line is a setting and the other a sub-type line, so both the reading and the applying
    // are exercised for the trees.
    added[LAND_TREE] = {"stolbnum 3", "hp default 40 20"};
    added[LAND_PONTON] = {"radius 12", "onhit_addexplosion boom one"};
    ASSERT_TRUE(writeLandDescriptions(writer_, added));
    remount();
    for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index) {
        LandType& type = landType(index);
        EXPECT_TRUE(type.readDescription()) << type.name;
        EXPECT_TRUE(type.applyDescription()) << type.name;
        // Every type reads its sprite list but the cliffs, whose two lists the description names
        // "level1" and "level2".
        if (index != LAND_CLIFF) {
            EXPECT_GT(type.level, 0) << type.name;
        }
    }
    EXPECT_TRUE(logged(LAND_BASE_TAG).empty());

    // The earlier lines stay in place and the bad one is added behind them. It has no "default",
    // "type" or "obj" after its key, so it counts as a setting and fails while the description is
    // being read.
    added[LAND_TREE].push_back("zap 1");
    ASSERT_TRUE(writeLandDescriptions(writer_, added));
    remount();
    EXPECT_FALSE(landType(LAND_TREE).readDescription());
    EXPECT_EQ(logged(LAND_BASE_TAG), (std::vector<std::string>{"invalid tree desc line\nzap 1"}));
}

} // namespace
