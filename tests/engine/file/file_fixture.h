#pragma once
// What the file tests share: a fresh folder per test, files written and read there directly (not
// through the code under test), and the module's debug log kept in memory.
#include "engine/frame/module_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text);
// n bytes of a pattern that differs from byte to byte and from chunk to chunk.
Bytes patternBytes(size_t n, uint32_t seed = 1);

// The module's debug log, kept as lines while it is installed.
class MemoryLog {
  public:
    MemoryLog();
    ~MemoryLog();
    MemoryLog(const MemoryLog&) = delete;
    MemoryLog& operator=(const MemoryLog&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Lines that begin with the text.
    std::vector<std::string> linesStartingWith(const std::string& start) const;
    void clear() { lines_.clear(); }

  private:
    DebugLog log_{};
    DebugLogOps ops_{};
    std::vector<std::string> lines_;
};

class FileTest : public ::testing::Test {
  protected:
    FileTest();
    ~FileTest() override;

    // An absolute disk path inside the test's folder ("/" separated).
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }
    // Writes a file, making its folders.
    void writeFile(const std::string& relative, const Bytes& bytes) const;
    void writeFile(const std::string& relative, const std::string& text) const {
        writeFile(relative, bytesOf(text));
    }
    // The file's bytes; empty when it cannot be read.
    Bytes readFile(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    void makeFolder(const std::string& relative) const;

    std::string root_;
    MemoryLog log_;
};
