#pragma once
// Packs for the file index tests, built with the pack writer of tools/.
#include "tests/engine/file/file_fixture.h"
#include "tools/pack/fzfs_pack_writer.h"

class PackTest : public FileTest {
  protected:
    // Writes the pack into the test folder; its absolute name.
    std::string writePack(const std::string& relative, const FzfsPackWriter& writer) const {
        writeFile(relative, writer.bytes());
        return path(relative);
    }
    std::string writePack(const std::string& relative, const Bytes& bytes) const {
        writeFile(relative, bytes);
        return path(relative);
    }
};
