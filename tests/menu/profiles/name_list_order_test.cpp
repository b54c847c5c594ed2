// The order of a name list: a name put in front, the current player moved there once, the entries
// sorted, and the list a list box shows.
#include "menu/profiles/name_list.h"
#include "menu/widgets/menu_string_list.h"
#include "tests/menu/profiles/profiles_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {
using NameListOrderTest = ProfilesTest;

std::vector<std::string> entriesOf(const NameList& list) {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < list.count(); ++i)
        entries.emplace_back(list.nameAt(i));
    return entries;
}

// A player list holding the names, first to last.
void loadPlayers(NameList& list, const std::vector<std::string>& names) {
    list.clear();
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        list.insertFront(name->c_str());
}

TEST_F(NameListOrderTest, InsertFrontKeepsDuplicatesAndMakeCurrentKeepsOneInFront) {
    NameList list;
    loadPlayers(list, {"Anna", "Boris", "Clara"});
    list.insertFront("Boris");
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"Boris", "Anna", "Boris", "Clara"}));

    loadPlayers(list, {"Anna", "Boris", "Clara"});
    ASSERT_TRUE(list.makeCurrent("Clara"));
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"Clara", "Anna", "Boris"}));
    EXPECT_EQ(setting("SavePath"), root() + "Clara\\");
    EXPECT_TRUE(std::filesystem::is_directory(path("players/Clara")));

    // A new name comes in front too, cut to an entry, and its folder has the entry's name.
    const std::string longName(40, 'd');
    ASSERT_TRUE(list.makeCurrent(longName.c_str()));
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{std::string(31, 'd'), "Clara", "Anna", "Boris"}));
    EXPECT_TRUE(std::filesystem::is_directory(path("players/" + std::string(31, 'd'))));
    EXPECT_EQ(setting("SavePath"), root() + std::string(31, 'd') + "\\");
}

TEST_F(NameListOrderTest, SortIsByteOrderAndFillListShowsTheEntriesInOrder) {
    NameList list;
    loadPlayers(list, {"boris", "Anna", "\xC3\x84rger", "Anna", "Zed"});
    list.sort();
    const std::vector<std::string> sorted = {"Anna", "Anna", "Zed", "boris", "\xC3\x84rger"};
    EXPECT_EQ(entriesOf(list), sorted);

    MenuStringList shown;
    shown.add("stale");
    list.fillList(shown);
    ASSERT_EQ(shown.count(), static_cast<int32_t>(sorted.size()));
    for (int32_t i = 0; i < shown.count(); ++i)
        EXPECT_EQ(shown.at(i), sorted[static_cast<size_t>(i)]) << i;
}

} // namespace
