#pragma once
// What the exchange folder tests share: a fresh game folder that is the working folder, with an empty
// "XCHNG" tree, and the files of one of its folders taken as a whole to tell whether anything changed.
#include "engine/bytes/byte_writer.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

// Little-endian u32 words back to back.
inline Bytes words(std::initializer_list<uint32_t> values) {
    ByteWriter out;
    for (uint32_t value : values)
        out.writeU32(value);
    return out.take();
}

class ExchangeTest : public FileTest {
  protected:
    ExchangeTest() {
        makeFolder("XCHNG/STATE");
        makeFolder("XCHNG/TOGAME");
        makeFolder("XCHNG/FROMGAME");
        working_ = std::make_unique<WorkingFolder>(root_);
    }

    // Every file below the folder (relative to the game folder) with its bytes.
    std::map<std::string, Bytes> snapshot(const std::string& folder) const {
        std::map<std::string, Bytes> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path(folder))) {
            if (entry.is_regular_file()) {
                const std::string relative = std::filesystem::relative(entry.path(), root_).string();
                files[relative] = readFile(relative);
            }
        }
        return files;
    }

  private:
    std::unique_ptr<WorkingFolder> working_;
};
