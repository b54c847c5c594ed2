/*
 * Keeps one fixed hash table of the file names found in mounted packs and directories, and opens
 * and reads the files behind them. Mounting fills a slot and inserts lower-cased names; the first
 * source to register a full name keeps it, so the order of mounting is the order of priority.
 * find() turns a name into a table position, which openEntry() resolves to a disk file, a gzip
 * file or a pack member. Members are then read with seekMember() and readMember(), which take
 * inflated chunks from a small shared cache.
 */
#include "engine/file/file.h"
#include "engine/file/file_local.h"
#include "engine/log/debug_log.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

FileIndex fileIndex;

namespace {
// Handles ASCII letters only and ignores the locale, so other bytes pass unchanged and a name gets
// the same key on every system.
char lowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void lowerInPlace(char* text) {
    for (; *text != '\0'; ++text)
        *text = lowerLetter(*text);
}

// The key must already be lower case, or a lookup starts from another position than the insertion
// did. The mask works as a modulo only while the table size is a power of two: with 4096
// positions, a CRC of 0x12345678 gives position 0x678.
uint32_t homePosition(const char* key) {
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(key), static_cast<uInt>(std::strlen(key) + 1));
    return static_cast<uint32_t>(crc) & (FILE_INDEX_SIZE - 1);
}

// prefix + name into a key buffer; false when it does not fit.
bool makeKey(char (&key)[FILE_KEY_SIZE], const char* prefix, const char* name) {
    size_t prefixLength = std::strlen(prefix);
    size_t nameLength = std::strlen(name);
    // Equality is refused too, because the closing zero needs the last byte of the key.
    if (prefixLength + nameLength >= FILE_KEY_SIZE)
        return false;
    std::memcpy(key, prefix, prefixLength);
    std::memcpy(key + prefixLength, name, nameLength + 1);
    return true;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isPackMember(uint32_t kind) {
    return kind == FILE_KIND_STORED || kind == FILE_KIND_CHUNKED;
}

constexpr uint8_t GZIP_SIGNATURE[2] = {0x1F, 0x8B};
} // namespace

// Probes one position after the other from the key's home. Entries do not store the full key, so
// the comparison has two parts: "data\a.txt" matches a slot prefix "data\" followed by an entry
// name "a.txt".
int32_t FileIndex::find(const char* name) const {
    if (name == nullptr)
        return FILE_NOT_INDEXED;
    size_t length = std::strlen(name);
    if (length >= FILE_KEY_SIZE)
        return FILE_NOT_INDEXED;
    char key[FILE_KEY_SIZE];
    // Runs up to and including the closing zero, which the hash and the string comparison both
    // need.
    for (size_t i = 0; i <= length; ++i)
        key[i] = lowerLetter(name[i]);
    uint32_t home = homePosition(key);
    // One round at most: a full table has no free entry to end the probe.
    for (int32_t step = 0; step < FILE_INDEX_SIZE; ++step) {
        int32_t index = static_cast<int32_t>((home + step) & (FILE_INDEX_SIZE - 1));
        const FileIndexEntry& entry = entries_[index];
        // Names are only ever added at the first free position from their home, and never removed
        // one by one, so no name lies beyond a free entry of its probe.
        if (entry.kind == FILE_KIND_EMPTY)
            return FILE_NOT_INDEXED;
        const PackSlot& slot = slots_[entry.slot];
        // Strictly less, because a registered name is never empty; it also keeps the prefix
        // comparison inside the characters of the key.
        if (slot.prefixLength < length && std::memcmp(key, slot.prefix, slot.prefixLength) == 0 &&
            std::strcmp(key + slot.prefixLength, entry.name) == 0)
            return index;
    }
    return FILE_NOT_INDEXED;
}

int32_t FileIndex::count() const {
    return static_cast<int32_t>(
        std::count_if(std::begin(entries_), std::end(entries_),
                      [](const FileIndexEntry& e) { return e.kind != FILE_KIND_EMPTY; }));
}

