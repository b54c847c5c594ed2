#include "tests/draw/sprite_reference.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace {

void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

uint16_t get16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

// The value of each of the three channels and where it sits.
struct Channel {
    uint32_t mask;
    int shift;
    uint32_t of(uint32_t pixel) const { return (pixel & mask) >> shift; }
    uint32_t place(uint32_t value) const { return (value << shift) & mask; }
};

std::vector<Channel> channels(const ScreenDesc& desc) {
    std::vector<Channel> result;
    for (uint32_t mask : {uint32_t{desc.redMask[0]}, uint32_t{desc.greenMask[0]}, uint32_t{desc.blueMask[0]}})
        result.push_back({mask, std::countr_zero(mask)});
    return result;
}

// Every channel of p times factor / 32, rounded down.
uint32_t scaled(uint32_t p, uint32_t factor, const ScreenDesc& desc) {
    uint32_t result = 0;
    for (const Channel& channel : channels(desc))
        result |= channel.place(channel.of(p) * factor / 32);
    return result;
}

} // namespace

std::vector<uint8_t> makeFrame(int16_t offsetX, int16_t offsetY, uint16_t width, SpriteEncoding tag,
                               const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> frame;
    put16(frame, static_cast<uint16_t>(offsetX));
    put16(frame, static_cast<uint16_t>(offsetY));
    put16(frame, width);
    put16(frame, static_cast<uint16_t>(rows.size()));
    frame.push_back(static_cast<uint8_t>(tag));
    for (const std::vector<uint8_t>& row : rows) {
        put16(frame, static_cast<uint16_t>(row.size()));
        frame.insert(frame.end(), row.begin(), row.end());
    }
    return frame;
}

std::vector<FramePixel> decodeFrame(const std::vector<uint8_t>& frame, Runs runs) {
    std::vector<FramePixel> pixels;
    const int32_t offsetX = static_cast<int16_t>(get16(frame, 0));
    const int32_t offsetY = static_cast<int16_t>(get16(frame, 2));
    const int32_t height = get16(frame, 6);
    size_t at = SPRITE_HEADER_BYTES;
    for (int32_t row = 0; row < height; ++row) {
        const size_t end = at + 2 + get16(frame, at);
        at += 2;
        int32_t column = 0;
        auto draw = [&](bool blended, uint16_t item) {
            pixels.push_back({offsetX + column, offsetY + row, blended, item});
        };
        while (at < end) {
            const uint8_t control = frame.at(at++);
            if (runs == Runs::SHADOW) {
                for (int32_t i = 0; i < (control & 0x7F); ++i, ++column) {
                    if ((control & 0x80) == 0)
                        draw(false, 0);
                }
                continue;
            }
            if (runs == Runs::RLE6) {
                const int32_t count = control & 0x3F;
                const int code = control >> 6;
                const uint8_t one = code == 2 ? frame.at(at++) : 0;
                for (int32_t i = 0; i < count; ++i, ++column) {
                    if (code == 0 || code == 1)
                        draw(code == 1, frame.at(at++));
                    else if (code == 2)
                        draw(false, one);
                }
                continue;
            }
            const int32_t count = control & 0x7F;
            const size_t itemBytes = runs == Runs::DIRECT ? 2 : 1;
            auto item = [&]() {
                const uint16_t value = itemBytes == 2 ? get16(frame, at) : frame.at(at);
                at += itemBytes;
                return value;
            };
            if ((control & 0x80) == 0) {
                for (int32_t i = 0; i < count; ++i, ++column)
                    draw(false, item());
                continue;
            }
            const uint16_t one = item();
            const bool transparent = runs == Runs::DIRECT ? one == SPRITE_TRANSPARENT_KEY : one == 0;
            for (int32_t i = 0; i < count; ++i, ++column) {
                if (!transparent)
                    draw(false, one);
            }
        }
        if (at != end)
            throw std::logic_error("decodeFrame is for well-formed frames");
    }
    return pixels;
}

