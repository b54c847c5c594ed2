#pragma once
// Where game data comes from, and the ways to load it: a named file, a slice of it, a whole file
// in one tagged block, a sprite pack (pck), a record pack (rs2) whole or record by record, and
// blocks shared between users (CData). Every load goes through the file index; a missing file is
// reported with "File not found %s\n" under "KZFILE", a file whose bytes cannot be read whole or whose
// counts and offsets do not fit it (a pack member that does not inflate, a gzip-packed file cut short)
// with "Damaged file %s\n". A gzip-packed file is inflated first, never past what the load can use,
// and then checked as any other file.
#include <cstddef>
#include <cstdint>
#include <vector>

class Stream;
struct SpriteFrame;

// Host string ids of the search path lists.
constexpr uint32_t STR_PATHS_GAME = 158;
constexpr uint32_t STR_PATHS_COMMON = 76;
constexpr uint32_t STR_PATHS_MAP = 159; // a format completed with the map number plus 1
constexpr uint32_t STR_OUT_OF_MEMORY = 100;

// The map number of the mission ("XCHNG\TOGAME\map_info"), set by loadMapSearchPath.
extern uint32_t dataMapNumber;

// Empties the file index, then mounts the game's and the common path lists; true.
[[nodiscard]] bool setDataSearchPaths();
// Reads the map number and mounts the map's path list; true.
[[nodiscard]] bool loadMapSearchPath();
// Mounts the path list of the current map number; true.
[[nodiscard]] bool setMapSearchPath();
// Unmounts every data folder and archive.
void unmountDataFiles();

// The `quiet` argument of KZ_file_open.
constexpr uint32_t FILE_OPEN_SHOW_ERROR = 0;
constexpr uint32_t FILE_OPEN_QUIET = 1;
// KZ_file_read and KZ_file_load: an offset that keeps the current position, a count that reads the
// rest of the file.
constexpr int32_t FILE_OFFSET_CURRENT = -1;
constexpr int32_t FILE_COUNT_REST = -1;
// The CData kind whose block begins with a table of u32 offsets.
constexpr uint32_t CDATA_OFFSET_TABLE = 0;

// Opens the name on the stream; 0 when it fails, after the error box unless quiet is set.
uint32_t KZ_file_open(const char* name, Stream& stream, uint32_t quiet);
// Reads count bytes from offset (-1: the current position) into a buffer of `capacity` bytes; a count
// of -1 reads the rest of the file. 0 when the file is missing or damaged, the bytes do not fit the
// buffer or the file ends early; 1 when every byte asked for was read.
uint32_t KZ_file_read(const char* name, int32_t offset, void* buffer, int32_t capacity, int32_t count);
// As KZ_file_read into a new block tagged "fl %s"; null for a count of 0 or on failure. The
// block's size goes to *loadedSize when asked.
void* KZ_file_load(const char* name, int32_t offset, int32_t count, uint32_t* loadedSize = nullptr);
// Loads a sprite pack of n items into one block tagged "pck %s" and points items[0..n-1] at the
// items in it (null for an empty item); null when the file is missing, damaged or memory runs out.
// The pack is only the container: what an item holds is for its user to check (makeSpriteTable).
void* KZ_pck_load(const char* name, const uint8_t** items, int32_t n);
// Loads a record pack into one block tagged "rs2 %s": the block starts with count + 1 record
// pointers (the last one at the end of the data), so record i runs from [i] to [i + 1]. The count
// goes to *count when asked; null when the file is missing or damaged.
uint8_t** KZ_rs2_load(const char* name, uint32_t* count);
// Reads record `index` into the buffer, at most `capacity` bytes; the bytes read, 0 for an empty
// record, a missing file, a damaged pack or an index past the count.
int32_t KZ_rs2_readRecord(const char* name, int32_t index, void* buffer, int32_t capacity);
// For every wanted record of an open record pack, loads it into its own block tagged "rec#%i";
// records not wanted and empty ones get null. 0 when the pack is damaged.
uint32_t KZ_rs2_loadRecords(Stream& stream, uint8_t** records, const uint8_t* wanted, int32_t count);
// Reads a plain disk file, bypassing the file index; the bytes read, -1 when it cannot be read.
int32_t readFileBytes(const char* name, int32_t offset, void* buffer, int32_t count);
// The whole file through the file index, read to its end (a gzip-packed file tells no size); false
// when it cannot be opened (reported) or read whole ("Damaged file").
[[nodiscard]] bool readWholeFile(const char* name, std::vector<uint8_t>& bytes);
// Shows "Damaged file %s\n" under "KZFILE": the file is there, but its bytes cannot be read whole.
void reportDamagedFile(const char* name);

// The one place where loaded bytes become sprites that drawers may walk in place. sprites[i] := the
// frame at items[i] when it is a whole frame of the runs its encoding tag names and lies inside the
// block of blockSize bytes; null (it draws nothing) for a null item and for a tag no drawer knows.
// False, after "Damaged file %s\n" under "KZFILE" with `name`, when an item of a known tag is no whole
// frame or lies outside the block: every sprite is then null.
[[nodiscard]] bool makeSpriteTable(const char* name, const uint8_t* block, size_t blockSize,
                                   const uint8_t* const* items, int32_t n, const SpriteFrame** sprites);

// A named block shared by several users, loaded on the first reference.
struct CData {
    uint32_t kind; // CDATA_OFFSET_TABLE: the block begins with u32 offsets users may turn into pointers
    char name[128];
    CData* next;
    uint32_t dataSize;
    uint8_t* data; // null while not loaded
    uint32_t refCount;

    // The node of that name (any letter case) and kind, made when there is none; null without memory.
    static CData* find(const char* name, uint32_t kind);
    // Adds a reference and loads the data when needed; false when the file cannot be read.
    [[nodiscard]] bool acquire();
    // Drops a reference; the last one frees the data.
    void release();
    // CDATA_OFFSET_TABLE only: pointers[i] := data + offset word (first + i), for words inside the data.
    void resolveOffsets(const uint8_t** pointers, uint32_t first, int32_t count) const;
    // Frees every node that nobody holds any more (the data files are going away); nodes still
    // referenced stay listed.
    static void freeUnreferenced();
};
