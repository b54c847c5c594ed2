/*
 * Encodes a picture in two stages: each pixel is first classified as transparent or as a value of
 * the chosen encoding, then each row of those items is packed into runs. The classified items, not
 * the picture, decide both the trimmed rectangle and the runs, so a pixel that an encoding cannot
 * show counts as empty in both. A frame is a header followed by its rows, each led by a 16-bit
 * byte count. The two batch functions build their palette from the pictures before encoding any
 * frame, because the frames store indices into it.
 */
#include "tools/sprite/sprite_encoder.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// One pixel as the run builder sees it: transparent, or a value (palette index or 5-6-5 colour) that
// the 6-bit encoding may draw blended.
struct Item {
    // Items start out transparent, so classify can skip a pixel simply by leaving its item
    // untouched.
    bool transparent = true;
    bool blended = false;
    uint16_t value = 0;
};

// These encodings spend one bit of the control byte on the kind of run and seven on its length.
// With no code left for transparency, they write it as a one-colour run of a reserved value: 0, or
// SPRITE_TRANSPARENT_KEY for direct colours.
bool isSevenBit(SpriteEncoding encoding) {
    return encoding == SpriteEncoding::RLE7 || encoding == SpriteEncoding::ALPHA ||
           encoding == SpriteEncoding::DIRECT;
}

// Builds the runs of one row of one encoding.
class RowEncoder {
  public:
    RowEncoder(SpriteEncoding encoding, ByteWriter& out) : encoding_(encoding), out_(out) {}

    // Walks the row from left to right, and each pass consumes at least one item. As an RLE6
    // example, 3 transparent items, 20 of value 5, 2 of value 7 and a transparent tail become C3,
    // 94 05, 02 07 07 in hex. A row with nothing opaque writes no bytes at all.
    void encode(const std::vector<Item>& items) {
        size_t end = items.size();
        while (end > 0 && items[end - 1].transparent)
            --end; // what a row leaves out stays as it was, exactly as a transparent run would
        size_t i = 0;
        while (i < end) {
            if (items[i].transparent) {
                size_t j = i;
                while (j < end && items[j].transparent)
                    ++j;
                transparent(j - i);
                i = j;
                continue;
            }
            const size_t repeat = repeatLength(items, i, end);
            if (repeats(items[i]) && repeat >= shortestRepeat()) {
                fill(items[i].value, repeat);
                i += repeat;
                continue;
            }
            size_t j = i;
            // A literal run carries one blended flag for all its pixels, so it must end where the
            // flag changes.
            while (j < end && !items[j].transparent && items[j].blended == items[i].blended) {
                // Ends the literal where a stretch worth filling begins, so that the next pass of
                // the outer loop can fill it. The item at i needs no such test, as it was refused
                // as a fill just above; testing only from j > i also ensures that the literal
                // holds at least one item.
                if (j > i && repeats(items[j]) && repeatLength(items, j, end) >= shortestRepeat())
                    break;
                ++j;
            }
            literal(items, i, j);
            i = j;
        }
    }

  private:
    // The length shares its byte with the kind of run: RLE6 uses the top two bits for the kind and
    // leaves six for the length, while the others use only the top bit.
    size_t longestRun() const { return encoding_ == SpriteEncoding::RLE6 ? 63 : 127; }

    // The shortest stretch of one colour stored as a one-colour run (the shadow mask has no other
    // kind). Frames are drawn far more often than stored: each run costs the drawer a decision, so a
    // stretch leaves its literal run only when filling it saves more than the two runs it adds. A
    // direct-colour literal is a plain copy, a palette literal a lookup per pixel, hence the lengths.
    size_t shortestRepeat() const {
        switch (encoding_) {
        case SpriteEncoding::SHADOW:
            return 1;
        case SpriteEncoding::DIRECT:
            return SPRITE_DIRECT_SHORTEST_FILL;
        default:
            return SPRITE_PALETTE_SHORTEST_FILL;
        }
    }

    // Whether a one-colour run can hold the item: not a blended pixel (there are no blended one-colour
    // runs), and not the value that makes a 7-bit one-colour run transparent.
    bool repeats(const Item& item) const {
        switch (encoding_) {
        case SpriteEncoding::SHADOW:
            return true;
        case SpriteEncoding::RLE6:
            return !item.blended;
        case SpriteEncoding::DIRECT:
            return item.value != SPRITE_TRANSPARENT_KEY;
        default:
            return item.value != 0;
        }
    }

    // Counts the equal items from `from` onwards, stopping at `end`. The blended flag must match
    // too, since a blended and a plain pixel of the same value cannot share a run.
    static size_t repeatLength(const std::vector<Item>& items, size_t from, size_t end) {
        size_t j = from;
        while (j < end && !items[j].transparent && items[j].value == items[from].value &&
               items[j].blended == items[from].blended)
            ++j;
        return j - from;
    }

    // Writes a value in the encoding's own width: two bytes for a direct colour, one for a palette
    // index and none for a shadow, whose runs are control bytes alone.
    void item(uint16_t value) {
        if (encoding_ == SpriteEncoding::DIRECT)
            out_.writeU16(value);
        else if (encoding_ != SpriteEncoding::SHADOW)
            out_.writeU8(static_cast<uint8_t>(value));
    }

