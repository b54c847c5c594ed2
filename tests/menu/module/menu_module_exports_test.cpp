// The zqmenu.so deliverable as the host loads it: what it exports, and that every loading starts from
// fresh globals because closing it really unloads it.
#include "engine/frame/host_records.h"
#include "host/debug_log.h"
#include "host/draw_backend.h"
#include "host/host_window.h"
#include "host/module_records.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {
// A file that cannot be opened reads as an empty string, so the counts taken from the text are
// then zero and the test fails there.
std::string readText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts occurrences that do not overlap, as each search goes on behind the last match: "aa" is
// found twice in "aaaa". The part must not be empty, because the search moves on by its length.
size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Runs nm over the dynamic symbol table and collects the defined functions from lines of the form
// address, type, name. Types T, W and i are global, weak and indirect functions; data symbols are
// left out. The names _init and _fini are skipped because the toolchain adds them to a shared
// object by itself.
std::set<std::string> exportedFunctions(const std::string& path) {
    const std::string command = std::string(ZQ_NM) + " -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::set<std::string> functions;
    // Without a pipe the set stays empty, which fails the comparison in the test.
    if (pipe == nullptr)
        return functions;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        if ((fields >> address >> type >> name) && (type == "T" || type == "W" || type == "i") &&
            name != "_init" && name != "_fini")
            functions.insert(name);
    }
    pclose(pipe);
    return functions;
}

TEST(MenuModule, ExportsOnlyTheModuleEntriesAndItsVersion) {
    EXPECT_EQ(exportedFunctions(ZQMENU_PATH),
              (std::set<std::string>{"VModule_Init", "VModule_Play", "VModule_Handle", "VModule_Done",
                                     "GetVurtVersion"}));
    // RTLD_NOW resolves every function reference at loading, so a missing one fails here and not
    // at a later call. RTLD_LOCAL keeps the module's symbols from serving libraries loaded
    // afterwards.
    void* module = dlopen(ZQMENU_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto version = reinterpret_cast<int32_t (*)()>(dlsym(module, "GetVurtVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 535);
    dlclose(module);
}

// The host side is set up once and outlives all three loadings, while the module is opened and
// closed in each. Globals that survived a closing would carry over into the next turn.
TEST(MenuModule, EachLoadingStartsFreshAndClosingUnloadsIt) {
    TempFolder game;
    HostLog log;
    ASSERT_TRUE(log.openFile(game.file("zqhost.log")));
    log.setMirrorToStderr(false);
    DrawBackEnd backEnd;
    std::string error;
    // The steps build on each other: the window's handle is needed to open DirectDraw, and the
    // record links take both the window and the back end's screen.
    ASSERT_TRUE(backEnd.load(std::filesystem::path(ZQMENU_PATH).parent_path().string(), 800, error)) << error;
    HostWindow window;
    window.create(DisplayMode::HEADLESS, 800, 600, log);
    ASSERT_TRUE(backEnd.openDirectDraw(window.hwnd(), false, error)) << error;
    auto records = std::make_unique<ModuleRecords>();
    ASSERT_TRUE(records->strings.loadFile(ZQHOST_STRINGS));
    RecordLinks links{game.path(), "", window.hwnd(), log.record(), backEnd.screen(), true};
    ASSERT_TRUE(prepareModuleRecords(*records, links, error)) << error;
    // The log is handed the address of the prefix field, not its present value, so it must be
    // detached before the records are destroyed.
    log.setPrefixSource(&records->context.logPrefix);

    for (int loading = 0; loading < 3; ++loading) {
        void* module = dlopen(ZQMENU_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto init = reinterpret_cast<VModuleInitFn>(dlsym(module, "VModule_Init"));
        auto play = reinterpret_cast<VModulePlayFn>(dlsym(module, "VModule_Play"));
        auto done = reinterpret_cast<VModuleDoneFn>(dlsym(module, "VModule_Done"));
        ASSERT_TRUE(init && play && done);
        // The context is shared by all the loadings, so the state is set again before each init.
        records->context.state = HOST_RUNNING;
        // The init, play and done chains hold the menu's callbacks: each one is seen at work.
        ASSERT_EQ(init(&records->context), 1u);
        EXPECT_EQ(records->window.hwnd->width, 800);
        play();
        done();
        // The log still reads this field, and a prefix that points into the module would dangle
        // once the module is unmapped.
        records->context.logPrefix = nullptr;
        dlclose(module);
        // RTLD_NOLOAD loads nothing and gives a handle only if the library is still resident, so
        // null proves the unloading.
        EXPECT_EQ(dlopen(ZQMENU_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
    }
    // Detached while the records still exist: they were created after the log and are destroyed
    // before it.
    log.setPrefixSource(nullptr);
    const std::string text = readText(game.file("zqhost.log"));
    EXPECT_EQ(
        countOf(text,
                "KibMenu: MENU: menu phase: start mode 0, replay flag 0, player \"<<>>\", sound groups 0"),
        3u)
        << text;
    // One start line and one end line for each of the three loadings, so a play that was skipped
    // or cut short changes a count.
    EXPECT_EQ(countOf(text, "KibMenu: MENU: menu phase over with state 0"), 3u) << text;
    backEnd.closeDirectDraw();
    backEnd.unload();
}
} // namespace
