// The three back-end deliverables: what they export, and what their entry gives back after dlopen.
#include "draw/screen_desc.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Build {
    const char* path;
    int32_t width;
    int32_t height;
    int32_t pitch;
};

const Build BUILDS[] = {
    {ZQ_DRAW640_PATH, 640, 480, 1280},
    {ZQ_DRAW800_PATH, 800, 600, 1600},
    {ZQ_DRAW1024_PATH, 1024, 768, 2048},
};

// Names of the functions a shared library exports, as nm lists its dynamic symbols.
std::set<std::string> exportedFunctions(const std::string& path) {
    const std::string command = std::string(ZQ_NM) + " -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    std::set<std::string> functions;
    if (pipe == nullptr)
        return functions;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (!(fields >> address >> type >> name))
            continue;
        // Text (T), weak (W) and indirect (i) symbols are code; the loader's own hooks are not ours.
        const bool code = type == "T" || type == "W" || type == "i";
        if (code && name != "_init" && name != "_fini")
            functions.insert(name);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return functions;
}

TEST(DrawModule, EachBuildExportsOnlyItsEntry) {
    for (const Build& build : BUILDS) {
        SCOPED_TRACE(build.path);
        EXPECT_EQ(exportedFunctions(build.path), std::set<std::string>{"KZDraw_Init"});
    }
}

TEST(DrawModule, EntryOfEachLoadedBuildGivesItsOwnRecordWithTheBuildsScreen) {
    void* handles[3] = {};
    ScreenDesc* records[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Build& build = BUILDS[i];
        SCOPED_TRACE(build.path);
        handles[i] = dlopen(build.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handles[i], nullptr) << dlerror();
        auto init = reinterpret_cast<KZDrawInitFn>(dlsym(handles[i], "KZDraw_Init"));
        ASSERT_NE(init, nullptr) << dlerror();
        records[i] = init();
        ASSERT_NE(records[i], nullptr);
        EXPECT_EQ(records[i]->width, build.width);
        EXPECT_EQ(records[i]->height, build.height);
        EXPECT_EQ(records[i]->pitch, build.pitch);
        EXPECT_EQ(records[i]->clipRight, build.width - 1);
        EXPECT_EQ(records[i]->wrapRow, build.height);
        EXPECT_NE(records[i]->workBuffer, nullptr);
        EXPECT_NE(records[i]->draw.setVideoMode, nullptr);
    }
    EXPECT_NE(records[0], records[1]);
    EXPECT_NE(records[1], records[2]);
    // A record written through one build is not seen by another.
    records[0]->clipLeft = 17;
    EXPECT_EQ(records[1]->clipLeft, 0);
    EXPECT_EQ(records[2]->clipLeft, 0);
    for (void* handle : handles)
        EXPECT_EQ(dlclose(handle), 0);
}

} // namespace
