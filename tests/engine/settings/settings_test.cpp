/*
 * Checks that settings are written and read back through either of two stores, a registry kept as
 * files under XDG_CONFIG_HOME or an ini file, with useIniFile choosing between them. The fixture
 * points both at a fresh folder and fills hostContext with the ini path and a string table, which
 * supplies the section and key names. This has to be in place before a setting is touched. The
 * environment variable and the two globals outlive a test, so TearDown puts them back.
 */
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"
#include "platform/win32/registry.h"
#include "platform/win32/string_table.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

const char MODULE_LOG_PREFIX[] = "TestModule: ";

namespace {
namespace fs = std::filesystem;

// A host with its ini file and registry store in a fresh folder.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_ / "config");
        // Copied into a string because the pointer from getenv may become invalid once setenv
        // changes the variable. An unset variable is kept as empty text.
        savedConfig_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        // These names have to agree with the [Game] and [Paths] sections and the registry path
        // that the tests spell out themselves.
        strings_.parse("45 = Game\n155 = Paths\n52 = Software\\ZQTest\\Game\n159 = MapPath%i\n");
        shared_.resources = strings_.handle();
        context_.shared = &shared_;
        std::string ini = (folder_ / "zqhost.ini").string();
        std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", ini.c_str());
        // The global points into this fixture, so TearDown must reset it before the object goes
        // away.
        hostContext = &context_;
        useIniFile = 0;
    }
    void TearDown() override {
        hostContext = nullptr;
        useIniFile = 0;
        if (savedConfig_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    }
    void writeIni(const std::string& text) { std::ofstream(folder_ / "zqhost.ini") << text; }
    // Each part of the registry key becomes a folder, with the values in one file inside the last.
    fs::path registryFile() const {
        return folder_ / "config" / "Software" / "ZQTest" / "Game" / "values.ini";
    }
    // Goes around the settings code, so a test can plant a registry value whatever useIniFile
    // says. The stored length includes the terminating zero, as REG_SZ data expects.
    void storeInRegistry(const char* name, const char* value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\ZQTest\\Game", &key), ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
        RegCloseKey(key);
    }

    // Must be declared before folder_, which is initialised from it.
    TempFolder temp_;
    fs::path folder_ = temp_.path();
    std::string savedConfig_;
    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
};

TEST_F(SettingsTest, RegistryIntegersAndTheirDefaults) {
    EXPECT_EQ(readSettingInt(Str::format("tick"), 40), 40); // no key at all
    struct Case {
        const char* stored;
        int32_t expected;
    } cases[] = {{"!", 40}, {"12", 12}, {"abc", 0}, {"-5x", -5}, {"99999999999", INT32_MAX}};
    // A stored "!" gives the default, as a missing value does, whereas "abc" has no leading digits
    // and gives 0. Trailing text is ignored and a number that is too large stops at INT32_MAX.
    for (const Case& c : cases) {
        storeInRegistry("tick", c.stored);
        EXPECT_EQ(readSettingInt(Str::format("tick"), 40), c.expected) << c.stored;
    }
    EXPECT_EQ(readSettingInt(Str::format("other"), 7), 7);
}

TEST_F(SettingsTest, WrittenTextsReadBackInBothStores) {
    for (uint32_t mode : {0u, 1u}) {
        useIniFile = mode;
        writeSetting(Str::format("player"), Str::format("Konstantin Rokossovsky"));
        writeSetting(Str::format("level"), Str::format("%i", 3));
        EXPECT_STREQ(readSettingStr(Str::format("player"), Str::format("none")).c_str(),
                     "Konstantin Rokossovsky");
        EXPECT_EQ(readSettingInt(Str::format("level"), 0), 3);
        EXPECT_STREQ(readSettingStr(Str::format("absent"), Str::format("dflt")).c_str(), "dflt");
    }
}

TEST_F(SettingsTest, FirstRegistryWriteMakesTheKey) {
    ASSERT_FALSE(fs::exists(registryFile()));
    writeSetting(Str::format("volume"), Str::format("80"));
    EXPECT_TRUE(fs::exists(registryFile()));
    EXPECT_EQ(readSettingInt(Str::format("volume"), 0), 80);
}

TEST_F(SettingsTest, IniModeNeverTouchesTheRegistry) {
    storeInRegistry("tick", "12");
    writeIni("[debug]\nuseinifile=1\n[Game]\ntick = 25\n[Paths]\ndata = a;b\n");
    // This call also switches the store: SetUp selected the registry, where tick is 12, yet the
    // next read gives 25 from the ini file.
    EXPECT_EQ(readUseIniFile(), 1u);
    EXPECT_EQ(readSettingInt(Str::format("tick"), 40), 25);
    EXPECT_STREQ(readPathSetting(Str::format("data"), Str::format("%s", "")).c_str(), "a;b");
    // With the registry folder gone, a write that touched the registry would create it again.
    fs::remove_all(folder_ / "config");
    writeSetting(Str::format("fresh"), Str::format("1"));
    EXPECT_FALSE(fs::exists(folder_ / "config"));
    EXPECT_EQ(readSettingInt(Str::format("fresh"), 0), 1);
}

// The section and key match in either letter case, as the lower-case spelling in the other tests
// shows. A registry value of the same name is ignored.
TEST_F(SettingsTest, DebugSwitchComesFromTheIniFileWhateverTheStore) {
    storeInRegistry("useinifile", "1");
    EXPECT_EQ(readUseIniFile(), 0u); // no ini file: the registry plays no part
    writeIni("[Debug]\nUseIniFile=1\n");
    EXPECT_EQ(readUseIniFile(), 1u);
}

// The three mark bytes stand right before the first section header, which would not be recognised
// if they were taken as part of the line.
TEST_F(SettingsTest, ByteOrderMarkInTheIniFileKeepsTheDebugSwitch) {
    storeInRegistry("tick", "12");
    writeIni("\xEF\xBB\xBF[debug]\nuseinifile=1\n[Game]\ntick=25\n");
    EXPECT_EQ(readUseIniFile(), 1u);
    EXPECT_EQ(readSettingInt(Str::format("tick"), 40), 25);
}

TEST_F(SettingsTest, RegistryTextsKeepTheirBlanksQuotesAndLineBreaks) {
    // The registry values live in a text file, so these characters could be lost or misread there.
    // The last text has a backslash followed by n, which must not come back as a line break.
    const char* const texts[] = {"  Konstantin  ", "\"quoted\"", "two\nlines", "C:\\games\\new"};
    for (const char* text : texts) {
        writeSetting(Str::format("player"), Str::format("%s", text));
        EXPECT_STREQ(readSettingStr(Str::format("player"), Str::format("none")).c_str(), text);
    }
}

TEST_F(SettingsTest, FormatNamesTakeTheirNumber) {
    EXPECT_STREQ(Str::fromResource(159, 3 + 1).c_str(), "MapPath4");
    EXPECT_STREQ(Str::fromResource(999).c_str(), ""); // an id the table lacks
}

// Key parts turn into folders, so a ".." would lead out of the store. Both creating and opening
// refuse it, wherever in the name it stands.
TEST(RegistryStore, KeyNamesStayInsideTheStore) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\..\\..\\escape", &key), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "..\\x", 0, KEY_READ, &key), ERROR_INVALID_PARAMETER);
}

} // namespace
