#include "engine/file/gz_file_stream.h"

#include "engine/file/file_local.h"
#include "platform/win32/files.h"

#include <cstring>
#include <sys/stat.h>
#include <zlib.h>

const GzFileSystem gzFileSystem;

namespace {
constexpr int ANSI_NAME_SIZE = 256;

// Folder and file names go to the platform in its code page. This platform names files in UTF-8, so
// the conversion keeps the bytes; a name that does not fit the 256-byte buffer is refused.
bool toAnsiName(const char* name, char* out) {
    if (name == nullptr || std::strlen(name) >= ANSI_NAME_SIZE)
        return false;
    std::strcpy(out, name);
    return true;
}

gzFile_s* openGzip(const char* name, const char* gzMode) {
    // zlib opens the disk path itself, so the Windows-style name is resolved here; a folder is no file.
    std::string path = resolveWindowsPath(name);
    struct stat info {};
    if (path.empty() || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
        return nullptr;
    return gzopen(path.c_str(), gzMode);
}
} // namespace

uint32_t GzFileStream::open(const char* name, uint32_t mode) {
    close();
    uint32_t kind = mode & OPEN_MODE_MASK;
    const char* gzMode = kind == OPEN_READ ? "rb" : kind == OPEN_CREATE ? "wb" : nullptr;
    if (name == nullptr || gzMode == nullptr)
        return 0;
    file_ = openGzip(name, gzMode);
    if (file_ == nullptr && kind == OPEN_CREATE && (mode & OPEN_MAKE_FOLDER) != 0) {
        char ansi[ANSI_NAME_SIZE];
        char folder[ANSI_NAME_SIZE];
        if (toAnsiName(name, ansi) && folderOfName(ansi, folder, sizeof folder)) {
            fileSystem().makeDirectory(folder);
            file_ = openGzip(name, gzMode);
        }
    }
    return isOpen();
}

void GzFileStream::close() {
    if (file_ != nullptr)
        gzclose(file_);
    file_ = nullptr;
    failed_ = false;
}

bool GzFileStream::closeChecked() {
    if (file_ == nullptr)
        return false;
    const int result = gzclose(file_);
    file_ = nullptr;
    failed_ = false;
    return result == Z_OK;
}

int32_t GzFileStream::read(void* buffer, uint32_t count) {
    if (!isOpen() || count == 0 || failed_)
        return 0;
    int got = gzread(file_, buffer, count > STREAM_MAX_TRANSFER ? STREAM_MAX_TRANSFER : count);
    // zlib hands out what inflated before the damage and reports a file cut short only through its
    // error state (a short count, as at the end), so the state is asked after every read. The bytes of
    // a damaged member are not trusted: the read fails whole.
    int error = Z_OK;
    gzerror(file_, &error);
    if (got < 0 || error != Z_OK) {
        failed_ = true;
        return 0;
    }
    return got;
}

int32_t GzFileStream::write(const void* buffer, uint32_t count) {
    if (!isOpen() || count == 0)
        return 0;
    int put = gzwrite(file_, buffer, count > STREAM_MAX_TRANSFER ? STREAM_MAX_TRANSFER : count);
    return put > 0 ? put : 0;
}

int32_t GzFileStream::flush() {
    if (!isOpen())
        return -1;
    return gzflush(file_, Z_SYNC_FLUSH) == Z_OK ? 1 : 0;
}

int32_t GzFileStream::seek(int32_t offset, uint32_t whence) {
    if (!isOpen() || whence > STREAM_SEEK_END)
        return -1;
    // zlib drops its buffer on every seek, even to where the stream already is; the chunk walks of
    // mission containers seek to each header, so staying put must not cost a refill.
    if (whence == STREAM_SEEK_START && offset >= 0 && gztell(file_) == offset)
        return offset;
    z_off_t position = gzseek(file_, offset, static_cast<int>(whence));
    return position < 0 || position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

int32_t GzFileStream::tell() const {
    if (!isOpen())
        return -1;
    z_off_t position = gztell(file_);
    return position < 0 || position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

const FileSystem& GzFileStream::fileSystem() const {
    return gzFileSystem;
}

std::unique_ptr<Stream> GzFileSystem::newStream() const {
    return std::make_unique<GzFileStream>();
}

uint32_t GzFileSystem::makeDirectory(const char* name) const {
    char ansi[ANSI_NAME_SIZE];
    return toAnsiName(name, ansi) && CreateDirectoryA(ansi, nullptr);
}