    // Splits a gap longer than one run can hold. In RLE7, 200 pixels become runs of 127 and 73,
    // written FF 00 C9 00 in hex; RLE6 and the shadow mask write control bytes with no value after
    // them.
    void transparent(size_t count) {
        for (size_t done = 0; done < count;) {
            const size_t n = std::min(count - done, longestRun());
            if (isSevenBit(encoding_)) {
                out_.writeU8(static_cast<uint8_t>(0x80 | n));
                item(encoding_ == SpriteEncoding::DIRECT ? SPRITE_TRANSPARENT_KEY : 0);
            } else {
                out_.writeU8(static_cast<uint8_t>((encoding_ == SpriteEncoding::RLE6 ? 0xC0 : 0x80) | n));
            }
            done += n;
        }
    }

    // Long stretches are split as in transparent(), with the value repeated after each control
    // byte: 100 pixels of value v in RLE6 become BF v A5 v, that is 63 and 37 pixels. The caller
    // must have checked repeats(), or a 7-bit run of the reserved value would read as transparent.
    void fill(uint16_t value, size_t count) {
        for (size_t done = 0; done < count;) {
            const size_t n = std::min(count - done, longestRun());
            // A shadow run is the mask's plain run; every other one-colour run has bit 7 set.
            out_.writeU8(static_cast<uint8_t>((encoding_ == SpriteEncoding::SHADOW ? 0x00 : 0x80) | n));
            item(value);
            done += n;
        }
    }

    // The first item's blended flag stands for the whole range, which holds because encode() cuts
    // its literals where the flag changes. Shadow rows never come here, since for them any opaque
    // item already counts as a fill.
    void literal(const std::vector<Item>& items, size_t from, size_t to) {
        const uint8_t code = encoding_ == SpriteEncoding::RLE6 && items[from].blended ? 0x40 : 0x00;
        for (size_t at = from; at < to;) {
            const size_t n = std::min(to - at, longestRun());
            out_.writeU8(static_cast<uint8_t>(code | n));
            for (size_t k = 0; k < n; ++k)
                item(items[at + k].value);
            at += n;
        }
    }

    SpriteEncoding encoding_;
    ByteWriter& out_;
};

void require(bool condition, const std::string& message) {
    if (!condition)
        throw std::invalid_argument(message);
}

// Every pixel of the picture as an item of the encoding.
std::vector<Item> classify(const SpritePicture& picture, const SpriteEncodeOptions& options) {
    std::vector<Item> items(static_cast<size_t>(picture.width) * picture.height);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            Item& item = items[static_cast<size_t>(y) * picture.width + x];
            if (picture.transparentAt(x, y, options.key))
                continue;
            const uint32_t rgb = picture.at(x, y);
            // Only RLE6 records the blended mark; were it set for other encodings, it would split
            // their runs for nothing. Shadow items keep the value 0, so neighbouring opaque pixels
            // join into one run whatever their colours.
            switch (options.encoding) {
            case SpriteEncoding::RLE7:
                item.value = options.palette->indexOf(rgb);
                break;
            case SpriteEncoding::RLE6:
                item.value = options.palette->indexOf(rgb);
                item.blended = picture.blendedAt(x, y);
                break;
            case SpriteEncoding::DIRECT:
                item.value = rgbTo565(rgb);
                break;
            case SpriteEncoding::SHADOW:
                break;
            case SpriteEncoding::ALPHA: {
                const uint32_t weight = groundWeight(picture.alphaAt(x, y));
                if (weight >= 31)
                    continue; // leaves the ground as it is
                item.value = options.alphaPalette->indexOf(rgb, weight);
                break;
            }
            }
            item.transparent = false;
        }
    }
    return items;
}

} // namespace

