#include "draw/sprite_forms.h"

#include "draw/draw_local.h"
#include "draw/pixel_copy.h"
#include "draw/sprite_walk.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

SpriteForms g_spriteForms;

// Sixteen bytes as one value, for comparing blocks of bytes.
using ByteBlock = uint64_t __attribute__((vector_size(16)));

ByteBlock loadBlock(const uint8_t* at) {
    ByteBlock block;
    std::memcpy(&block, at, sizeof(block));
    return block;
}

uint64_t loadWord(const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
}

// Whether n bytes at a and b are the same: sixteen at a time, sixty-four to a round, and the last
// block overlapping the ones before; without an early way out, as the bytes are the same almost always.
bool sameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
    if (n >= 16) {
        ByteBlock differ{0, 0};
        size_t i = 0;
        for (; i + 64 <= n; i += 64)
            differ |= (loadBlock(a + i) ^ loadBlock(b + i)) |
                      (loadBlock(a + i + 16) ^ loadBlock(b + i + 16)) |
                      (loadBlock(a + i + 32) ^ loadBlock(b + i + 32)) |
                      (loadBlock(a + i + 48) ^ loadBlock(b + i + 48));
        for (; i + 16 <= n; i += 16)
            differ |= loadBlock(a + i) ^ loadBlock(b + i);
        differ |= loadBlock(a + n - 16) ^ loadBlock(b + n - 16);
        return (differ[0] | differ[1]) == 0;
    }
    if (n >= 8)
        return ((loadWord(a) ^ loadWord(b)) | (loadWord(a + n - 8) ^ loadWord(b + n - 8))) == 0;
    uint32_t differ = 0;
    for (size_t i = 0; i < n; ++i)
        differ |= uint32_t{a[i]} ^ b[i];
    return differ == 0;
}

// Whether the caller's row whose count is at `at` holds the count and the runs of the form's row
// there; moves `at` past the row. The runs are read only once the counts matched.
bool holdsRow(const uint8_t* made, const uint8_t* bytes, size_t& at) {
    const uint16_t length = spriteRowBytes(made + at);
    if (spriteRowBytes(bytes + at) != length)
        return false;
    at += SPRITE_ROW_COUNT_BYTES;
    if (!sameBytes(bytes + at, made + at, length))
        return false;
    at += length;
    return true;
}

// Whether the caller's frame still holds the bytes the form was made from. Row by row: a row's count is
// read only once every byte before it matched, so no byte is read that the caller's frame does not
// claim by its own header and counts.
bool holdsFrame(const SpriteForm& form, const uint8_t* bytes) {
    const uint8_t* made = form.frame.data();
    if (!sameBytes(bytes, made, SPRITE_HEADER_BYTES))
        return false;
    size_t at = SPRITE_HEADER_BYTES;
    for (uint32_t row = 0; row < form.header.height; ++row) {
        if (!holdsRow(made, bytes, at))
            return false;
    }
    return true;
}

bool holdsPalette(const SpriteForm& form, const uint16_t* palette) {
    return sameBytes(reinterpret_cast<const uint8_t*>(palette),
                     reinterpret_cast<const uint8_t*>(form.palette.data()), 256 * sizeof(uint16_t));
}

// The bytes from the frame's start to the end of its last row, by its own counts.
size_t frameSize(const uint8_t* bytes, uint16_t height) {
    size_t at = SPRITE_HEADER_BYTES;
    for (uint32_t row = 0; row < height; ++row)
        at += SPRITE_ROW_COUNT_BYTES + spriteRowBytes(bytes + at);
    return at;
}

// The run handler that turns one row's runs into spans: transparent runs only move the column, and a
// run that starts where the row's last span ends lengthens it.
struct SpanMaker {
    SpriteForm& form;
    const uint16_t* palette;
    size_t rowFirst; // the row's first span
    uint32_t column = 0;

    void open(int32_t count) {
        if (form.spans.size() > rowFirst) {
            FormSpan& last = form.spans.back();
            if (uint32_t{last.column} + last.count == column) {
                last.count = static_cast<uint16_t>(last.count + count);
                return;
            }
        }
        form.spans.push_back({static_cast<uint16_t>(column), static_cast<uint16_t>(count),
                              static_cast<uint32_t>(form.colours.size())});
    }
    bool skip(int32_t count) {
        column += static_cast<uint32_t>(count);
        return true;
    }
    bool literal(const uint8_t* items, int32_t count, bool) {
        if (count > 0) {
            open(count);
            for (int32_t i = 0; i < count; ++i)
                form.colours.push_back(palette[items[i]]);
        }
        return skip(count);
    }
    bool fill(const uint8_t* item, int32_t count) {
        if (count > 0) {
            open(count);
            form.colours.insert(form.colours.end(), static_cast<size_t>(count), palette[*item]);
        }
        return skip(count);
    }
    bool cut() { return false; }
};

void makeSpans(SpriteForm& form, const uint16_t* palette) {
    const uint8_t* bytes = form.frame.data();
    size_t at = SPRITE_HEADER_BYTES;
    form.rowSpans.reserve(size_t{form.header.height} + 1);
    for (uint32_t row = 0; row < form.header.height; ++row) {
        form.rowSpans.push_back(static_cast<uint32_t>(form.spans.size()));
        const uint8_t* run = bytes + at + SPRITE_ROW_COUNT_BYTES;
        const uint8_t* end = run + spriteRowBytes(bytes + at);
        SpanMaker maker{form, palette, form.spans.size()};
        while (run < end && sprite_runs::Rle7PaletteRuns::next(run, end, maker)) {
        }
        at = static_cast<size_t>(end - bytes);
    }
    form.rowSpans.push_back(static_cast<uint32_t>(form.spans.size()));
}

