// The platform's file layer under Windows-style names: backslashes, any letter case, components
// resolved against the disk one at a time, missing ones created with the case given.
#include "engine/file/file_stream.h"
#include "platform/win32/files.h"
#include "tests/engine/file/file_fixture.h"

#include <filesystem>

namespace {

class WindowsNamesTest : public FileTest {
  protected:
    // The test folder followed by a Windows-style relative name.
    std::string windowsName(const std::string& relative) const { return root_ + "\\" + relative; }
};

// The fixture writes Units/Tank/Tank.INF, and each lookup must return that spelling from the disk,
// not the one asked for.
TEST_F(WindowsNamesTest, NamesResolveInAnyLetterCaseOneComponentAtATime) {
    writeFile("Units/Tank/Tank.INF", "tank");
    EXPECT_EQ(resolveWindowsPath(windowsName("UNITS\\tank\\TANK.inf").c_str()), path("Units/Tank/Tank.INF"));
    // Forward slashes and backslashes may be mixed within one name.
    EXPECT_EQ(resolveWindowsPath(windowsName("units/TANK\\tank.inf").c_str()), path("Units/Tank/Tank.INF"));
    FileStream stream;
    ASSERT_TRUE(stream.open(windowsName("UNITS\\Tank\\TANK.INF").c_str(), OPEN_READ));
    char text[5] = {};
    EXPECT_EQ(stream.read(text, 4), 4);
    EXPECT_STREQ(text, "tank");
}

TEST_F(WindowsNamesTest, ExactNameWinsAndCaseTwinsResolveTheSameWayEveryTime) {
    writeFile("readme", "lower");
    // Both files can exist only on a disk that tells letter case apart. 'R' (0x52) sorts before
    // 'r' (0x72), so the mixed-case name below gets README.
    writeFile("README", "upper");
    EXPECT_EQ(resolveWindowsPath(windowsName("readme").c_str()), path("readme"));
    EXPECT_EQ(resolveWindowsPath(windowsName("README").c_str()), path("README"));
    // Neither matches exactly: the first in byte order.
    EXPECT_EQ(resolveWindowsPath(windowsName("ReadMe").c_str()), path("README"));
}

TEST_F(WindowsNamesTest, MissingComponentsAreCreatedWithTheCaseGiven) {
    makeFolder("Units");
    FileStream stream;
    // UNITS matches the existing Units, while NewKind and Kind.DAT match nothing and are created
    // as spelled.
    ASSERT_TRUE(stream.open(windowsName("UNITS\\NewKind\\Kind.DAT").c_str(), OPEN_CREATE | OPEN_MAKE_FOLDER));
    stream.close();
    EXPECT_TRUE(exists("Units/NewKind/Kind.DAT"));
    // A folder named UNITS would mean the first component was created instead of matched.
    EXPECT_FALSE(exists("UNITS"));

    EXPECT_TRUE(CreateDirectoryA(windowsName("units\\Made").c_str(), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(path("Units/Made")));
    // MADE finds the folder Made created just above.
    EXPECT_FALSE(CreateDirectoryA(windowsName("UNITS\\MADE").c_str(), nullptr)); // exists already
    EXPECT_FALSE(CreateDirectoryA(windowsName("A\\B").c_str(), nullptr));        // parent missing
}

TEST_F(WindowsNamesTest, DeleteFindsTheFileInAnyCaseAndLeavesFolders) {
    writeFile("Save/Game1.SAV", "x");
    // The name resolves to the folder Save, which DeleteFileA must refuse. The file inside is
    // still there for the next call.
    EXPECT_FALSE(DeleteFileA(windowsName("save").c_str()));
    EXPECT_TRUE(DeleteFileA(windowsName("SAVE\\game1.sav").c_str()));
    EXPECT_FALSE(exists("Save/Game1.SAV"));
    // The file is gone, so the same name now leads nowhere and the call fails.
    EXPECT_FALSE(DeleteFileA(windowsName("SAVE\\game1.sav").c_str()));
}

TEST_F(WindowsNamesTest, IdentityIsTheSameWhateverNameReachesTheFile) {
    writeFile("Data/a.txt", "a");
    writeFile("Data/b.txt", "b");
    // The link gives a.txt a second path, so equal identities must come from the file itself and
    // not from its resolved name.
    std::filesystem::create_directory_symlink(path("Data"), path("Link"));
    FileIdentity viaFolder{}, viaLink{}, other{}, missing{};
    ASSERT_TRUE(GetFileIdentityA(windowsName("DATA\\A.TXT").c_str(), &viaFolder));
    ASSERT_TRUE(GetFileIdentityA(windowsName("link\\a.txt").c_str(), &viaLink));
    ASSERT_TRUE(GetFileIdentityA(windowsName("data\\b.txt").c_str(), &other));
    EXPECT_EQ(viaFolder, viaLink);
    EXPECT_FALSE(viaFolder == other);
    EXPECT_FALSE(GetFileIdentityA(windowsName("data\\c.txt").c_str(), &missing));
}

TEST_F(WindowsNamesTest, FileHandlesRefuseWhatIsNotAFile) {
    // A mutex is a valid handle of the wrong kind, while INVALID_HANDLE_VALUE is no handle at all.
    // Both must fail with the function's own error value.
    HANDLE mutex = CreateMutexA(nullptr, 0, nullptr);
    char byte = 0;
    // Starting at 7 shows that the failed read itself sets the count to 0.
    DWORD done = 7;
    EXPECT_FALSE(ReadFile(mutex, &byte, 1, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(SetFilePointer(mutex, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    CloseHandle(mutex);
}

} // namespace
