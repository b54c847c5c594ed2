/*
 * Runs Win32DirSearch over a real folder of four files and one empty subfolder and checks that it
 * answers as a Windows directory search would. namesOf() drains a search built from a mask into a
 * list, which the parameterised cases compare in order. The other tests step the search by hand to
 * check attributes, sizes, write times and the states around start(), next() and close().
 */
#include "engine/file/file_local.h"
#include "engine/file/file_stream.h"
#include "tests/engine/file/file_fixture.h"

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace {

class DirSearchTest : public FileTest {
  protected:
    void SetUp() override {
        writeFile("Alpha.TXT", "12345");
        writeFile("beta.txt", "1");
        writeFile("gamma.dat", "12");
        writeFile("noext", "123");
        makeFolder("Sub");
    }
    // Every name a search of the mask reports, in order.
    std::vector<std::string> namesOf(const std::string& pattern) {
        Win32DirSearch search((root_ + "\\" + pattern).c_str());
        std::vector<std::string> names;
        while (search.next())
            names.emplace_back(search.name());
        return names;
    }
};

struct MaskCase {
    const char* pattern;
    std::vector<std::string> names;
};

class DirSearchMaskTest : public DirSearchTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(DirSearchMaskTest, MaskMatchesNamesInAnyLetterCase) {
    EXPECT_EQ(namesOf(GetParam().pattern), GetParam().names);
}

// Names are expected in byte order, so capitals come first and "Sub" precedes "beta.txt". As on
// Windows, "*.*" and "noext.*" also match a name without a dot, and "*.*" reports the "." and ".."
// entries too.
INSTANTIATE_TEST_SUITE_P(
    Masks, DirSearchMaskTest,
    ::testing::Values(MaskCase{"*.txt", {"Alpha.TXT", "beta.txt"}}, MaskCase{"ALPHA.txt", {"Alpha.TXT"}},
                      MaskCase{"?eta.*", {"beta.txt"}},
                      MaskCase{"*a*", {"Alpha.TXT", "beta.txt", "gamma.dat"}},
                      MaskCase{"*.*", {".", "..", "Alpha.TXT", "Sub", "beta.txt", "gamma.dat", "noext"}},
                      MaskCase{"noext.*", {"noext"}}, MaskCase{"*.bin", {}}));

TEST_F(DirSearchTest, ReportsAttributesSizesAndWriteTimes) {
    // A file without its owner write bit must come back as read-only.
    std::filesystem::permissions(path("beta.txt"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // 2000-01-01 00:00:00 UTC, half a second in.
    timespec times[2] = {{946684800, 500000000}, {946684800, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("Alpha.TXT").c_str(), times, 0), 0);
    Win32DirSearch search((root_ + "\\*").c_str());
    std::map<std::string, std::pair<uint32_t, uint32_t>> found;
    uint64_t alphaTime = 0;
    while (search.next()) {
        found[search.name()] = {search.attributes(), search.size()};
        if (std::string(search.name()) == "Alpha.TXT")
            alphaTime = search.lastWriteTime();
    }
    EXPECT_EQ(found["Alpha.TXT"], std::make_pair(FILE_ATTRIBUTE_NORMAL, 5u));
    EXPECT_EQ(found["beta.txt"], std::make_pair(FILE_ATTRIBUTE_READONLY, 1u));
    EXPECT_EQ(found["Sub"].first & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    // Windows file times count 100 ns steps from 1601, which is 11644473600 s before the Unix
    // epoch: 12591158400 s make 125911584000000000 steps, and the half second adds 5000000.
    EXPECT_EQ(alphaTime, (946684800ull + 11644473600ull) * 10000000ull + 5000000ull);
}

// After start() the search already stands on the first match, so a plain next() loop would skip
// it; after the mask constructor, next() must run once before name() gives that match.
TEST_F(DirSearchTest, PlainStartLeavesTheFirstMatchBehindTheMaskConstructorDoesNot) {
    Win32DirSearch started;
    ASSERT_TRUE(started.start((root_ + "\\*.txt").c_str()));
    EXPECT_STREQ(started.name(), "Alpha.TXT");
    ASSERT_TRUE(started.next());
    EXPECT_STREQ(started.name(), "beta.txt");
    EXPECT_FALSE(started.next());

    Win32DirSearch constructed((root_ + "\\*.txt").c_str());
    ASSERT_TRUE(constructed.next());
    EXPECT_STREQ(constructed.name(), "Alpha.TXT");
}

TEST_F(DirSearchTest, MissingFolderFindsNothingAndClosedSearchHasNoNext) {
    Win32DirSearch search;
    EXPECT_FALSE(search.next());
    EXPECT_FALSE(search.start((root_ + "\\missing\\*").c_str()));
    EXPECT_FALSE(search.next());
    EXPECT_TRUE(search.start((root_ + "\\SUB\\*").c_str())); // "." and ".."
    // The search still has ".." to report at this point, so the false that follows comes from
    // close().
    search.close();
    EXPECT_FALSE(search.next());
}

} // namespace