// Does not look for duplicates, so callers ask find() first. The name pointer is stored as it is
// and must live as long as the entry: pack names belong to the slot's pack, directory names to the
// entry's ownedName. A full table logs the key and drops it.
int32_t FileIndex::insert(const char* key, const char* name, uint32_t kind, uint32_t slot) {
    uint32_t home = homePosition(key);
    for (int32_t step = 0; step < FILE_INDEX_SIZE; ++step) {
        int32_t index = static_cast<int32_t>((home + step) & (FILE_INDEX_SIZE - 1));
        FileIndexEntry& entry = entries_[index];
        if (entry.kind != FILE_KIND_EMPTY)
            continue;
        entry.name = name;
        entry.kind = kind;
        entry.slot = slot;
        entry.offset = entry.size = entry.chunkSize = entry.position = 0;
        entry.isOpen = false;
        return index;
    }
    logf("file index full, dropped: %s\n", key);
    return FILE_NOT_INDEXED;
}

int32_t FileIndex::freeSlot() const {
    for (int32_t i = 0; i < PACK_SLOT_COUNT; ++i) {
        if (slots_[i].state == SLOT_FREE)
            return i;
    }
    return NO_FREE_SLOT;
}

// Both lengths are checked before anything is copied, so a refused source leaves the slot's texts
// as they were. The slot stays free until the caller sets its state.
bool FileIndex::fillSlot(PackSlot& slot, const char* path, const char* prefix, const char* what) {
    if (std::strlen(path) >= PACK_SLOT_TEXT_SIZE || std::strlen(prefix) >= PACK_SLOT_TEXT_SIZE) {
        logf("%s refused: path or prefix too long: %.64s\n", what, path);
        return false;
    }
    std::strcpy(slot.path, path);
    std::strcpy(slot.prefix, prefix);
    // Keys are lower-cased before they are compared, so a prefix must be too.
    lowerInPlace(slot.prefix);
    slot.prefixLength = static_cast<uint32_t>(std::strlen(slot.prefix));
    return true;
}

bool FileIndex::mountPack(const char* packName, const char* prefix) {
    int32_t slotIndex = freeSlot();
    if (slotIndex == NO_FREE_SLOT || packName == nullptr || prefix == nullptr)
        return false;
    PackSlot& slot = slots_[slotIndex];
    if (!fillSlot(slot, packName, prefix, "pack"))
        return false;
    FileStream file;
    if (!file.open(packName, OPEN_READ))
        return false;
    if (!slot.pack.readDirectory(file, packName))
        return false;
    // Member reads do not use this stream; they open the pack again through the slot's packFile
    // when first needed.
    file.close();
    // Set only after the directory was read, so a mount that failed earlier leaves the slot free
    // for the next source.
    slot.state = SLOT_PACK;
    for (const FzfsMember& member : slot.pack.members()) {
        char* name = slot.pack.name(member);
        // Changes the text inside the pack itself, because the entry will point at it rather than
        // at a copy.
        lowerInPlace(name);
        char key[FILE_KEY_SIZE];
        // Skips empty names, names too long for a key, and names already registered, whether by an
        // earlier source or earlier in this pack.
        if (name[0] == '\0' || !makeKey(key, slot.prefix, name) || find(key) != FILE_NOT_INDEXED)
            continue;
        int32_t index = insert(key, name, member.kind, static_cast<uint32_t>(slotIndex));
        if (index == FILE_NOT_INDEXED)
            continue;
        FileIndexEntry& entry = entries_[index];
        // For a stored member this is a byte position in the pack; for a chunked one it is the
        // number of its first chunk, to which chunkData() adds.
        entry.offset = member.offset;
        entry.size = member.size;
        entry.chunkSize = member.chunkSize;
    }
    // The entries now hold the numbers that reads need, so the member list can go, but the names
    // must stay with the pack.
    slot.pack.dropMembers();
    return true;
}

// The outcome of the scan is not looked at: a missing or empty folder still takes a slot and
// returns true.
bool FileIndex::mountDirectory(const char* path, const char* prefix) {
    int32_t slotIndex = freeSlot();
    if (slotIndex == NO_FREE_SLOT || path == nullptr || prefix == nullptr)
        return false;
    PackSlot& slot = slots_[slotIndex];
    if (!fillSlot(slot, path, prefix, "directory"))
        return false;
    slot.state = SLOT_DIRECTORY;
    std::vector<FileIdentity> entered;
    scanFolder(static_cast<uint32_t>(slotIndex), "", entered);
    return true;
}

