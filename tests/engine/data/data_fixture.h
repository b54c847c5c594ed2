#pragma once
// What the data loader tests share: game data written into a folder of the test's own, mounted as a
// data search path, and the loaders' reports read back from the module's log.
#include "engine/file/file.h"
#include "tests/engine/file/file_fixture.h"

#include <algorithm>
#include <string>

class DataFolderTest : public FileTest {
  protected:
    DataFolderTest() {
        makeFolder("data");
        mountDirectory((root_ + "/data/").c_str(), "");
    }
    ~DataFolderTest() override { unmountAll(); }

    // Writes a data file and mounts the folder again, so the index sees it.
    void writeData(const std::string& name, const Bytes& bytes) {
        unmountAll();
        writeFile("data/" + name, bytes);
        mountDirectory((root_ + "/data/").c_str(), "");
    }
    // Whether a log line holds the file layer's report `text` (after its "KZFILE: " tag).
    bool reported(const std::string& text) const {
        return std::any_of(log_.lines().begin(), log_.lines().end(), [&](const std::string& line) {
            return line.find("KZFILE: " + text) != std::string::npos;
        });
    }
    bool reportedMissing(const std::string& name) const { return reported("File not found " + name); }
    bool reportedDamaged(const std::string& name) const { return reported("Damaged file " + name); }
};
