/*
 * Tests the name index through real sources: folders and packs are written into a test folder,
 * mounted under a prefix, then looked up by name or read through a ResourceStream. A key is the
 * prefix joined to the file's name, in lower case, and the first source mounted with a key keeps
 * it. Sources take slots and names take places in a table of fixed size, so the tests also cover
 * what happens when either runs out.
 */
#include "engine/file/file.h"
#include "engine/file/file_local.h"
#include "engine/file/resource_stream.h"
#include "tests/engine/file/pack_fixture.h"

#include <filesystem>
#include <map>
#include <zlib.h>

namespace {

class FileIndexTest : public PackTest {
  protected:
    // The whole content of a name read through the index; "<missing>" when it does not open.
    std::string contentOf(const char* name) {
        ResourceStream stream;
        if (!stream.open(name, OPEN_READ))
            return "<missing>";
        // When size answers 0 or less a 4096-byte buffer is used instead, and the count from read
        // sets the final length. A failed read ends as an empty string.
        std::string text(static_cast<size_t>(stream.size() > 0 ? stream.size() : 4096), '\0');
        int32_t got = stream.read(text.data(), static_cast<uint32_t>(text.size()));
        text.resize(static_cast<size_t>(got > 0 ? got : 0));
        return text;
    }
    std::string packHolding(const std::string& relative, const std::string& member, const std::string& text) {
        FzfsPackWriter writer;
        writer.addStored(member, bytesOf(text));
        return writePack(relative, writer);
    }
};

struct MountOrderCase {
    const char* name;
    bool directoryFirst;
    const char* expected;
};

class FirstSourceWinsTest : public FileIndexTest, public ::testing::WithParamInterface<MountOrderCase> {};

TEST_P(FirstSourceWinsTest, FirstMountedSourceHoldingANameIsTheOneRead) {
    // Folder and pack spell the name differently but lead to the same key, so only one entry is
    // made. The contents differ, so the text read tells which source won.
    writeFile("folder/Units/Tank/TANK.INF", "from the folder");
    std::string pack = packHolding("units.pak", "units\\tank\\tank.inf", "from the pack");
    std::string folder = path("folder/");
    if (GetParam().directoryFirst) {
        ASSERT_TRUE(mountDirectory(folder.c_str(), ""));
        ASSERT_TRUE(mountPack(pack.c_str(), ""));
    } else {
        ASSERT_TRUE(mountPack(pack.c_str(), ""));
        ASSERT_TRUE(mountDirectory(folder.c_str(), ""));
    }
    EXPECT_EQ(fileIndex.count(), 1);
    EXPECT_EQ(contentOf("units\\tank\\tank.inf"), GetParam().expected);
    EXPECT_EQ(contentOf("UNITS\\Tank\\TANK.INF"), GetParam().expected);
    EXPECT_EQ(fileIndex.find("UNITS\\Tank\\TANK.INF"), fileIndex.find("units\\tank\\tank.inf"));
}

INSTANTIATE_TEST_SUITE_P(Orders, FirstSourceWinsTest,
                         ::testing::Values(MountOrderCase{"DirectoryFirst", true, "from the folder"},
                                           MountOrderCase{"PackFirst", false, "from the pack"}),
                         [](const ::testing::TestParamInfo<MountOrderCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(FileIndexTest, NamesNotInTheIndexAreNotFound) {
    writeFile("data/a.txt", "a");
    ASSERT_TRUE(mountDirectory(path("data/").c_str(), ""));
    // Index 0 is a valid answer, so a hit is tested as at least 0 and a miss as exactly -1.
    EXPECT_GE(fileIndex.find("a.txt"), 0);
    EXPECT_EQ(fileIndex.find("b.txt"), -1);
    EXPECT_EQ(fileIndex.find(""), -1);
    EXPECT_EQ(fileIndex.find(nullptr), -1);
    EXPECT_EQ(fileIndex.find(std::string(2000, 'a').c_str()), -1);
    EXPECT_EQ(contentOf("b.txt"), "<missing>");
    EXPECT_TRUE(log_.linesStartingWith("file opened").empty()); // a failed open says nothing
}

TEST_F(FileIndexTest, NamesWithTheSameHomePositionAreAllFound) {
    // Two names whose keys hash to the same home position: the second is probed past the first.
    auto home = [](const std::string& key) {
        // The hash covers the terminating zero too, hence size() + 1, and the mask gives 4096 home
        // positions. Names such as f0 are already lower case, so name and key are the same bytes.
        return crc32(0, reinterpret_cast<const Bytef*>(key.c_str()), key.size() + 1) & 0xFFF;
    };
    std::map<uLong, std::string> seen;
    std::string first, second;
    // Among 4097 names two must share one of the 4096 positions, so the loop ends.
    for (int i = 0; second.empty(); ++i) {
        std::string name = "f" + std::to_string(i);
        auto [it, added] = seen.emplace(home(name), name);
        if (!added) {
            first = it->second;
            second = name;
        }
    }
    FzfsPackWriter writer;
    writer.addStored(first, bytesOf("first"));
    writer.addStored(second, bytesOf("second"));
    ASSERT_TRUE(mountPack(writePack("twins.pak", writer).c_str(), ""));
    EXPECT_EQ(contentOf(first.c_str()), "first");
    EXPECT_EQ(contentOf(second.c_str()), "second");
    // The first name was added first and holds the home position, so the second lies one place on.
    // The mask covers the wrap at the table's end: with home 4095 the index is 0, and (0 - 4095) &
    // 0xFFF is 1.
    EXPECT_EQ((static_cast<uLong>(fileIndex.find(second.c_str())) - home(second)) & 0xFFF, 1u);
}

TEST_F(FileIndexTest, PrefixesKeepSameNamedFilesApart) {
    writeFile("one/x.txt", "one");
    writeFile("two/x.txt", "two");
    ASSERT_TRUE(mountDirectory(path("one/").c_str(), "one\\"));
    ASSERT_TRUE(mountDirectory(path("two/").c_str(), "TWO\\")); // keys are lower-cased, so is the prefix
    EXPECT_EQ(contentOf("one\\x.txt"), "one");
    EXPECT_EQ(contentOf("Two\\X.TXT"), "two");
    EXPECT_EQ(fileIndex.find("x.txt"), -1);
    EXPECT_EQ(fileIndex.find("one\\"), -1); // the prefix alone names nothing
}

TEST_F(FileIndexTest, SearchPathMountsUnderItsPrefixAndStopsAtTheFirstMissingSource) {
    writeFile("dir/d.txt", "directory");
    std::string a = packHolding("a", "a.txt", "pack a");
    std::string b = packHolding("b", "b.txt", "pack b");
    // The prefix is joined as it stands, with no separator, so [p] turns d.txt into pd.txt, and it
    // carries over to pack a. The missing entry ends the walk, so pack b behind it is not mounted.
    std::string list = "[p]" + root_ + "\\dir\\;" + a + ";" + root_ + "\\missing;" + b;
    // The result is 1 although the walk stopped early, so it does not tell a caller that every
    // source was mounted.
    EXPECT_EQ(mountSearchPath(list.c_str()), 1u);
    EXPECT_EQ(contentOf("pd.txt"), "directory");
    EXPECT_EQ(contentOf("pa.txt"), "pack a");
    EXPECT_EQ(fileIndex.find("pb.txt"), -1);
    EXPECT_EQ(fileIndex.find("d.txt"), -1);
    EXPECT_EQ(fileIndex.count(), 2);
}

TEST_F(FileIndexTest, SearchPathSkipsCaretsAndBlanksAndKeepsThePrefixUntilTheNextOne) {
    writeFile("dir/d.txt", "directory");
    std::string a = packHolding("a", "a.txt", "pack a");
    std::string b = packHolding("b", "b.txt", "pack b");
    // No prefix is set yet when the folder is mounted, so its file stays d.txt. [q] then holds for
    // both packs, the second of which has no bracket of its own.
    std::string list = "^" + path("dir/") + "; \t[q]\t " + a + ";  ^" + b;
    EXPECT_EQ(mountSearchPath(list.c_str()), 1u);
    EXPECT_EQ(contentOf("d.txt"), "directory");
    EXPECT_EQ(contentOf("qa.txt"), "pack a");
    EXPECT_EQ(contentOf("qb.txt"), "pack b");
    // An empty list and a bracket that never closes also answer 1, and they add no names: the
    // count stays at three.
    EXPECT_EQ(mountSearchPath(""), 1u);
    EXPECT_EQ(mountSearchPath("[unclosed"), 1u);
    EXPECT_EQ(fileIndex.count(), 3);
}

TEST_F(FileIndexTest, FullIndexLogsEveryNameItDrops) {
    FzfsPackWriter writer;
    // Names pf0 to pf4095 fill the table and the last four find no place. The mount still
    // succeeds, so the log is where the loss shows, with the prefix included in each name.
    for (int i = 0; i < FILE_INDEX_SIZE + 4; ++i)
        writer.addStored("f" + std::to_string(i), Bytes{});
    ASSERT_TRUE(mountPack(writePack("many.pak", writer).c_str(), "p"));
    EXPECT_EQ(fileIndex.count(), FILE_INDEX_SIZE);
    std::vector<std::string> dropped = log_.linesStartingWith("file index full, dropped: ");
    ASSERT_EQ(dropped.size(), 4u);
    EXPECT_EQ(dropped[0], "file index full, dropped: pf4096\n");
    EXPECT_EQ(dropped[3], "file index full, dropped: pf4099\n");
}

TEST_F(FileIndexTest, SixteenSourcesAtMost) {
    makeFolder("empty");
    // A folder without files still uses up a slot: the limit is on sources, not on names.
    for (int i = 0; i < PACK_SLOT_COUNT; ++i)
        ASSERT_TRUE(mountDirectory(path("empty/").c_str(), ""));
    EXPECT_FALSE(mountDirectory(path("empty/").c_str(), ""));
    unmountAll();
    EXPECT_TRUE(mountDirectory(path("empty/").c_str(), ""));
}

TEST_F(FileIndexTest, MissingDirectoryMountsNothingAndSucceeds) {
    // Unlike a missing pack, which answers 0, a missing folder counts as a success without names.
    EXPECT_TRUE(mountDirectory(path("missing/").c_str(), ""));
    EXPECT_EQ(fileIndex.count(), 0);
}

TEST_F(FileIndexTest, DirectoryScanIndexesSubfoldersWithBackslashesInLowerCase) {
    writeFile("data/Misc/Sounds", "s");
    writeFile("data/Units/Tank/Tank.PCK", "p");
    writeFile("data/top.txt", "t");
    ASSERT_TRUE(mountDirectory(path("data/").c_str(), ""));
    EXPECT_EQ(fileIndex.count(), 3);
    for (const char* name : {"misc\\sounds", "units\\tank\\tank.pck", "top.txt"}) {
        int32_t index = fileIndex.find(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_STREQ(fileIndex.entry(index).name, name);
        EXPECT_EQ(fileIndex.entry(index).kind, FILE_KIND_DISK);
    }
}

TEST_F(FileIndexTest, SymbolicLinkLoopDoesNotWalkForever) {
    writeFile("data/a/file.txt", "f");
    std::filesystem::create_directory_symlink(path("data"), path("data/a/up"));
    std::filesystem::create_directory_symlink(path("data/a"), path("data/a/self"));
    ASSERT_TRUE(mountDirectory(path("data/").c_str(), ""));
    EXPECT_EQ(fileIndex.count(), 1);
    EXPECT_GE(fileIndex.find("a\\file.txt"), 0);
    EXPECT_EQ(log_.linesStartingWith("folder already indexed, skipped: ").size(), 2u);
}

TEST_F(FileIndexTest, NamesTooLongToLookUpAreLoggedAndLeftOut) {
    // The whole name has 200 + 1 + 100 = 301 characters, while each part stays below the 255 bytes
    // that common file systems allow. The file can therefore be created, and the joined length is
    // what keeps it out of the index.
    std::string longName = std::string(200, 'd') + "/" + std::string(100, 'f');
    writeFile("data/" + longName, "x");
    writeFile("data/short.txt", "x");
    ASSERT_TRUE(mountDirectory(path("data/").c_str(), ""));
    EXPECT_EQ(fileIndex.count(), 1);
    EXPECT_EQ(log_.linesStartingWith("name too long, not indexed: ").size(), 1u);
}

TEST_F(FileIndexTest, UnmountAllEmptiesTheIndexAndFreesTheSlots) {
    writeFile("data/a.txt", "a");
    ASSERT_TRUE(mountDirectory(path("data/").c_str(), ""));
    ASSERT_TRUE(mountPack(packHolding("p.pak", "b.txt", "b").c_str(), ""));
    unmountAll();
    EXPECT_EQ(fileIndex.count(), 0);
    EXPECT_EQ(fileIndex.find("a.txt"), -1);
    for (int i = 0; i < PACK_SLOT_COUNT; ++i)
        EXPECT_EQ(fileIndex.slot(static_cast<uint32_t>(i)).state, SLOT_FREE);
}

TEST_F(FileIndexTest, PackThatCannotBeOpenedIsNotMounted) {
    EXPECT_EQ(mountPack(path("missing.pak").c_str(), ""), 0u);
    EXPECT_EQ(mountPack(path("x.pak").c_str(), std::string(300, 'p').c_str()), 0u);
    // A failed mount must not hold on to a slot, or repeated failures would use them all up.
    EXPECT_EQ(fileIndex.slot(0).state, SLOT_FREE);
}

} // namespace