// Goes down depth first, with one list of entered folders for the whole walk. The relative path is
// empty or ends in a backslash, and the slot's path must end in a separator, because the parts are
// simply joined: "c:\game\" + "maps\" + "A.TXT" is registered as "maps\a.txt" behind the prefix.
void FileIndex::scanFolder(uint32_t slotIndex, const std::string& relative,
                           std::vector<FileIdentity>& entered) {
    const PackSlot& slot = slots_[slotIndex];
    std::string folder = std::string(slot.path) + relative;
    // A folder reached a second time (through a symbolic link) is not walked again: a link back up
    // the tree would otherwise lead round for ever.
    FileIdentity identity{};
    // An empty path stands for the current folder. When no identity can be had, the folder is
    // scanned all the same, without this guard.
    if (GetFileIdentityA(folder.empty() ? "." : folder.c_str(), &identity)) {
        if (std::find(entered.begin(), entered.end(), identity) != entered.end()) {
            logf("folder already indexed, skipped: %s\n", folder.c_str());
            return;
        }
        entered.push_back(identity);
    }
    // The constructor keeps the first match pending, so the loop sees it; a search that finds
    // nothing ends the loop at once.
    Win32DirSearch search((folder + "*").c_str());
    while (search.next()) {
        const char* name = search.name();
        bool isFolder = (search.attributes() & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder && (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0))
            continue;
        std::string relativeName = relative + name;
        // Longer names cannot be looked up (a key holds the prefix and a name of at most 255 bytes).
        if (relativeName.size() + (isFolder ? 1 : 0) > FZFS_MAX_NAME_LENGTH) {
            logf("name too long, not indexed: %s%s\n", slot.path, relativeName.c_str());
            continue;
        }
        if (isFolder) {
            // The backslash added here is the extra character counted in the length check above.
            scanFolder(slotIndex, relativeName + "\\", entered);
            continue;
        }
        auto owned = std::make_unique<char[]>(relativeName.size() + 1);
        std::memcpy(owned.get(), relativeName.c_str(), relativeName.size() + 1);
        lowerInPlace(owned.get());
        char key[FILE_KEY_SIZE];
        if (!makeKey(key, slot.prefix, owned.get()) || find(key) != FILE_NOT_INDEXED)
            continue;
        int32_t index = insert(key, owned.get(), FILE_KIND_DISK, slotIndex);
        // Moving the owner does not move the characters, so the name pointer that insert() stored
        // stays valid. A name that was dropped is freed at the end of this pass.
        if (index != FILE_NOT_INDEXED)
            entries_[index].ownedName = std::move(owned);
    }
}

// Takes the entries from left to right. "[data\]^a.pck; b\" mounts the pack "a.pck" and then the
// directory "b\", both behind the prefix "data\".
void FileIndex::mountSearchPath(const char* text) {
    if (text == nullptr)
        return;
    std::string list = text;
    std::string prefix;
    size_t at = 0;
    while (at < list.size()) {
        if (list[at] == '[') {
            size_t close = list.find(']', at + 1);
            if (close == std::string::npos)
                break; // a prefix that never ends leaves nothing to mount
            // Stays in force for later entries until another bracket replaces it; "[]" goes back
            // to no prefix.
            prefix = list.substr(at + 1, close - at - 1);
            at = close + 1;
            while (at < list.size() && isBlank(list[at]))
                ++at;
        }
        // Without a further separator find() gives npos, and the minimum makes the entry run to
        // the end of the list.
        size_t end = std::min(list.find(';', at), list.size());
        std::string entry = list.substr(at, end - at);
        if (!entry.empty() && entry[0] == '^')
            entry.erase(0, 1);
        size_t last = entry.find_last_not_of(" \t");
        bool isDirectory = last != std::string::npos && (entry[last] == '\\' || entry[last] == '/');
        const bool mounted = isDirectory ? mountDirectory(entry.c_str(), prefix.c_str())
                                         : mountPack(entry.c_str(), prefix.c_str());
        // Sources mounted before a failing one stay mounted.
        if (!mounted || end >= list.size())
            break;
        at = end + 1;
        while (at < list.size() && isBlank(list[at]))
            ++at;
    }
}

void FileIndex::unmountAll() {
    for (FileIndexEntry& entry : entries_)
        entry = FileIndexEntry{};
    for (PackSlot& slot : slots_) {
        slot.packFile.close();
        slot.pack.clear();
        slot.state = SLOT_FREE;
        slot.path[0] = slot.prefix[0] = '\0';
        slot.prefixLength = 0;
    }
    // Cached chunks are keyed by table position, which a later mount may give to another file, so
    // none may survive.
    for (ChunkCacheEntry& cached : chunkCache_)
        cached = ChunkCacheEntry{};
    nextCacheEntry_ = 0;
    ++generation_;
}

