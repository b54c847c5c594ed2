#pragma once
// Directory searches: the files and folders of one folder that match a wildcard mask.
#include "platform/win32/files.h"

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

// The search over the disk.
class Win32DirSearch final : public DirSearch {
  public:
    Win32DirSearch() = default;
    // Starts at once; the first next() then returns the first match.
    explicit Win32DirSearch(const char* mask);
    ~Win32DirSearch() override { close(); }

    bool start(const char* mask) override;
    void close() override;
    bool next() override;
    const char* name() const override { return data_.fileName; }
    uint32_t attributes() const override { return data_.fileAttributes; }
    uint32_t size() const override { return data_.fileSizeLow; }
    // The current match's last write time (100-nanosecond intervals since 1601).
    uint64_t lastWriteTime() const;

  private:
    bool pending_ = false; // a match found by the start waits to be returned by next()
    HANDLE findHandle_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA data_{};
};