std::vector<uint8_t> encodeSpriteFrame(const SpritePicture& picture, const SpriteEncodeOptions& options) {
    // The sign is checked first because the next line converts the sizes to size_t, where a
    // negative one would become huge.
    require(picture.width >= 0 && picture.height >= 0, "picture size is negative");
    const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
    require(picture.rgb.size() == pixels, "picture colours do not match its size");
    require(picture.alpha.empty() || picture.alpha.size() == pixels, "picture alpha does not match its size");
    require(picture.blended.empty() || picture.blended.size() == pixels,
            "blended marks do not match its size");
    const SpriteEncoding encoding = options.encoding;
    // Rejects values outside the enumeration before classify, whose switch has no default and
    // would leave such pixels opaque with the value 0.
    require(encoding == SpriteEncoding::RLE7 || encoding == SpriteEncoding::RLE6 ||
                encoding == SpriteEncoding::SHADOW || encoding == SpriteEncoding::DIRECT ||
                encoding == SpriteEncoding::ALPHA,
            "unknown sprite encoding");
    require((encoding != SpriteEncoding::RLE7 && encoding != SpriteEncoding::RLE6) ||
                options.palette != nullptr,
            "palette frames need a palette");
    require(encoding != SpriteEncoding::ALPHA || options.alphaPalette != nullptr,
            "alpha frames need an alpha palette");

    const std::vector<Item> items = classify(picture, options);
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = picture.width - 1;
    int32_t bottom = picture.height - 1;
    if (options.trim) {
        // The bounds start inverted, so the first opaque pixel sets all four, and a right edge
        // still at -1 afterwards means that none was found.
        left = picture.width;
        top = picture.height;
        right = -1;
        bottom = -1;
        for (int32_t y = 0; y < picture.height; ++y) {
            for (int32_t x = 0; x < picture.width; ++x) {
                if (items[static_cast<size_t>(y) * picture.width + x].transparent)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0) {
            left = top = 0;
            right = bottom = -1; // nothing opaque: a frame of no rows
        }
    }
    // Subtracts in 64 bits so that an extreme hot point cannot overflow before the range check.
    // With the left edge at 5 and hotX at 12, the offset is -7.
    const int64_t offsetX = int64_t{left} - options.hotX;
    const int64_t offsetY = int64_t{top} - options.hotY;
    // Both edges are inclusive: columns 5 to 9 give a width of 5, and the empty frame's 0 and -1
    // give 0.
    const int32_t width = right - left + 1;
    const int32_t height = bottom - top + 1;
    require(offsetX >= INT16_MIN && offsetX <= INT16_MAX && offsetY >= INT16_MIN && offsetY <= INT16_MAX,
            "frame offsets do not fit 16 bits");
    require(width <= UINT16_MAX && height <= UINT16_MAX, "frame size does not fit 16 bits");

    uint8_t header[SPRITE_HEADER_BYTES];
    writeSpriteFrameHeader(header, {.offsetX = static_cast<int16_t>(offsetX),
                                    .offsetY = static_cast<int16_t>(offsetY),
                                    .width = static_cast<uint16_t>(width),
                                    .height = static_cast<uint16_t>(height),
                                    .encoding = encoding});
    ByteWriter out;
    out.writeBytes(header, sizeof(header));
    std::vector<Item> row(static_cast<size_t>(width));
    for (int32_t y = top; y <= bottom; ++y) {
        const auto first = items.begin() + static_cast<ptrdiff_t>(y) * picture.width + left;
        std::copy(first, first + width, row.begin());
        // The runs go into a writer of their own because their byte count has to be written ahead
        // of them.
        ByteWriter runs;
        RowEncoder(encoding, runs).encode(row);
        // The width check does not cover this: a direct-colour row of 40000 differing pixels fits
        // the width field but needs over 80000 bytes.
        require(runs.size() <= UINT16_MAX, "a row's runs do not fit 16 bits");
        out.writeU16(static_cast<uint16_t>(runs.size()));
        out.writeBytes(runs.bytes().data(), runs.size());
    }
    return out.take();
}

std::vector<std::vector<uint8_t>> encodeWithSharedPalette(const std::vector<SpritePicture>& pictures,
                                                          int32_t hotX, int32_t hotY,
                                                          SpritePalette& palette) {
    std::vector<const SpritePicture*> all;
    for (const SpritePicture& picture : pictures)
        all.push_back(&picture);
    // The caller's palette is replaced before the first frame is encoded, so it has already
    // changed if a later picture is rejected.
    palette = buildSpritePalette(all);
    std::vector<std::vector<uint8_t>> frames;
    for (const SpritePicture& picture : pictures) {
        SpriteEncodeOptions options;
        options.encoding = SpriteEncoding::RLE7;
        options.palette = &palette;
        options.hotX = hotX;
        options.hotY = hotY;
        frames.push_back(encodeSpriteFrame(picture, options));
    }
    return frames;
}

std::vector<std::vector<uint8_t>> encodeShadedFrames(const std::vector<ShadedFrame>& frames, int32_t hotX,
                                                     int32_t hotY, size_t maxColours, SpritePalette& palette) {
    // Shadows are left out because a mask stores no colours; counting theirs would use up entries
    // of the limited palette.
    std::vector<const SpritePicture*> coloured;
    for (const ShadedFrame& frame : frames)
        if (!frame.shadow)
            coloured.push_back(&frame.picture);
    palette = buildSpritePalette(coloured, SPRITE_KEY_RGB, maxColours);
    SpriteEncodeOptions colour;
    colour.encoding = SpriteEncoding::RLE6;
    colour.palette = &palette;
    colour.hotX = hotX;
    colour.hotY = hotY;
    // No palette is set here, which encodeSpriteFrame accepts for the shadow encoding.
    SpriteEncodeOptions shadow;
    shadow.encoding = SpriteEncoding::SHADOW;
    shadow.hotX = hotX;
    shadow.hotY = hotY;
    std::vector<std::vector<uint8_t>> encoded;
    // Both kinds are encoded in one pass, so the results keep the order of the input and a caller
    // can match them by index.
    for (const ShadedFrame& frame : frames)
        encoded.push_back(encodeSpriteFrame(frame.picture, frame.shadow ? shadow : colour));
    return encoded;
}
