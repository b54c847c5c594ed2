#pragma once
// ResourceBlock: a record pack of interface pictures held in one block while a page or a box needs it
// ("menu.dat" for the in-game menu pages, "msgb.dat" for the message boxes). Each entry is checked
// where it is taken: a picture must be a whole frame, a font must open with every listed glyph whole,
// a colour table must hold 256 colours, a rectangle table whole 16-byte records. What fails a check
// answers null, so a control that draws it draws nothing.
#include "engine/font/font.h"
#include "game/view/screen/screen_element.h"

#include <cstdint>
#include <vector>

struct SpriteFrame;

// A colour table entry: 256 colours, 5-6-5, 512 bytes.
constexpr uint32_t RESOURCE_COLOURS_BYTES = 512;
constexpr int32_t RESOURCE_COLOURS = 256;
// A rectangle record: left, top, right, bottom as signed 32-bit numbers.
constexpr uint32_t RESOURCE_RECT_BYTES = 16;

class ResourceBlock {
  public:
    ResourceBlock() = default;
    ~ResourceBlock();
    ResourceBlock(const ResourceBlock&) = delete;
    ResourceBlock& operator=(const ResourceBlock&) = delete;

    // Loads the record pack; false (after the file layer's report) when it is missing or damaged.
    [[nodiscard]] bool load(const char* file);
    // Registers the colour tables of the entries with the palette registry (picture kind), each into
    // a buffer of the block; false when an entry is no colour table or the registry refuses it.
    [[nodiscard]] bool registerPalettes(const int32_t* entries, int32_t count);
    // Unregisters the palettes and frees the block.
    void free();

    bool loaded() const { return records_ != nullptr; }
    const char* file() const { return file_; }
    int32_t count() const { return static_cast<int32_t>(count_); }
    // The bytes of an entry; null for an entry outside the block.
    const uint8_t* entry(int32_t index, uint32_t* size) const;
    // A whole sprite frame, or null.
    const SpriteFrame* picture(int32_t index) const;
    // The font of an entry, or null when it does not open with every listed glyph whole.
    const Font* font(int32_t index) const;
    // The registered colours of an entry (display format once the registry built them); null for an
    // entry that was not registered.
    const uint16_t* colours(int32_t index) const;
    // The rectangle table of an entry; an empty table for none.
    std::vector<PixelRect> rects(int32_t index) const;

  private:
    struct Registered {
        int32_t entry;
        uint16_t colours[RESOURCE_COLOURS];
    };

    uint8_t** records_ = nullptr;
    uint32_t count_ = 0;
    const char* file_ = "";
    std::vector<Font> fonts_;           // per entry; an empty font where none opened
    std::vector<Registered*> palettes_; // stable buffers for the registry
};
