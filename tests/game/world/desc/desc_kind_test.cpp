/*
 * Exercises a kind of descriptions through its whole life: reading the list file, creating one
 * description per line, finding by name, linking and freeing. A test writes list and description
 * files with writer_, calls remount() so that the loader sees them, then calls loadList() and
 * looks at the linked list behind head and at the logged messages. New descriptions go to the
 * front, so head is the last one listed; lookup, link order and the state left by a failed load
 * depend on that. Linking needs a loaded list, since it resolves names among the descriptions.
 */
#include "engine/heap/tagged_heap.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <string>

namespace {

class DescKindTest : public DescTest {
  protected:
    void SetUp() override { loadMisc(); }
};

// Walks next from head to the null end, so a kind without descriptions gives 0. After a failed
// load it tells how many descriptions had been created by then.
int listLength(const DescKind& kind) {
    int n = 0;
    for (Desc* d = kind.head; d != nullptr; d = d->next)
        ++n;
    return n;
}

TEST_F(DescKindTest, AnEmptyListLoadsLinksAndLoadsGraphics) {
    writer_.writeList("units", {});
    // Replaces the list just written with one that holds a comment and a blank line, so the loader
    // has a file to open but no entry to create.
    writer_.writeLines("units\\units", {"- nothing yet", ""});
    remount();
    EXPECT_TRUE(unitsKind().loadList());
    EXPECT_EQ(unitsKind().head, nullptr);
    EXPECT_TRUE(unitsKind().linkAll());
    EXPECT_TRUE(unitsKind().loadGraphicsAll());
}

TEST_F(DescKindTest, AMissingListFileFailsWithTheFileMessage) {
    remount();
    EXPECT_FALSE(shotsKind().loadList());
    EXPECT_TRUE(reported("KZFILE", "File not found shots\\shots\n"));
}

TEST_F(DescKindTest, TheLaterOfTwoSameNamedDescriptionsIsFound) {
    // Type words and names mix upper and lower case on purpose: "Panzer" and "PANZER" must both
    // end up as "panzer" and share one description file.
    writer_.writeList("units", {{"TANK", "Panzer"}, {"guner", "rifle"}, {"tank", "PANZER"}});
    writer_.writeDesc("units", "panzer", {"health 100"});
    writer_.writeDesc("units", "rifle", {"health 5"});
    remount();
    ASSERT_TRUE(unitsKind().loadList());
    EXPECT_EQ(listLength(unitsKind()), 3);
    Desc* found = nullptr;
    ASSERT_EQ(unitsKind().find("panzer", &found, DescNone::REFUSED), 1);
    EXPECT_EQ(found, unitsKind().head); // listed last, so first in the list
    EXPECT_STREQ(found->name, "panzer");
    EXPECT_EQ(found->kind, &unitsKind());
    EXPECT_EQ(std::string(KZ_mem_tag(found), 12), "utank panzer");
    // The second entry follows head because entries are prepended. Its type word "guner" shows up
    // in the heap tag as "sold"; the first 10 characters are compared, which cuts "rifle" to
    // "rifl".
    EXPECT_EQ(std::string(KZ_mem_tag(unitsKind().head->next), 10), "usold rifl");
}

TEST_F(DescKindTest, NoneWithAllowNoneAndQuietLookupsShowNothing) {
    writer_.writeList("explosions", {{"standart", "boom"}});
    writer_.writeDesc("explosions", "boom", {"* notes for the artists"});
    remount();
    ASSERT_TRUE(explosionsKind().loadList());
    // Starts from a non-null pointer, so the null seen after the lookup proves that find() itself
    // cleared it.
    Desc* found = explosionsKind().head;
    EXPECT_EQ(explosionsKind().find("none", &found, DescNone::ALLOWED), 1);
    EXPECT_EQ(found, nullptr);
    found = explosionsKind().head;
    EXPECT_EQ(explosionsKind().find("fizzle", &found, DescNone::REFUSED, DescMiss::QUIET), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(errors("KZ_DESC").empty());

    // Without allow-none, "none" is a name like any other.
    EXPECT_EQ(explosionsKind().find("none", &found, DescNone::REFUSED), 0);
    EXPECT_TRUE(reported("KZ_DESC", "Unknown explosions desc none"));
    EXPECT_EQ(explosionsKind().find("boom", &found, DescNone::REFUSED), 1);
    EXPECT_EQ(found, explosionsKind().head);
}

TEST_F(DescKindTest, ABadLineStopsLoadingAndQuotesTheRawLine) {
    writer_.writeTexts({{"Word", "health"}});
    writer_.writeList("units", {{"tank", "t1"}, {"tank", "t2"}});
    // "$Word" has the text "health", so a message built from the replaced words would read "bogus
    // health 3". The "health 20" after the bad line shows that reading stops there.
    writer_.writeDesc("units", "t1", {"* skipped", "health 10", "bogus $Word 3", "health 20"});
    writer_.writeDesc("units", "t2", {"health 30"});
    remount();
    EXPECT_FALSE(unitsKind().loadList());
    EXPECT_TRUE(reported("KZ_DESC", "Error in units \"t1\" desc line: bogus $Word 3\n"));
    // The failed description stays in the list, filled up to the bad line; t2 was never created.
    ASSERT_EQ(listLength(unitsKind()), 1);
    EXPECT_EQ(static_cast<UnitDesc*>(unitsKind().head)->health, 10);
}

TEST_F(DescKindTest, UnknownTypeWordsAreReportedWithTheKindsTexts) {
    struct Case {
        DescKind& kind;
        const char* tag;
        const char* text;
    };
    const Case cases[] = {
        {unitsKind(), "KZ_UNITS_DESC", "Invalid UnitType wagon.\n"},
        {aviaKind(), "AVIA_DESC", "Invalid AviaType wagon.\n"},
        {animatKind(), "DESC_SPECS", "Invalid AnimatType wagon.\n"},
        {explosionsKind(), "DESC_SPECS", "Invalid ExplosionType wagon.\n"},
        {shotsKind(), "DESC_SPECS", "Invalid ShotType wagon.\n"},
    };
    for (const Case& c : cases) {
        // The description file "w" is never written. The type word is checked first, so the
        // message is about the type and no description is added.
        writer_.writeList(c.kind.name, {{"wagon", "w"}});
        remount();
        EXPECT_FALSE(c.kind.loadList()) << c.kind.name;
        EXPECT_TRUE(reported(c.tag, c.text)) << c.kind.name;
        EXPECT_EQ(c.kind.head, nullptr);
    }
}

TEST_F(DescKindTest, NamesLongerThanTheNameFieldAreRefusedWithTheLineError) {
    // The first name has 15 characters and is kept whole, the second has 16 and is refused. The
    // entry before the refused one stays in the list.
    writer_.writeList("shots", {{"invis", "exactly15chars_"}, {"rocket", "sixteen_chars_xx"}});
    writer_.writeDesc("shots", "exactly15chars_", {});
    remount();
    EXPECT_FALSE(shotsKind().loadList());
    EXPECT_TRUE(
        reported("KZ_DESC", "Error in shots \"sixteen_chars_xx\" desc line: rocket sixteen_chars_xx\n"));
    ASSERT_EQ(listLength(shotsKind()), 1);
    EXPECT_STREQ(shotsKind().head->name, "exactly15chars_");
}

TEST_F(DescKindTest, AListLineWithoutANameFailsSinceItsFileCannotOpen) {
    writer_.writeList("animat", {{"animat", ""}});
    remount();
    EXPECT_FALSE(animatKind().loadList());
    EXPECT_TRUE(errors("KZ_DESC").empty()); // an unopenable description file shows nothing itself
}

TEST_F(DescKindTest, FreeAllEmptiesTheListAndLinkFailuresStopLinking) {
    writer_.writeList("units", {{"tank", "a"}, {"tank", "b"}});
    // "ghost" exists nowhere, while "a" is a listed unit. Linking from head therefore succeeds for
    // b and then stops at a with the message.
    writer_.writeDesc("units", "a", {"crew_unit ghost"});
    writer_.writeDesc("units", "b", {"crew_unit a"});
    remount();
    ASSERT_TRUE(unitsKind().loadList());
    EXPECT_FALSE(unitsKind().linkAll());
    EXPECT_TRUE(reported("KZ_DESC", "Unknown units desc ghost"));
    // b is linked first (listed later), a then fails.
    auto* b = static_cast<UnitDesc*>(unitsKind().head);
    EXPECT_EQ(b->crewUnit, unitsKind().head->next);
    unitsKind().freeAll();
    EXPECT_EQ(unitsKind().head, nullptr);
}

} // namespace
