#pragma once
// A savegame file held whole in memory, inflated, for the tool that inspects and damages savegames and
// for the tests that read damaged ones. The layout is the game's: an optional network head (identity,
// player mask), the menu block (u32 length and bytes), the scrambler header (u32 flag, u32 seed), then
// the body from the magic on, scrambled when the flag is set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SavegameHead {
    bool network = false;
    uint8_t identity[16] = {};
    uint32_t playerMask = 0;
    uint32_t menuLength = 0;
    size_t scramblerAt = 0; // offset of the scrambler header
    uint32_t scrambleFlag = 0;
    uint32_t scrambleSeed = 0;
    size_t bodyAt = 0; // offset of the magic
};

// The inflated bytes of a gzip savegame; false when it cannot be read or is damaged.
[[nodiscard]] bool readSavegameImage(const std::string& path, std::vector<uint8_t>& bytes);
// Writes the bytes as a gzip file; false when a write or the close fails.
[[nodiscard]] bool writeSavegameImage(const std::string& path, const std::vector<uint8_t>& bytes);
// The head of an image; false when the image is too short for it.
[[nodiscard]] bool readSavegameHead(const std::vector<uint8_t>& bytes, bool network, SavegameHead& head);
// The body from the magic on, unscrambled; and the body put back, scrambled as the head says.
std::vector<uint8_t> plainSavegameBody(const std::vector<uint8_t>& bytes, const SavegameHead& head);
void setPlainSavegameBody(std::vector<uint8_t>& bytes, const SavegameHead& head,
                          const std::vector<uint8_t>& body);

// The damages the savegame tests read: each returns the damaged image, or false when the image does
// not reach the place named.
[[nodiscard]] bool truncateSavegame(std::vector<uint8_t>& bytes, size_t size);
[[nodiscard]] bool flipSavegameByte(std::vector<uint8_t>& bytes, size_t offset);
// Writes a little-endian u32 at an offset of the plain body (0 is the magic, 4 the version).
[[nodiscard]] bool patchSavegameWord(std::vector<uint8_t>& bytes, const SavegameHead& head, size_t bodyOffset,
                                     uint32_t value);
