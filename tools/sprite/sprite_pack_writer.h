#pragma once
// Writes sprite packs: the u32 file offsets of the n items, the u32 file offset of the end of the
// last one, then the items one after the other (the loader knows n from elsewhere).
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> writeSpritePack(const std::vector<std::vector<uint8_t>>& items);
// False when the file cannot be written.
bool writeSpritePackFile(const std::string& path, const std::vector<std::vector<uint8_t>>& items);

// A pack's bytes with the colour file of the palette its frames were encoded through, as the
// generators of packs keep them once drawn.
struct PackedSprites {
    std::vector<uint8_t> pack;
    std::vector<uint8_t> col;

    // What a drawer makes that returns the pack and fills the colour file it is given.
    template <typename Draw> static PackedSprites of(Draw&& draw) {
        PackedSprites made;
        made.pack = draw(made.col);
        return made;
    }
    // A copy of the pack, with a copy of the colour file in `colOut`.
    std::vector<uint8_t> copyOut(std::vector<uint8_t>& colOut) const {
        colOut = col;
        return pack;
    }
};
