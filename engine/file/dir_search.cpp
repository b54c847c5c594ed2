/*
 * Walks the matches of a wildcard mask with FindFirstFileA and FindNextFileA; a search begun by
 * the constructor hands out its first match through next(), while after start() that match is
 * already the current one.
 */
#include "engine/file/file_local.h"

Win32DirSearch::Win32DirSearch(const char* mask) {
    // Set last, since the close() inside start() clears it.
    pending_ = start(mask);
}

bool Win32DirSearch::start(const char* mask) {
    close();
    findHandle_ = FindFirstFileA(mask, &data_);
    return findHandle_ != INVALID_HANDLE_VALUE;
}

void Win32DirSearch::close() {
    if (findHandle_ != INVALID_HANDLE_VALUE)
        FindClose(findHandle_);
    findHandle_ = INVALID_HANDLE_VALUE;
    pending_ = false;
}

bool Win32DirSearch::next() {
    if (pending_) {
        pending_ = false;
        return true;
    }
    if (findHandle_ == INVALID_HANDLE_VALUE)
        return false;
    return FindNextFileA(findHandle_, &data_) != 0;
}

uint64_t Win32DirSearch::lastWriteTime() const {
    return uint64_t{data_.lastWriteTime.highDateTime} << 32 | data_.lastWriteTime.lowDateTime;
}
