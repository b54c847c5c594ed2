// The game module exports its four entry points and nothing else.
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

TEST(ModuleExports, GameModuleExportsExactlyItsFourEntryPoints) {
    TempFolder scratch;
    ProgramRun result = runProgram({NM_PATH, {"-D", "--defined-only", ZQGAME_PATH}, "", {}}, scratch.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Lines are "address type name".
    std::set<std::string> names;
    std::istringstream lines(result.out);
    std::string address, type, name;
    while (lines >> address >> type >> name) {
        EXPECT_TRUE(type == "T") << name << " is exported as " << type;
        names.insert(name);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"VModule_Init", "VModule_Play", "VModule_Handle", "VModule_Done"}));
}
