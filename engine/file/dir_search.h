#pragma once
// Directory searches: the files and folders of one folder that match a wildcard mask.
#include <cstdint>

class DirSearch {
  public:
    virtual ~DirSearch() = default;
    // Starts a search (closing a running one); whether a match was found. The first next() after a
    // plain start moves on to the second match.
    virtual bool start(const char* mask) = 0;
    virtual void close() = 0;
    // Moves to the next match; false at the end.
    virtual bool next() = 0;
    // The current match.
    virtual const char* name() const = 0;
    virtual uint32_t attributes() const = 0;
    virtual uint32_t size() const = 0; // low 32 bits

  protected:
    DirSearch() = default;
    DirSearch(const DirSearch&) = delete;
    DirSearch& operator=(const DirSearch&) = delete;
};
