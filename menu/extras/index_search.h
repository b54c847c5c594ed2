#pragma once
// IndexSearch: a directory search over the engine's file index instead of a disk folder. The names
// tested against the mask are the mounted names with their source's prefix in front ("%s%s"); the
// name of a match is the part after its last "/" or "\".
#include "engine/file/dir_search.h"

#include <cstdint>
#include <string>

class IndexSearch final : public DirSearch {
  public:
    IndexSearch() = default;
    ~IndexSearch() override { close(); }

    // Keeps a copy of the mask and moves to the first match; whether there is one.
    bool start(const char* mask) override;
    void close() override;
    // Moves to the next match; false at the end of the index.
    bool next() override;
    const char* name() const override;
    uint32_t attributes() const override { return 0; }
    uint32_t size() const override { return 0; }

  private:
    std::string mask_;
    bool started_ = false;
    int32_t position_ = -1; // the current match, -1 before the first
    const char* name_ = "";
};
