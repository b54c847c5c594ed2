#pragma once
// The stateless factory of a stream kind: more streams of the kind, directory searches over it and
// folders. One static instance per kind, returned by Stream::fileSystem.
#include "engine/file/dir_search.h"
#include "engine/file/stream.h"

#include <cstdint>
#include <memory>

class FileSystem {
  public:
    // A new, closed stream of the kind.
    virtual std::unique_ptr<Stream> newStream() const = 0;
    // A new directory search, or null when the kind cannot list folders.
    virtual std::unique_ptr<DirSearch> newDirSearch() const = 0;
    // Non-zero on success.
    virtual uint32_t makeDirectory(const char* name) const = 0;

  protected:
    ~FileSystem() = default;
};