std::vector<uint8_t> randomFrame(std::mt19937& random, Runs runs, int32_t width, int32_t height,
                                 int16_t offsetX, int16_t offsetY) {
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    const int32_t longest = runs == Runs::RLE6 ? 63 : 127;
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row;
        // Some rows stop short of the width, some are empty.
        const int32_t pixels = below(6) == 0   ? 0
                               : below(4) == 0 ? static_cast<int32_t>(below(width + 1))
                                               : width;
        int32_t column = 0;
        while (column < pixels) {
            const int32_t count = std::min<int32_t>(pixels - column, 1 + below(below(4) == 0 ? longest : 12));
            auto index = [&]() { return static_cast<uint8_t>(below(3) == 0 ? 0 : below(256)); };
            auto colour = [&](std::vector<uint8_t>& out) {
                const uint16_t value =
                    below(8) == 0 ? SPRITE_TRANSPARENT_KEY : static_cast<uint16_t>(random());
                put16(out, value);
            };
            const uint32_t kind = below(4);
            if (runs == Runs::SHADOW) {
                row.push_back(static_cast<uint8_t>((kind < 2 ? 0 : 0x80) | count));
            } else if (runs == Runs::RLE6) {
                row.push_back(static_cast<uint8_t>((kind << 6) | count));
                if (kind == 0 || kind == 1) {
                    for (int32_t i = 0; i < count; ++i)
                        row.push_back(index());
                } else if (kind == 2) {
                    row.push_back(index());
                }
            } else if (kind < 2) {
                row.push_back(static_cast<uint8_t>(count));
                for (int32_t i = 0; i < count; ++i) {
                    if (runs == Runs::DIRECT)
                        colour(row);
                    else
                        row.push_back(index());
                }
            } else {
                row.push_back(static_cast<uint8_t>(0x80 | count));
                if (runs == Runs::DIRECT)
                    colour(row);
                else
                    row.push_back(index());
            }
            column += count;
        }
        rows.push_back(row);
    }
    const SpriteEncoding tag = runs == Runs::RLE6     ? SpriteEncoding::RLE6
                               : runs == Runs::DIRECT ? SpriteEncoding::DIRECT
                               : runs == Runs::SHADOW ? SpriteEncoding::SHADOW
                                                      : SpriteEncoding::RLE7;
    return makeFrame(offsetX, offsetY, static_cast<uint16_t>(width), tag, rows);
}

uint16_t modelMean(uint16_t s, uint16_t p, const ScreenDesc& desc) {
    uint32_t result = 0;
    for (const Channel& channel : channels(desc))
        result |= channel.place((channel.of(s) + channel.of(p)) / 2);
    return static_cast<uint16_t>(result);
}

uint16_t modelShade(uint16_t s, const ScreenDesc& desc) {
    uint32_t result = 0;
    for (const Channel& channel : channels(desc))
        result |= channel.place(channel.of(s) / 2 + channel.of(desc.shadeTint[0]));
    return static_cast<uint16_t>(result);
}

uint16_t modelWeighted(uint16_t p, uint16_t s, uint32_t factor, const ScreenDesc& desc) {
    return static_cast<uint16_t>(scaled(p, factor, desc) + scaled(s, 31 - factor, desc));
}

uint16_t modelAlpha(uint16_t p, uint32_t entry, const ScreenDesc& desc) {
    const uint32_t weight = entry >> 19;
    if (weight == 31)
        return p;
    return static_cast<uint16_t>(scaled(p, weight, desc) + (entry & 0xFFFFu));
}

uint16_t modelLight(uint16_t p, uint32_t factor, const ScreenDesc& desc) {
    uint32_t result = 0;
    for (const Channel& channel : channels(desc))
        result |= channel.place(std::min(channel.of(p) * factor / 16, channel.mask >> channel.shift));
    return static_cast<uint16_t>(result);
}

uint16_t modelAdd(uint16_t p, uint16_t c, const ScreenDesc& desc) {
    uint32_t result = 0;
    for (const Channel& channel : channels(desc))
        result |= channel.place(std::min(channel.of(p) + channel.of(c), channel.mask >> channel.shift));
    return static_cast<uint16_t>(result);
}
