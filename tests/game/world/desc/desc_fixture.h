#pragma once
// A test game folder written by the description writer and mounted as the data files, with the
// misc tables every description refers to. Every kind is emptied after each test.
#include "tests/engine/file/file_fixture.h"
#include "tools/desc/desc_writer.h"

#include <string>
#include <vector>

struct Tokenizer;

class DescTest : public FileTest {
  protected:
    DescTest();
    ~DescTest() override;

    // Mounts the folder again, so that files written since are found.
    void remount();
    // The name lists, an empty "misc\misc" and "misc\sounds": what loadMiscDesc needs.
    void writeMiscFiles();
    // Writes the misc files, mounts and loads them; asserts success.
    void loadMisc();
    // Error box lines of the debug log with the tag, without the tag.
    std::vector<std::string> errors(const std::string& tag) const;
    bool reported(const std::string& tag, const std::string& text) const;

    DescWriter writer_;
};

// The session's description steps after the misc tables: every kind's list read, then every kind
// linked, in the session's order; false at the first step that fails.
bool readAndLinkDescriptionKinds();

// Splits a statement the way the description reader delivers it.
Tokenizer statement(const std::string& line);
