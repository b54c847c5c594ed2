#pragma once
// A test inside the demo's data: the demo folder written into the test's folder, its data folder
// mounted, the working folder beside it, and the string tables empty before and after.
#include "engine/file/file.h"
#include "engine/text/text.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"

#include <optional>
#include <string>

class DemoDataTest : public FileTest {
  protected:
    DemoDataTest() {
        textTable.clear();
        freeLanguageTexts();
        std::string error;
        ok_ = writeDemoFolder(path("game"), error);
        error_ = error;
        makeFolder("work");
        inWork_.emplace(path("work"));
        mountDirectory((root_ + "/game/data/").c_str(), "");
    }
    ~DemoDataTest() override {
        inWork_.reset();
        unmountAll();
        freeLanguageTexts();
        textTable.clear();
    }

    // Whether the demo folder was written, and why not.
    bool ok_ = false;
    std::string error_;
    std::optional<WorkingFolder> inWork_;
};
