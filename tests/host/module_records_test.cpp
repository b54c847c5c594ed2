/*
 * Checks the set of linked records the host hands to a module. prepareModuleRecords fills a
 * ModuleRecords from the folder, command line, window, log and screen it is given, and the tests
 * follow the resulting pointers back to their targets. Many of these point into the ModuleRecords
 * itself, so it has to stay where it is once prepared. A refusal shows as a false result with a
 * text in the error string.
 */
#include "host/module_records.h"

#include "draw/screen_desc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(ModuleRecords, ContextPointsAtTheHostsRecords) {
    auto records = std::make_unique<ModuleRecords>();
    // Starts from a different state, so that HOST_RUNNING below proves the call writes the field.
    records->context.state = HOST_QUIT;
    Win32Window window;
    DebugLog log{};
    auto screen = std::make_unique<ScreenDesc>();
    std::string error;
    ASSERT_TRUE(
        prepareModuleRecords(*records, {"/games/one", "zqhost --game", &window, &log, screen.get()}, error))
        << error;
    const HostContext& context = records->context;
    EXPECT_EQ(context.state, HOST_RUNNING);
    EXPECT_EQ(context.logPrefix, nullptr);
    EXPECT_STREQ(context.iniPath, "/games/one/zqhost.ini");
    EXPECT_EQ(context.window, &records->window);
    EXPECT_EQ(context.shared, &records->shared);
    EXPECT_EQ(context.log, &log);

    EXPECT_EQ(records->window.hwnd, &window);
    EXPECT_EQ(records->window.instance, &records->instance);
    EXPECT_EQ(records->instance.keyboard, &records->keyboard);
    EXPECT_STREQ(records->window.commandLine, "zqhost --game");
    EXPECT_EQ(records->window.active, 1u);

    const SharedRecord& shared = records->shared;
    EXPECT_EQ(shared.screen, screen.get());
    // The sound record must exist even though it holds no DirectSound object. ASSERT stops the
    // test before the next line would follow a null pointer.
    ASSERT_NE(shared.sound, nullptr);
    EXPECT_EQ(shared.sound->directSound, nullptr);
    EXPECT_EQ(shared.resources, records->strings.handle());
    EXPECT_EQ(shared.dplay, nullptr);
    EXPECT_EQ(shared.outcome, OUTCOME_NONE);
    EXPECT_EQ(shared.nextMission, NEXT_MISSION_NONE);
}

TEST(ModuleRecords, SessionDefaultsToANewSinglePlayGameAtNormalDifficulty) {
    SessionSetup setup = singlePlaySetup();
    EXPECT_EQ(setup.network, 0);
    EXPECT_EQ(setup.difficulty, 1u);
    EXPECT_EQ(setup.loadSave, 0u);
    EXPECT_EQ(setup.replayMode, 0u);
    EXPECT_EQ(setup.reserved, 0u);
    for (uint32_t option : setup.flagsOptions)
        EXPECT_EQ(option, 0u);
}

TEST(ModuleRecords, IniFileLiesInTheGameFolder) {
    EXPECT_EQ(iniPathIn("/g"), "/g/zqhost.ini");
    // The root already ends in a slash, so no second one may be added.
    EXPECT_EQ(iniPathIn("/"), "/zqhost.ini");
}

TEST(ModuleRecords, StringTableIsReachableThroughTheSharedRecord) {
    auto records = std::make_unique<ModuleRecords>();
    // The strings are parsed before the records are prepared and must survive that. The literal's
    // four backslashes are two in the table's text, and the parser turns those into one.
    ASSERT_TRUE(records->strings.parse("52 = Software\\\\ZQ\\\\Game\n"));
    std::string error;
    ASSERT_TRUE(prepareModuleRecords(*records, {"/g", "", nullptr, nullptr, nullptr}, error));
    char text[64];
    EXPECT_GT(LoadStringA(records->shared.resources, 52, text, sizeof text), 0);
    EXPECT_STREQ(text, "Software\\ZQ\\Game");
}

TEST(ModuleRecords, GameFolderTooLongForTheIniFieldIsRefused) {
    auto records = std::make_unique<ModuleRecords>();
    std::string error;
    // The longest folder that fits: the field's size less one for the terminator and 11 for
    // "/zqhost.ini".
    std::string longest(sizeof(records->context.iniPath) - 1 - std::strlen("/zqhost.ini"), 'a');
    EXPECT_TRUE(prepareModuleRecords(*records, {longest, "", nullptr, nullptr, nullptr}, error)) << error;
    EXPECT_EQ(std::strlen(records->context.iniPath), sizeof(records->context.iniPath) - 1);
    // One character more is refused with an error, not cut to a wrong path.
    EXPECT_FALSE(prepareModuleRecords(*records, {longest + "a", "", nullptr, nullptr, nullptr}, error));
    EXPECT_FALSE(error.empty());
}

TEST(ModuleRecords, KeyboardStartsUpAndCanBeLeftOutForATest) {
    auto records = std::make_unique<ModuleRecords>();
    for (uint8_t key : records->keyboard.keys)
        EXPECT_EQ(key, 0);
    std::string error;
    RecordLinks links{"/g", "", nullptr, nullptr, nullptr};
    // The flag is on unless cleared, as the first test shows by finding the keyboard linked.
    links.keyboard = false;
    ASSERT_TRUE(prepareModuleRecords(*records, links, error)) << error;
    EXPECT_EQ(records->instance.keyboard, nullptr);
}