// The prefix is left out, since it belongs to the names looked up and not to the disk: path
// "c:\game\" and name "maps\a.txt" give "c:\game\maps\a.txt" whatever the prefix.
std::string FileIndex::diskPath(int32_t index) const {
    const FileIndexEntry& entry = entries_[index];
    return std::string(slots_[entry.slot].path) + entry.name;
}

// The returned bytes belong to the cache and last only until a later call reuses their place, so
// copy them before asking for another chunk. The length is set only on success.
const uint8_t* FileIndex::chunkData(int32_t index, uint32_t chunk, uint32_t& length) {
    for (const ChunkCacheEntry& cached : chunkCache_) {
        if (cached.data && cached.entry == index && cached.chunk == chunk) {
            length = cached.size;
            return cached.data.get();
        }
    }
    const FileIndexEntry& entry = entries_[index];
    PackSlot& slot = slots_[entry.slot];
    uint32_t expected = FzfsPack::chunkLength(entry.size, entry.chunkSize, chunk);
    if (expected == 0)
        return nullptr;
    // Inflates into a fresh buffer, so a failure leaves the cached chunks untouched.
    auto data = std::make_unique<uint8_t[]>(expected);
    if (!slot.pack.inflateChunk(slot.packFile, entry.offset + chunk, data.get(), expected, slot.path))
        return nullptr;
    // Places are reused in turn, however recently a chunk was asked for.
    ChunkCacheEntry& cached = chunkCache_[nextCacheEntry_];
    nextCacheEntry_ = (nextCacheEntry_ + 1) % CHUNK_CACHE_SIZE;
    cached.entry = index;
    cached.chunk = chunk;
    cached.size = expected;
    cached.data = std::move(data);
    length = expected;
    return cached.data.get();
}

// The caller lends both streams; the result says which of them now holds the file, or that reading
// goes through the member calls of this index.
ResourceSource FileIndex::openEntry(int32_t index, FileStream& disk, GzFileStream& gzip) {
    FileIndexEntry& entry = entries_[index];
    if (entry.kind == FILE_KIND_DISK) {
        if (!disk.open(diskPath(index).c_str(), OPEN_READ))
            return ResourceSource::NONE;
        uint8_t signature[2] = {};
        // A file shorter than two bytes counts as plain. The check has moved the read position,
        // hence the seek back to the start.
        if (disk.read(signature, 2) != 2 || signature[0] != GZIP_SIGNATURE[0] ||
            signature[1] != GZIP_SIGNATURE[1]) {
            disk.seek(0, STREAM_SEEK_START);
            return ResourceSource::DISK;
        }
        // A gzip-packed file stays known as one for the rest of the mount.
        disk.close();
        entry.kind = FILE_KIND_GZIP;
    }
    if (entry.kind == FILE_KIND_GZIP)
        return gzip.open(diskPath(index).c_str(), OPEN_READ) ? ResourceSource::GZIP : ResourceSource::NONE;
    // A member's read position lives in its entry, so only one user can have it open at a time; a
    // second opening gets NONE until releaseMember() is called.
    if (!isPackMember(entry.kind) || entry.isOpen)
        return ResourceSource::NONE;
    entry.isOpen = true;
    entry.position = 0;
    return ResourceSource::MEMBER;
}

// Only the entry is released; the slot's pack file stays open for other members until
// unmountAll().
void FileIndex::releaseMember(int32_t index) {
    entries_[index].isOpen = false;
}

// Returns the new position, or -1 with the old one kept. Positions past the end are allowed, and
// readMember() then gives 0 bytes. With a size of 100, an offset of -10 from the end gives 90.
int32_t FileIndex::seekMember(int32_t index, int32_t offset, uint32_t whence) {
    if (whence > STREAM_SEEK_END)
        return -1;
    FileIndexEntry& entry = entries_[index];
    int64_t base = whence == STREAM_SEEK_START     ? 0
                   : whence == STREAM_SEEK_CURRENT ? entry.position
                                                   : entry.size;
    // Summed in 64 bits, so that neither a large base nor a negative offset can wrap before the
    // range check.
    int64_t position = base + offset;
    if (position < 0 || position > INT32_MAX)
        return -1;
    entry.position = static_cast<uint32_t>(position);
    return static_cast<int32_t>(position);
}

