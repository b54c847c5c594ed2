// Searches over the mounted data: the names with their source's prefix against a mask.
#include "engine/file/file.h"
#include "menu/extras/index_search.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/pack/fzfs_pack_writer.h"

#include <set>
#include <string>

namespace {

class IndexSearchTest : public FileTest {
  protected:
    // start() already stands on the first match, so the name is read before next() is called. The
    // set drops the order of the matches and would also hide a name that was found twice.
    std::set<std::string> found(IndexSearch& search, const char* mask) {
        std::set<std::string> names;
        for (bool more = search.start(mask); more; more = search.next())
            names.insert(search.name());
        return names;
    }
};

TEST_F(IndexSearchTest, FindsTheMountedNamesThatMatchTheMask) {
    writeFile("data/ksm/one.ksm", "1");
    writeFile("data/ksm/two.ksm", "2");
    writeFile("data/ksm/notes.txt", "3");
    writeFile("data/three.ksm", "4");
    ASSERT_NE(mountDirectory(path("data/").c_str(), ""), 0u);
    FzfsPackWriter pack;
    pack.addStored("four.ksm", bytesOf("5"));
    pack.addStored("five.ksx", bytesOf("6"));
    writeFile("addon.pak", pack.bytes());
    // The pack's names get the prefix "set001\", so the same mask can pick them out or take them
    // in together with the directory's files.
    ASSERT_NE(mountPack(path("addon.pak").c_str(), "set001\\"), 0u);

    IndexSearch search;
    // The mask is held against the full name with its folders, but name() gives only the last
    // part.
    EXPECT_EQ(found(search, "ksm\\*.ksm"), (std::set<std::string>{"one.ksm", "two.ksm"}));
    // A star also runs across backslashes, so "*.ksm" reaches files in subfolders and behind the
    // pack's prefix.
    EXPECT_EQ(found(search, "*.ksm"), (std::set<std::string>{"one.ksm", "two.ksm", "three.ksm", "four.ksm"}));
    EXPECT_EQ(found(search, "set001\\*"), (std::set<std::string>{"four.ksm", "five.ksx"}));
    EXPECT_EQ(found(search, "t??ee.ksm"), (std::set<std::string>{"three.ksm"}));
    EXPECT_EQ(found(search, "*.lng"), std::set<std::string>{});
    EXPECT_EQ(search.attributes(), 0u);
    EXPECT_EQ(search.size(), 0u);
}

TEST_F(IndexSearchTest, EndsAtTheLastMatchAndStartsAfreshAfterClose) {
    writeFile("data/only.ksx", "x");
    ASSERT_NE(mountDirectory(path("data/").c_str(), ""), 0u);
    IndexSearch search;
    ASSERT_TRUE(search.start("*.ksx"));
    EXPECT_STREQ(search.name(), "only.ksx");
    EXPECT_FALSE(search.next());
    // Asking again after the end stays false; it neither starts over nor repeats the last match.
    EXPECT_FALSE(search.next());
    search.close();
    EXPECT_FALSE(search.next());
    EXPECT_TRUE(search.start("only.ksx"));
    // Names are compared with their case, unlike the keys of the command line.
    EXPECT_FALSE(search.start("ONLY.ksx"));
    // The search reads what is mounted at the time of start(), so the same object finds nothing
    // now.
    unmountAll();
    EXPECT_FALSE(search.start("*"));
}

} // namespace
