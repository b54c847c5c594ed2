#include "engine/file/resource_stream.h"

#include "engine/file/dir_search.h"
#include "engine/file/file_index.h"
#include "engine/log/debug_log.h"

const ResourceFileSystem resourceFileSystem;

namespace {
constexpr uint8_t GZIP_SIGNATURE[2] = {0x1F, 0x8B};

bool isPackMember(uint32_t kind) {
    return kind == FILE_KIND_STORED || kind == FILE_KIND_CHUNKED;
}
} // namespace

bool ResourceStream::current() const {
    return index_ >= 0 && generation_ == fileIndex.generation();
}

uint32_t ResourceStream::isOpen() const {
    if (openKind_ == FILE_KIND_EMPTY || !current())
        return 0;
    if (openKind_ == FILE_KIND_DISK)
        return disk_.isOpen();
    if (openKind_ == FILE_KIND_GZIP)
        return gzip_.isOpen();
    return 1;
}

uint32_t ResourceStream::open(const char* name, uint32_t) {
    close();
    index_ = fileIndex.find(name);
    generation_ = fileIndex.generation();
    if (index_ < 0)
        return 0;
    FileIndexEntry& entry = fileIndex.entries_[index_];
    uint32_t kind = entry.kind;
    if (kind == FILE_KIND_DISK) {
        std::string path = fileIndex.diskPath(index_);
        if (!disk_.open(path.c_str(), OPEN_READ))
            return 0;
        uint8_t signature[2] = {};
        if (disk_.read(signature, 2) == 2 && signature[0] == GZIP_SIGNATURE[0] &&
            signature[1] == GZIP_SIGNATURE[1]) {
            // A gzip-packed file stays known as one for the rest of the mount.
            disk_.close();
            entry.kind = kind = FILE_KIND_GZIP;
        } else {
            disk_.seek(0, STREAM_SEEK_START);
        }
    }
    if (kind == FILE_KIND_GZIP) {
        std::string path = fileIndex.diskPath(index_);
        if (!gzip_.open(path.c_str(), OPEN_READ))
            return 0;
    } else if (isPackMember(kind)) {
        if (entry.isOpen)
            return 0;
        entry.isOpen = 1;
        entry.position = 0;
    } else if (kind != FILE_KIND_DISK) {
        return 0;
    }
    openKind_ = kind;
    logf("file opened: %s\n", name);
    return 1;
}

void ResourceStream::close() {
    disk_.close();
    gzip_.close();
    if (isPackMember(openKind_) && current())
        fileIndex.entries_[index_].isOpen = 0;
    openKind_ = FILE_KIND_EMPTY;
}

int32_t ResourceStream::read(void* buffer, uint32_t count) {
    if (!isOpen() || buffer == nullptr)
        return 0;
    if (openKind_ == FILE_KIND_DISK)
        return disk_.read(buffer, count);
    if (openKind_ == FILE_KIND_GZIP)
        return gzip_.read(buffer, count);
    return fileIndex.readMember(index_, buffer, count);
}

int32_t ResourceStream::seek(int32_t offset, uint32_t whence) {
    if (!isOpen())
        return -1;
    if (openKind_ == FILE_KIND_DISK)
        return disk_.seek(offset, whence);
    if (openKind_ == FILE_KIND_GZIP)
        return gzip_.seek(offset, whence);
    if (whence > STREAM_SEEK_END)
        return -1;
    FileIndexEntry& entry = fileIndex.entries_[index_];
    int64_t base = whence == STREAM_SEEK_START     ? 0
                   : whence == STREAM_SEEK_CURRENT ? entry.position
                                                   : entry.size;
    int64_t position = base + offset;
    if (position < 0 || position > INT32_MAX)
        return -1;
    entry.position = static_cast<uint32_t>(position);
    return static_cast<int32_t>(position);
}

int32_t ResourceStream::tell() const {
    if (!isOpen())
        return -1;
    if (openKind_ == FILE_KIND_DISK)
        return disk_.tell();
    if (openKind_ == FILE_KIND_GZIP)
        return gzip_.tell();
    return static_cast<int32_t>(fileIndex.entries_[index_].position);
}

int32_t ResourceStream::size() const {
    if (!current())
        return -1;
    const FileIndexEntry& entry = fileIndex.entries_[index_];
    uint32_t kind = openKind_ != FILE_KIND_EMPTY ? openKind_ : entry.kind;
    if (isPackMember(kind))
        return static_cast<int32_t>(entry.size);
    if (kind != FILE_KIND_DISK)
        return 0; // the unpacked size of a gzip file is not known
    if (disk_.isOpen())
        return disk_.size();
    FileStream query;
    std::string path = fileIndex.diskPath(index_);
    query.open(path.c_str(), OPEN_READ);
    return query.size(); // -1 when the file cannot be opened
}

const FileSystem& ResourceStream::fileSystem() const {
    return resourceFileSystem;
}

std::unique_ptr<Stream> ResourceFileSystem::newStream() const {
    return std::make_unique<ResourceStream>();
}
