/*
 * Loads a savegame as inflated bytes, edits them in memory and writes them back gzip-packed.
 * readSavegameHead() has to succeed before the body functions are used, since they rely on its
 * body offset, flag and seed. Patching takes the body out in plain form and puts it back
 * scrambled, while truncating and flipping work on the image as it stands.
 */
#include "tools/save/savegame_image.h"

#include "engine/bytes/little_endian.h"
#include "engine/file/scrambler.h"
#include "exchange/savegame_split.h"

#include <zlib.h>

#include <cstring>

namespace {

// The body's bytes through the scrambler the head names (scrambling and unscrambling are the same XOR).
std::vector<uint8_t> throughScrambler(std::vector<uint8_t> body, const SavegameHead& head) {
    BlockScrambler scrambler;
    scrambler.enabled = head.scrambleFlag != 0;
    // Each call starts a new scrambler from the seed in the head, so both directions run through
    // the same sequence and cancel out.
    scrambler.state = head.scrambleSeed;
    scrambler.apply(body.data(), body.data(), static_cast<uint32_t>(body.size()));
    return body;
}

} // namespace

bool readSavegameImage(const std::string& path, std::vector<uint8_t>& bytes) {
    return inflateSavegameFile(path, bytes);
}

bool writeSavegameImage(const std::string& path, const std::vector<uint8_t>& bytes) {
    gzFile file = gzopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = bytes.empty() || gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                                              static_cast<int>(bytes.size());
    // gzclose stands first so that the file is closed even after a failed write; it also flushes
    // what is still pending.
    return gzclose(file) == Z_OK && written;
}

bool readSavegameHead(const std::vector<uint8_t>& bytes, bool network, SavegameHead& head) {
    head = SavegameHead{};
    head.network = network;
    size_t at = 0;
    if (network) {
        // 16 bytes of identity and 4 of player mask.
        if (bytes.size() < 20)
            return false;
        std::memcpy(head.identity, bytes.data(), sizeof head.identity);
        head.playerMask = loadU32LE(bytes.data() + 16);
        at = 20;
    }
    if (bytes.size() < at + 4)
        return false;
    head.menuLength = loadU32LE(bytes.data() + at);
    at += 4;
    // Subtracting from the size avoids a sum that a huge menu length could overflow, and the first
    // test keeps the second from going below zero. In a 100-byte image without a network head 96
    // bytes follow the length: a menu of 88 leaves just the 8 for the scrambler header, 89 is
    // refused.
    if (head.menuLength > bytes.size() - at || bytes.size() - at - head.menuLength < 8)
        return false;
    head.scramblerAt = at + head.menuLength;
    head.scrambleFlag = loadU32LE(bytes.data() + head.scramblerAt);
    head.scrambleSeed = loadU32LE(bytes.data() + head.scramblerAt + 4);
    head.bodyAt = head.scramblerAt + 8;
    return true;
}

std::vector<uint8_t> plainSavegameBody(const std::vector<uint8_t>& bytes, const SavegameHead& head) {
    return throughScrambler(
        std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(head.bodyAt), bytes.end()), head);
}

void setPlainSavegameBody(std::vector<uint8_t>& bytes, const SavegameHead& head,
                          const std::vector<uint8_t>& body) {
    const std::vector<uint8_t> scrambled = throughScrambler(body, head);
    // Everything before the body stays; the new body may be longer or shorter than the old one.
    bytes.resize(head.bodyAt);
    bytes.insert(bytes.end(), scrambled.begin(), scrambled.end());
}

bool truncateSavegame(std::vector<uint8_t>& bytes, size_t size) {
    if (size > bytes.size())
        return false;
    bytes.resize(size);
    return true;
}

bool flipSavegameByte(std::vector<uint8_t>& bytes, size_t offset) {
    if (offset >= bytes.size())
        return false;
    // Inverting all bits is sure to change the byte, 0x12 to 0xED, and a second flip restores it.
    bytes[offset] ^= 0xFF;
    return true;
}

bool patchSavegameWord(std::vector<uint8_t>& bytes, const SavegameHead& head, size_t bodyOffset,
                       uint32_t value) {
    // The change is made on a plain copy, so the image is still untouched when the offset is
    // refused.
    std::vector<uint8_t> body = plainSavegameBody(bytes, head);
    if (bodyOffset + 4 > body.size())
        return false;
    storeU32LE(body.data() + bodyOffset, value);
    setPlainSavegameBody(bytes, head, body);
    return true;
}