// count colours from `from` into a ring row.
void copySpan(uint16_t* to, const uint16_t* from, int32_t count) {
    copyPixels(to, reinterpret_cast<const uint8_t*>(from), count);
}

} // namespace

size_t SpriteForm::bytes() const {
    return sizeof(SpriteForm) + frame.size() + palette.size() * sizeof(uint16_t) +
           rowSpans.size() * sizeof(uint32_t) + spans.size() * sizeof(FormSpan) +
           colours.size() * sizeof(uint16_t);
}

size_t SpriteForms::KeyHash::operator()(const Key& key) const {
    return std::hash<const void*>()(key.frame) ^ (std::hash<const void*>()(key.palette) * 31);
}

bool SpriteForms::draw(const SpriteFrame* frame, const uint16_t* palette, int32_t targetRing, int32_t x,
                       int32_t y) {
    if (frame == nullptr || palette == nullptr)
        return false;
    const uint8_t* bytes = spriteBytes(frame);
    const SpriteFrameHeader header = readSpriteFrameHeader(bytes);
    const uint32_t area = uint32_t{header.width} * header.height;
    if (area < FORM_SMALLEST_AREA || area > FORM_LARGEST_AREA)
        return false;
    const Key key{frame, palette};
    auto found = forms_.find(key);
    if (found != forms_.end() && holdsPalette(found->second, palette)) {
        const SpriteForm& form = found->second;
        if (!form.drawable) {
            if (holdsFrame(form, bytes))
                return false;
        } else if (drawSpriteForm(form, bytes, targetRing, x, y)) {
            return true;
        }
    }
    if (found != forms_.end()) {
        bytes_ -= found->second.bytes();
        forms_.erase(found);
    }
    const size_t size = frameSize(bytes, header.height);
    if (size > FORM_LARGEST_FRAME_BYTES)
        return false;
    SpriteForm made = makeSpriteForm(bytes, size, palette);
    if (bytes_ + made.bytes() > FORM_STORE_BYTES)
        clear();
    bytes_ += made.bytes();
    const SpriteForm& form = forms_.insert_or_assign(key, std::move(made)).first->second;
    // A form just made holds the frame, so it draws the whole frame; the rows a stale form drew
    // before it found the change are drawn again with the same pixels.
    return form.drawable && drawSpriteForm(form, bytes, targetRing, x, y);
}

void SpriteForms::clear() {
    forms_.clear();
    bytes_ = 0;
}

SpriteForms& spriteForms() {
    return g_spriteForms;
}

SpriteForm makeSpriteForm(const uint8_t* bytes, size_t size, const uint16_t* palette) {
    SpriteForm form;
    form.frame.assign(bytes, bytes + size);
    form.palette.assign(palette, palette + 256);
    form.header = readSpriteFrameHeader(bytes);
    if (checkSpriteFrame(form.frame.data(), size, SpriteEncoding::RLE7) != size)
        return form;
    makeSpans(form, palette);
    form.drawable = true;
    return form;
}

bool drawSpriteForm(const SpriteForm& form, const uint8_t* bytes, int32_t targetRing, int32_t x, int32_t y) {
    const uint8_t* made = form.frame.data();
    if (!sameBytes(bytes, made, SPRITE_HEADER_BYTES))
        return false;
    ClipBox clip;
    if (!screenClip(clip))
        return true;
    // Nothing is drawn where the walk draws nothing by the header alone.
    const int64_t left = int64_t{x} + form.header.offsetX;
    const int64_t top = int64_t{y} + form.header.offsetY;
    const int64_t width = form.header.width;
    const int64_t height = form.header.height;
    if (height == 0 || top > clip.bottom || top + height - 1 < clip.top || left > clip.right ||
        left < -sprite_walk::FARTHEST_RUN_END)
        return true;
    const int32_t firstY = static_cast<int32_t>(std::max<int64_t>(top, clip.top));
    const int32_t lastY = static_cast<int32_t>(std::min<int64_t>(top + height - 1, clip.bottom));

    // The rows above the clip are not drawn, but their counts place the rows that are.
    size_t at = SPRITE_HEADER_BYTES;
    for (int64_t r = top; r < firstY; ++r) {
        const uint16_t length = spriteRowBytes(made + at);
        if (spriteRowBytes(bytes + at) != length)
            return false;
        at += SPRITE_ROW_COUNT_BYTES + length;
    }

    // A row is drawn from the form once the caller's row holds the bytes the form was made from, which
    // passed the check: no row reaches past the header's width.
    const int32_t column = static_cast<int32_t>(left);
    const bool whole = left >= clip.left && left + width - 1 <= clip.right;
    const RingRows rows = RingRows::of(targetRing);
    SpriteRow row = rows.at(firstY);
    const FormSpan* spans = form.spans.data();
    const uint16_t* colours = form.colours.data();
    for (int64_t r = firstY - top;; ++r) {
        if (!holdsRow(made, bytes, at))
            return false;
        const FormSpan* span = spans + form.rowSpans[static_cast<size_t>(r)];
        const FormSpan* end = spans + form.rowSpans[static_cast<size_t>(r) + 1];
        if (whole) {
            for (; span < end; ++span)
                copySpan(row.pixels + column + span->column, colours + span->at, span->count);
        } else {
            for (; span < end; ++span) {
                const int64_t from = int64_t{column} + span->column;
                const int64_t start = std::max<int64_t>(from, clip.left);
                const int64_t stop = std::min<int64_t>(from + span->count, int64_t{clip.right} + 1);
                if (start < stop)
                    copySpan(row.pixels + start, colours + span->at + (start - from),
                             static_cast<int32_t>(stop - start));
            }
        }
        if (row.y == lastY)
            return true;
        rows.down(row);
    }
}
