/*
 * Inflates a savegame into memory and cuts it into a menu part and a game part, each written as
 * its own file. A network savegame has a head in front of the same layout, which split() skips and
 * readSaveIdentity() reads alone.
 */
#include "exchange/savegame_split.h"

#include "engine/bytes/little_endian.h"

#include "platform/win32/files.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The whole inflated savegame of a Windows-style name.
bool inflateWhole(const char* name, std::vector<uint8_t>& bytes) {
    const std::string path = resolveWindowsPath(name);
    return !path.empty() && inflateSavegameFile(path, bytes);
}

bool writeFile(const char* name, const uint8_t* data, size_t size) {
    const std::string path = resolveWindowsPath(name);
    if (path.empty())
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// After the skipped head come a 32-bit menu length, the menu part and the game part. With no head,
// 1000 bytes and a menu length of 428, the menu part starts at byte 4 and the game part at 432
// with 568 bytes.
bool split(const char* savegame, size_t skipped) {
    std::vector<uint8_t> bytes;
    if (!inflateWhole(savegame, bytes) || bytes.size() < skipped + 4)
        return false;
    const uint64_t menuLength = loadU32LE(bytes.data() + skipped);
    const size_t menuStart = skipped + 4;
    // Compared with the bytes left, which the check above keeps from going below zero, so no sum
    // with the file's length value can wrap.
    if (menuLength > bytes.size() - menuStart)
        return false;
    const size_t gameStart = menuStart + static_cast<size_t>(menuLength);
    // Both files belong together: if either write fails, both are deleted so that no half of a
    // pair is left to be read.
    if (writeFile(SPLIT_MENU_SAV, bytes.data() + menuStart, static_cast<size_t>(menuLength)) &&
        writeFile(SPLIT_GAME_SAV, bytes.data() + gameStart, bytes.size() - gameStart))
        return true;
    (void)DeleteFileA(SPLIT_MENU_SAV);
    (void)DeleteFileA(SPLIT_GAME_SAV);
    return false;
}

} // namespace

bool inflateSavegameFile(const std::string& path, std::vector<uint8_t>& bytes) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    // zlib inflates straight into the vector's free room, which doubles as it fills: each byte is
    // copied once more at most per doubling, never through a buffer in between.
    constexpr size_t PIECE_BYTES = 65536;
    size_t filled = 0;
    bool good = true;
    for (;;) {
        // The room grows from 65536 to 131072 to 262144 bytes, so a full piece fits before each
        // read.
        if (bytes.size() - filled < PIECE_BYTES)
            bytes.resize(std::max(bytes.size() * 2, filled + PIECE_BYTES));
        const int got = gzread(file, bytes.data() + filled, static_cast<unsigned>(PIECE_BYTES));
        int error = Z_OK;
        // A file cut short can still deliver bytes with a count that looks normal; the stream's
        // error state tells it from a proper end.
        gzerror(file, &error);
        if (got < 0 || error != Z_OK) {
            good = false;
            break;
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    // Closing comes first in the expression so that the handle is released after a failed read
    // too.
    return gzclose(file) == Z_OK && good;
}

bool extractSaveGame(const char* savegame) {
    return split(savegame, 0);
}

bool extractMultiplayerSave(const char* savegame) {
    return split(savegame, SAVEGAME_NETWORK_HEAD_BYTES);
}

bool readSaveIdentity(const char* savegame, uint8_t (&head)[SAVEGAME_NETWORK_HEAD_BYTES]) {
    const std::string path = resolveWindowsPath(savegame);
    gzFile file = path.empty() ? nullptr : gzopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // An error (-1) and a file shorter than the head both fail the comparison below; the head may
    // then be partly filled.
    const int got = gzread(file, head, sizeof head);
    gzclose(file);
    return got == static_cast<int>(sizeof head);
}
