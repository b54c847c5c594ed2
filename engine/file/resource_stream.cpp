/*
 * Passes each stream call to whichever source the file index chose at open: the plain disk stream,
 * the gzip stream or a pack member read through the index itself. The kind of source, the entry
 * number and the index generation are kept together. Once the generation moves on, the entry
 * counts as stale and the stream reads as closed.
 */
#include "engine/file/resource_stream.h"

#include "engine/file/file_local.h"
#include "engine/log/debug_log.h"

const ResourceFileSystem resourceFileSystem;

bool ResourceStream::current() const {
    return index_ != FILE_NOT_INDEXED && generation_ == fileIndex.generation();
}

uint32_t ResourceStream::isOpen() const {
    if (source_ == ResourceSource::NONE || !current())
        return 0;
    if (source_ == ResourceSource::DISK)
        return disk_.isOpen();
    if (source_ == ResourceSource::GZIP)
        return gzip_.isOpen();
    return 1;
}

uint32_t ResourceStream::open(const char* name, uint32_t) {
    // Must come first: close releases an open member by the old entry number and generation, which
    // the next lines overwrite.
    close();
    index_ = fileIndex.find(name);
    generation_ = fileIndex.generation();
    if (index_ == FILE_NOT_INDEXED)
        return 0;
    // The answer steers every later call; NONE leaves the stream closed although the entry number
    // stays set.
    source_ = fileIndex.openEntry(index_, disk_, gzip_);
    if (source_ == ResourceSource::NONE)
        return 0;
    logf("file opened: %s\n", name);
    return 1;
}

void ResourceStream::close() {
    disk_.close();
    gzip_.close();
    // A number from an older generation is not handed back, since it need not mean the same entry
    // any more. The source is reset only afterwards because this test needs it.
    if (source_ == ResourceSource::MEMBER && current())
        fileIndex.releaseMember(index_);
    source_ = ResourceSource::NONE;
    failed_ = false;
}

int32_t ResourceStream::read(void* buffer, uint32_t count) {
    if (!isOpen() || buffer == nullptr)
        return 0;
    if (source_ == ResourceSource::DISK)
        return disk_.read(buffer, count);
    if (source_ == ResourceSource::GZIP)
        return gzip_.read(buffer, count);
    const int32_t got = fileIndex.readMember(index_, buffer, count);
    // The index's failure code must not reach callers as a byte count, so it becomes 0 and the
    // flag keeps the difference from the end of the file.
    if (got == MEMBER_READ_FAILED) {
        failed_ = true;
        return 0;
    }
    return got;
}

int32_t ResourceStream::seek(int32_t offset, uint32_t whence) {
    if (!isOpen())
        return -1;
    if (source_ == ResourceSource::DISK)
        return disk_.seek(offset, whence);
    if (source_ == ResourceSource::GZIP)
        return gzip_.seek(offset, whence);
    return fileIndex.seekMember(index_, offset, whence);
}

int32_t ResourceStream::tell() const {
    if (!isOpen())
        return -1;
    if (source_ == ResourceSource::DISK)
        return disk_.tell();
    if (source_ == ResourceSource::GZIP)
        return gzip_.tell();
    return fileIndex.memberPosition(index_);
}

int32_t ResourceStream::size() const {
    // Asks for a current entry rather than an open stream, so the size is still answered after
    // close.
    if (!current())
        return -1;
    if (source_ == ResourceSource::DISK)
        return disk_.size();
    // Closed, a gzip-packed file or a pack member: the index knows, opening a disk file if need be.
    return fileIndex.fileSize(index_);
}

const FileSystem& ResourceStream::fileSystem() const {
    return resourceFileSystem;
}

std::unique_ptr<Stream> ResourceFileSystem::newStream() const {
    return std::make_unique<ResourceStream>();
}
