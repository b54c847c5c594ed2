#pragma once
// Inside engine/file: the file index behind ResourceStream and the mount functions, the disk
// directory search, and helpers shared by the stream kinds. The rest of the program includes
// engine/file/file.h.
//
// The file index: every file name of the mounted sources (FzfsPack archives and disk directories
// scanned recursively) in one open-addressing table, so that game data is found by name wherever it
// lies. A source may put a prefix in front of its names; the first source that registers a name
// wins, which makes the order of the search path a priority order.
//
// Keys are the source's prefix followed by the name, lower-cased (letters A to Z), backslashes as
// folder separators; a key's home position is the CRC-32 of its bytes and terminating zero, ANDed
// with 0xFFF. Entries are only ever added, or all emptied at once by unmountAll.
#include "engine/file/dir_search.h"
#include "engine/file/file_stream.h"
#include "engine/file/fzfs_pack.h"
#include "engine/file/gz_file_stream.h"
#include "engine/file/resource_stream.h"
#include "platform/win32/files.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t FILE_INDEX_SIZE = 4096;
constexpr int32_t PACK_SLOT_COUNT = 16;
constexpr int32_t CHUNK_CACHE_SIZE = 8;
constexpr int32_t PACK_SLOT_TEXT_SIZE = 256; // a slot's path and prefix, terminator included
constexpr int32_t FILE_KEY_SIZE = 2 * PACK_SLOT_TEXT_SIZE;
constexpr int32_t NO_FREE_SLOT = -1;
// FileIndex::readMember: the member's bytes could not be read whole.
constexpr int32_t MEMBER_READ_FAILED = -1;

enum FileKind : uint32_t {
    FILE_KIND_EMPTY = 0,
    FILE_KIND_DISK = 1,
    FILE_KIND_STORED = 2,  // a pack member stored as it is
    FILE_KIND_GZIP = 3,    // a disk file that turned out to be gzip-packed
    FILE_KIND_CHUNKED = 8, // a pack member compressed in chunks
};

enum PackSlotState : uint32_t {
    SLOT_FREE = 0,
    SLOT_PACK = 1,
    SLOT_DIRECTORY = 2,
};

struct FileIndexEntry {
    const char* name = nullptr; // without prefix: into the pack's name block, or ownedName
    uint32_t kind = FILE_KIND_EMPTY;
    uint32_t slot = 0;
    uint32_t offset = 0; // stored: data offset in the pack; chunked: first chunk-table index
    uint32_t size = 0;
    uint32_t chunkSize = 0;
    uint32_t position = 0;             // pack members: read position inside the member
    bool isOpen = false;               // pack members: open through a stream (one at a time)
    std::unique_ptr<char[]> ownedName; // directories: the relative path
};

// A mounted source.
struct PackSlot {
    uint32_t state = SLOT_FREE;
    char path[PACK_SLOT_TEXT_SIZE] = {}; // the pack file or the directory path
    char prefix[PACK_SLOT_TEXT_SIZE] = {};
    uint32_t prefixLength = 0;
    FzfsPack pack;       // packs: name block and chunk table
    FileStream packFile; // packs: opened on the first member read, closed at unmount
};

class FileIndex {
  public:
    ~FileIndex() { unmountAll(); }

    // The entry of a name (any letter case, prefix first), or FILE_NOT_INDEXED.
    int32_t find(const char* name) const;
    const FileIndexEntry& entry(int32_t index) const { return entries_[index]; }
    const PackSlot& slot(uint32_t index) const { return slots_[index]; }
    // Number of names registered.
    int32_t count() const;

    // Mounts an archive into the first free slot; false when there is none, when the file cannot be
    // opened or when it is damaged (a log line says how).
    [[nodiscard]] bool mountPack(const char* packName, const char* prefix);
    // Indexes a directory tree (a path ending in a backslash or slash); false only when no slot is
    // free or the path or prefix does not fit a slot. A missing or empty directory mounts nothing.
    [[nodiscard]] bool mountDirectory(const char* path, const char* prefix);
    // Mounts a list of sources separated by ";": "[prefix]" at the start of an entry sets the prefix
    // for it and all that follow; an entry ending in "\" or "/" is a directory, any other a pack; a
    // leading "^" is skipped. The first source that fails ends the list, silently.
    void mountSearchPath(const char* text);
    // Closes and forgets everything; streams still open through the index read nothing any more.
    void unmountAll();

    // What a ResourceStream reads through. `index` is an entry that find returned in the current
    // generation.

    // Counts unmounts, so that a stream can tell that its entry is gone.
    uint32_t generation() const { return generation_; }
    // Opens the entry for reading: a disk file on `disk`, or on `gzip` once its first bytes show it
    // gzip-packed (the entry stays known as one for the rest of the mount); a pack member is claimed
    // for this stream and read from its start. NONE when the file cannot be opened or the member is
    // open through another stream.
    ResourceSource openEntry(int32_t index, FileStream& disk, GzFileStream& gzip);
    // Gives a claimed pack member back.
    void releaseMember(int32_t index);
    // Reads a claimed member from its read position; the bytes read, 0 at the end, MEMBER_READ_FAILED
    // when the pack no longer holds the bytes or a chunk does not inflate (the position stays).
    int32_t readMember(int32_t index, void* buffer, uint32_t count);
    // Moves a member's read position (from its start, the position or its end); -1 for a position
    // before the start or past 31 bits. A position past the end reads nothing.
    int32_t seekMember(int32_t index, int32_t offset, uint32_t whence);
    int32_t memberPosition(int32_t index) const;
    // Pack members: the member's size; disk files: the file's size, -1 when it cannot be opened;
    // gzip-packed files: 0, their unpacked size is not known.
    int32_t fileSize(int32_t index) const;

  private:
    struct ChunkCacheEntry {
        int32_t entry = FILE_NOT_INDEXED;
        uint32_t chunk = 0;
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> data;
    };

    int32_t freeSlot() const;
    [[nodiscard]] bool fillSlot(PackSlot& slot, const char* path, const char* prefix, const char* what);
    // Adds a name at the first free position from its home; FILE_NOT_INDEXED, with a log line, when
    // the index is full.
    int32_t insert(const char* key, const char* name, uint32_t kind, uint32_t slot);
    void scanFolder(uint32_t slot, const std::string& relative, std::vector<FileIdentity>& entered);
    std::string diskPath(int32_t index) const;
    // The unpacked bytes of a chunk of a chunked member, through the chunk cache; null on a fault.
    const uint8_t* chunkData(int32_t index, uint32_t chunk, uint32_t& length);

    FileIndexEntry entries_[FILE_INDEX_SIZE];
    PackSlot slots_[PACK_SLOT_COUNT];
    ChunkCacheEntry chunkCache_[CHUNK_CACHE_SIZE];
    uint32_t nextCacheEntry_ = 0;
    uint32_t generation_ = 0;
};

// The module's file index.
extern FileIndex fileIndex;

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

// The folder part of a file name (up to its last backslash or slash); false when it has none.
[[nodiscard]] bool folderOfName(const char* name, char* folder, size_t folderSize);

// The piece size of the copy helpers.
constexpr uint32_t COPY_BUFFER_SIZE = 65536;