int32_t FileIndex::memberPosition(int32_t index) const {
    return static_cast<int32_t>(entries_[index].position);
}

// Members answer from their entry, while a disk file is opened on each call to ask its present
// size. A file known as gzip gives 0, as its entry holds no unpacked size.
int32_t FileIndex::fileSize(int32_t index) const {
    const FileIndexEntry& entry = entries_[index];
    if (isPackMember(entry.kind))
        return static_cast<int32_t>(entry.size);
    if (entry.kind != FILE_KIND_DISK)
        return 0;
    FileStream query;
    query.open(diskPath(index).c_str(), OPEN_READ);
    return query.size(); // -1 when the file cannot be opened
}

// Returns the bytes read, 0 at the end of the member, or MEMBER_READ_FAILED. The member's position
// moves only on success, though a failed read may already have written to the buffer.
int32_t FileIndex::readMember(int32_t index, void* buffer, uint32_t count) {
    FileIndexEntry& entry = entries_[index];
    if (entry.position >= entry.size || count == 0)
        return 0;
    // The check above keeps this subtraction from wrapping below zero.
    uint32_t want = std::min(count, entry.size - entry.position);
    PackSlot& slot = slots_[entry.slot];
    // Opened at the first read and then shared by all members of the slot, which is why a stored
    // read seeks every time.
    if (!slot.packFile.isOpen() && !slot.packFile.open(slot.path, OPEN_READ))
        return MEMBER_READ_FAILED;
    if (entry.kind == FILE_KIND_STORED) {
        // The directory check keeps offset + size inside the pack, whose size fits 31 bits; a pack
        // that shrank since it was mounted no longer holds every byte its directory promised.
        int32_t at = static_cast<int32_t>(entry.offset + entry.position);
        if (slot.packFile.seek(at, STREAM_SEEK_START) != at ||
            slot.packFile.read(buffer, want) != static_cast<int32_t>(want))
            return MEMBER_READ_FAILED;
        entry.position += want;
        return static_cast<int32_t>(want);
    }
    // Every chunk the read touches must inflate, or the read fails whole: bytes of the chunks before
    // a damaged one would otherwise pass for the member's end.
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    // A working copy, stored back only when the whole read has succeeded.
    uint32_t position = entry.position;
    while (done < want) {
        // With chunks of 1000 bytes, a read of 900 at position 2500 takes 500 bytes from chunk 2,
        // starting at 500, then 400 from the start of chunk 3.
        uint32_t chunk = position / entry.chunkSize;
        uint32_t within = position % entry.chunkSize;
        uint32_t length = 0;
        const uint8_t* data = chunkData(index, chunk, length);
        // An offset at or past the chunk's length would make the subtraction below wrap, or copy
        // nothing and loop for ever.
        if (data == nullptr || within >= length)
            return MEMBER_READ_FAILED;
        uint32_t take = std::min(length - within, want - done);
        std::memcpy(out + done, data + within, take);
        done += take;
        position += take;
    }
    entry.position = position;
    return static_cast<int32_t>(done);
}

uint32_t mountPack(const char* packName, const char* prefix) {
    return fileIndex.mountPack(packName, prefix) ? 1 : 0;
}
uint32_t mountDirectory(const char* path, const char* prefix) {
    return fileIndex.mountDirectory(path, prefix) ? 1 : 0;
}
uint32_t mountSearchPath(const char* text) {
    fileIndex.mountSearchPath(text);
    return 1;
}
void unmountAll() {
    fileIndex.unmountAll();
}
int32_t mountedFileCount() {
    return fileIndex.count();
}

// Callers walk the public range of positions, so it must cover the table exactly.
static_assert(FILE_INDEX_POSITIONS == FILE_INDEX_SIZE);

// The pointers lead into the index itself and hold only until unmountAll(); on false they are left
// unset.
bool indexedFileName(int32_t position, const char** prefix, const char** name) {
    if (position < 0 || position >= FILE_INDEX_SIZE)
        return false;
    const FileIndexEntry& entry = fileIndex.entry(position);
    if (entry.kind == FILE_KIND_EMPTY || entry.name == nullptr)
        return false;
    *prefix = fileIndex.slot(entry.slot).prefix;
    *name = entry.name;
    return true;
}
