/*
 * Writes and reads whole small files, resolving the Windows-style name before opening them.
 */
#include "exchange/record_file.h"

#include "platform/win32/files.h"

#include <cstdio>
#include <string>

bool writeRecordFile(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = resolveWindowsPath(name);
    if (path.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and closing flushes buffered bytes, so a late
    // write error shows here.
    return std::fclose(file) == 0 && written;
}

bool readRecordFile(const char* name, uint32_t size, std::vector<uint8_t>& bytes) {
    const std::string path = resolveWindowsPath(name);
    if (path.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // With a size of 428, a 500-byte file yields 429 bytes and is refused.
    bytes.assign(static_cast<size_t>(size) + 1, 0);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes.size() <= size;
}
