#pragma once
// The drawn form of a 7-bit palette frame: what the palette copy drawer leaves in the ring when it
// draws the frame through one palette, made on the first draw of that frame with that palette and
// drawn from then on without decoding or looking up a colour. Each row is a list of spans of drawn
// pixels with their colours already in the display's format; transparent runs are gone, and runs
// that touch are one span, so a row costs one block copy per stretch of opaque pixels.
//
// Frames and palettes belong to the caller, who may free, reload or rewrite them at any time without
// telling the back-end. A form therefore keeps a copy of the bytes it was made from and of the
// palette's colours, and draws a row only once the caller's frame is seen to hold that row's bytes
// (and the counts of the rows before it) and the palette those colours; otherwise the form is made
// again. A form is never drawn for a frame that fails checkSpriteFrame: such a frame is left to the
// walk, which trusts it no further than its row counts.
//
// The forms are the back-end's own, in one store that frees them when it is full, when the display
// closes, and at unload. They change only how fast a frame is drawn, never a pixel.
#include "draw/clip.h"
#include "draw/sprite_frame.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// A stretch of drawn pixels of one row: count pixels from column (counted from the frame's first
// pixel) on, whose colours start at `at` in the form's colours.
struct FormSpan {
    uint16_t column;
    uint16_t count;
    uint32_t at;
};

struct SpriteForm {
    std::vector<uint8_t> frame;     // the frame's bytes as the form was made from them
    std::vector<uint16_t> palette;  // the palette's 256 colours then
    SpriteFrameHeader header;       // read from `frame`
    bool drawable = false;          // false for a frame that failed the check: the walk draws it
    std::vector<uint32_t> rowSpans; // height + 1 entries: row r's spans are [rowSpans[r], rowSpans[r + 1])
    std::vector<FormSpan> spans;
    std::vector<uint16_t> colours;

    size_t bytes() const;
};

// The frames that gain from a form: drawn often and large enough that the look-up costs less than
// the runs it saves (by the header's claim, which only picks the path). A form holds a colour per
// pixel and a copy of the frame, so frames larger than a screen or than a few megabytes of runs are
// left to the walk.
constexpr uint32_t FORM_SMALLEST_AREA = 256;
constexpr uint32_t FORM_LARGEST_AREA = uint32_t{1} << 20;
constexpr size_t FORM_LARGEST_FRAME_BYTES = size_t{4} << 20;
// The store frees every form when it would grow past this.
constexpr size_t FORM_STORE_BYTES = size_t{32} << 20;

// The forms by frame and palette.
class SpriteForms {
  public:
    // Draws the frame through the palette into a ring from its form, made on the first draw and made
    // again when the frame or the palette no longer hold what it was made from. False, with nothing
    // drawn, when the frame is left to the walk: no frame or palette, too small or too large for a
    // form, or failing the check.
    [[nodiscard]] bool draw(const SpriteFrame* frame, const uint16_t* palette, int32_t targetRing, int32_t x,
                            int32_t y);
    void clear();
    size_t bytes() const { return bytes_; }

  private:
    struct Key {
        const void* frame;
        const void* palette;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    std::unordered_map<Key, SpriteForm, KeyHash> forms_;
    size_t bytes_ = 0;
};

// The back-end's one store.
SpriteForms& spriteForms();

// Makes the form of a frame, whose rows end `size` bytes after its start, through a palette.
SpriteForm makeSpriteForm(const uint8_t* bytes, size_t size, const uint16_t* palette);

// Draws a drawable form at (x, y) into a ring, clipped as the walk clips, row by row as long as the
// caller's frame at `bytes` holds what the form was made from. False when a row differs: the rows
// before it are drawn, the rest not.
[[nodiscard]] bool drawSpriteForm(const SpriteForm& form, const uint8_t* bytes, int32_t targetRing, int32_t x,
                                  int32_t y);
