// The name lists as the settings keep them: loaded with their defaults and cut entries, saved back
// with stale entries cleared, and a damaged count bounded.
#include "menu/profiles/name_list.h"
#include "tests/menu/profiles/profiles_fixture.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace {
using NameListSettingsTest = ProfilesTest;

// The entries are read through count and nameAt, the list's own interface, so a comparison covers
// the number of entries as well as their order.
std::vector<std::string> entriesOf(const NameList& list) {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < list.count(); ++i)
        entries.emplace_back(list.nameAt(i));
    return entries;
}

// The name as a list entry would hold it. The array starts zeroed and its last byte is kept from
// gethostname, so the text ends even when a long name is cut; substr then applies the 31-byte
// limit of an entry.
std::string computerName() {
    char name[256] = {};
    EXPECT_EQ(gethostname(name, sizeof name - 1), 0);
    return std::string(name).substr(0, 31);
}

TEST_F(NameListSettingsTest, NothingStoredGivesTheComputerNameForPlayersAndNothingElse) {
    struct Case {
        const char* prefix;
        std::vector<std::string> entries;
    } cases[] = {
        {NAME_LIST_PLAYERS, {computerName()}},
        {NAME_LIST_PHONES, {}},
        {NAME_LIST_HOSTS, {}},
    };
    for (const Case& c : cases) {
        NameList list;
        list.load(c.prefix);
        EXPECT_TRUE(list.loaded()) << c.prefix;
        EXPECT_EQ(entriesOf(list), c.entries) << c.prefix;
    }
}

TEST_F(NameListSettingsTest, StoredEntriesAreReadInOrderAndCutToAnEntry) {
    // 40 bytes; then 30 bytes and a two-byte character, which does not fit whole and is left out.
    writeSettings("HostNamesUpb=4\nHostName0=alpha\n"
                  "HostName1=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"
                  "HostName3=yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\xC3\xA9\n");
    NameList list;
    list.load(NAME_LIST_HOSTS);
    // The count is 4 but HostName2 is not stored: the gap reads as an empty entry and HostName3
    // keeps index 3. Of its 32 bytes, a cut at 31 would split the last character, so 30 remain.
    EXPECT_EQ(entriesOf(list),
              (std::vector<std::string>{"alpha", std::string(31, 'x'), "", std::string(30, 'y')}));
    // Index 4 equals the count and is the first one past the end; like a negative index it gives
    // an empty text, not a null pointer.
    EXPECT_STREQ(list.nameAt(4), "");
    EXPECT_STREQ(list.nameAt(-1), "");
}

TEST_F(NameListSettingsTest, DamagedCountsAreBoundedAndLogged) {
    struct Case {
        const char* count;
        int32_t entries;
    } cases[] = {{"-3", 1}, {"2000000000", 1000}};
    for (const Case& c : cases) {
        // Each case expects exactly one line, so the line of the case before must go first.
        log_.clear();
        writeSettings(std::string("PlayersUpb=") + c.count + "\nPlayer0=Anna\n");
        NameList list;
        list.load(NAME_LIST_PLAYERS);
        EXPECT_EQ(list.count(), c.entries) << c.count;
        EXPECT_EQ(logLinesWith("profiles: the list \"Player\" counts").size(), 1u) << c.count;
    }
}

TEST_F(NameListSettingsTest, SavingAShorterListClearsTheStaleEntriesAndUnloads) {
    writeSettings("PhonesUpb=5\nPhone0=a\nPhone1=b\nPhone2=c\nPhone3=d\nPhone4=e\n");
    NameList list;
    list.load(NAME_LIST_PHONES);
    // From a, b, c, d, e the calls take out e, then a, then c, which leaves b and d. The second
    // removal of c finds no entry and reports false.
    ASSERT_TRUE(list.remove(4, false));
    ASSERT_TRUE(list.remove(0, false));
    ASSERT_TRUE(list.removeByName("c", false));
    EXPECT_FALSE(list.removeByName("c", false));
    list.save();
    EXPECT_EQ(setting("PhonesUpb"), "2");
    // All five former keys are checked: the two entries moved down to 0 and 1, and Phone2 to
    // Phone4 are blanked, so a later larger count cannot bring old names back.
    const std::vector<std::string> expected = {"b", "d", "", "", ""};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(setting("Phone" + std::to_string(i)), expected[i]) << i;
    EXPECT_FALSE(list.loaded());
    EXPECT_EQ(list.count(), 0);

    // Unloaded, a save writes nothing; a new load reads the shorter list.
    writeSettings("PhonesUpb=7\n");
    // The 7 is a marker that a save of the unloaded list would overwrite with its own count.
    list.save();
    EXPECT_EQ(setting("PhonesUpb"), "7");
    writeSettings("PhonesUpb=2\nPhone0=b\nPhone1=d\n");
    list.load(NAME_LIST_PHONES);
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"b", "d"}));
}

TEST_F(NameListSettingsTest, SavedPlayerListReadsBackTheSame) {
    NameList list;
    list.load(NAME_LIST_PLAYERS);
    list.insertFront("Boris");
    list.insertFront("Anna");
    const std::vector<std::string> saved = entriesOf(list);
    list.save();
    // The save unloaded the list, so this load has to take the entries from the settings.
    list.load(NAME_LIST_PLAYERS);
    EXPECT_EQ(entriesOf(list), saved);
    // Two names put in front of the computer name, which the first load gave because no players
    // were stored.
    EXPECT_EQ(list.count(), 3);
}

TEST_F(NameListSettingsTest, ModuleListStartsEmptyAndUnloaded) {
    EXPECT_FALSE(menuNameList.loaded());
    EXPECT_EQ(menuNameList.count(), 0);
    menuNameList.save();
    EXPECT_EQ(setting("PlayersUpb"), "<none>");
}

} // namespace
