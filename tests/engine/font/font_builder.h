#pragma once
// Builds font blocks for tests: the three table levels and 7-bit glyph frames, laid out as the
// font loader finds them in a file.
#include "engine/font/font.h"

#include <cstdint>
#include <map>
#include <vector>

class FontBuilder {
  public:
    FontBuilder(uint8_t baseline = 9, uint8_t height = 12) : bytes_(FONT_HEADER_SIZE, 0) {
        bytes_[FONT_BASELINE_OFFSET] = baseline;
        bytes_[FONT_HEIGHT_OFFSET] = height;
    }

    // Appends a glyph frame (rows of one fill run each, width pixels wide) and returns its offset.
    uint32_t addFrame(int16_t offsetX, int16_t offsetY, uint16_t width, uint16_t height) {
        const auto at = static_cast<uint32_t>(bytes_.size());
        put16(static_cast<uint16_t>(offsetX));
        put16(static_cast<uint16_t>(offsetY));
        put16(width);
        put16(height);
        bytes_.push_back(0xA1);
        for (uint16_t row = 0; row < height; ++row) {
            if (width == 0) {
                put16(0);
                continue;
            }
            put16(2);
            bytes_.push_back(static_cast<uint8_t>(0x80 | width));
            bytes_.push_back(1);
        }
        return at;
    }

    // A glyph for the code point, with the page and plane tables it needs.
    uint32_t addGlyph(int32_t codePoint, int16_t offsetX, int16_t offsetY, uint16_t width, uint16_t height) {
        const uint32_t frame = addFrame(offsetX, offsetY, width, height);
        setGlyphOffset(codePoint, frame);
        return frame;
    }

    // Points the code point's entry at any offset (tables are made as needed).
    void setGlyphOffset(int32_t codePoint, uint32_t offset) {
        const auto code = static_cast<uint32_t>(codePoint);
        if (code < 0x100) {
            put32At(FONT_GLYPHS_OFFSET + 4 * code, offset);
        } else if (code < 0x10000) {
            put32At(pageTable(FONT_PAGES_OFFSET + 4 * ((code >> 8) - 1)) + 4 * (code & 0xFF), offset);
        } else {
            const uint32_t plane = pageTable(FONT_PLANES_OFFSET + 4 * ((code >> 16) - 1));
            put32At(pageTable(plane + 4 * ((code >> 8) & 0xFF)) + 4 * (code & 0xFF), offset);
        }
    }

    // Appends a table of 256 zero entries and returns its offset.
    uint32_t addTable() {
        const auto at = static_cast<uint32_t>(bytes_.size());
        bytes_.resize(bytes_.size() + FONT_TABLE_SIZE, 0);
        return at;
    }

    void put32At(uint32_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    uint32_t get32At(uint32_t at) const {
        return bytes_[at] | (bytes_[at + 1] << 8) | (bytes_[at + 2] << 16) |
               (static_cast<uint32_t>(bytes_[at + 3]) << 24);
    }

    std::vector<uint8_t>& bytes() { return bytes_; }

    Font font() const {
        Font font;
        fontOpen(&font, bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        return font;
    }

  private:
    // The table an entry points at, made when the entry is still 0.
    uint32_t pageTable(uint32_t entry) {
        uint32_t table = get32At(entry);
        if (table == 0) {
            table = addTable();
            put32At(entry, table);
        }
        return table;
    }

    void put16(uint16_t value) {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }

    std::vector<uint8_t> bytes_;
};
