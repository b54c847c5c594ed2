/*
 * Parses, checks and plays one briefing animation. load turns the offset text into records and
 * accepts them only when each one's sprite fits the data; animate then draws the records of the
 * current frame and steps frameStart_ by time. The colour table is rebuilt for each record drawn.
 * Because drawing does no bounds checks of its own, records_ and spriteData_ must be replaced
 * together, through load or reset.
 */
#include "menu/screens/briefing_part.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"

#include <charconv>
#include <string_view>

namespace {

constexpr int RECORD_NUMBERS = 4;
// The drawer's depth argument: the parts are drawn over everything already on the screen.
constexpr int32_t PART_DEPTH = 0;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The four numbers of a line, or false.
bool readRecord(std::string_view line, BriefingRecord& record) {
    // Parsing in 64 bits lets a field hold the full unsigned range, such as 4294967295, before it
    // is narrowed; an intensity of 256 would be narrowed to 0.
    int64_t numbers[RECORD_NUMBERS] = {};
    size_t at = 0;
    for (int64_t& number : numbers) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        const char* first = line.data() + at;
        const char* last = line.data() + line.size();
        // std::from_chars accepts a minus sign but no plus sign, so a plus is stepped over here.
        if (first < last && *first == '+')
            ++first;
        const auto [end, error] = std::from_chars(first, last, number);
        // A number must end at a blank or at the end of the line: "12x" refuses the line, while
        // text after a blank behind the fourth number is ignored.
        if (error != std::errc() || (end < last && !isBlank(*end)))
            return false;
        at = static_cast<size_t>(end - line.data());
    }
    // Each number is kept in its field's width.
    record = {.continuation = static_cast<uint32_t>(numbers[0]),
              .spriteOffset = static_cast<int32_t>(static_cast<uint32_t>(numbers[1])),
              .colour = static_cast<uint32_t>(numbers[2]),
              .intensity = static_cast<uint8_t>(numbers[3])};
    return true;
}

uint32_t scaledChannel(uint32_t value, uint32_t level, uint8_t intensity) {
    // Multiplying first keeps the precision, and 255 x 255 x 255 still fits 32 bits. Value 200 at
    // level 128 and intensity 255 gives 100.
    return value * level * intensity / (BRIEFING_CHANNEL_MAX * BRIEFING_CHANNEL_MAX);
}

} // namespace

std::vector<BriefingRecord> parseBriefingRecords(const std::vector<uint8_t>& text) {
    std::vector<BriefingRecord> records;
    const std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
    size_t start = 0;
    while (start < all.size()) {
        // A CR LF pair yields an empty line between its two characters, which readRecord refuses,
        // so both line endings work.
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = all.size();
        BriefingRecord record;
        if (readRecord(all.substr(start, end - start), record))
            records.push_back(record);
        start = end + 1;
    }
    return records;
}

bool briefingSpriteFits(const std::vector<uint8_t>& spriteData, int32_t spriteOffset) {
    if (spriteOffset < 0 || static_cast<size_t>(spriteOffset) >= spriteData.size())
        return false;
    const size_t offset = static_cast<size_t>(spriteOffset);
    return checkSpriteFrame(spriteData.data() + offset, spriteData.size() - offset, SpriteEncoding::RLE7) !=
           0;
}

std::array<uint32_t, BRIEFING_COLOUR_COUNT> briefingColourTable(uint32_t colour, uint8_t intensity,
                                                                const ScreenDesc* display) {
    std::array<uint32_t, BRIEFING_COLOUR_COUNT> table{};
    const uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    for (uint32_t i = 1; i < BRIEFING_COLOUR_COUNT; ++i) {
        const uint32_t r = scaledChannel(red, i, intensity);
        const uint32_t g = scaledChannel(green, i, intensity);
        const uint32_t b = scaledChannel(blue, i, intensity);
        // Channels 255, 128 and 8 become 31, 32 and 1, packed as 0xFC01.
        const auto packed = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        table[i] = display != nullptr ? toDisplayPixel(*display, packed) : packed;
    }
    return table;
}

bool BriefingPart::load(std::vector<uint8_t> spriteData, const std::vector<uint8_t>& offsets) {
    reset();
    std::vector<BriefingRecord> records = parseBriefingRecords(offsets);
    // All records are checked before anything is stored, so a refusal leaves the part reset. A
    // text without records passes and gives a loaded part that draws nothing.
    for (const BriefingRecord& record : records)
        if (!briefingSpriteFits(spriteData, record.spriteOffset))
            return false;
    spriteData_ = std::move(spriteData);
    records_ = std::move(records);
    frameStart_ = 0;
    lastStep_ = 0;
    loaded_ = true;
    return true;
}

void BriefingPart::reset() {
    spriteData_.clear();
    spriteData_.shrink_to_fit();
    records_.clear();
    frameStart_ = 0;
    lastStep_ = 0;
    loaded_ = false;
}

size_t BriefingPart::frameEnd() const {
    // The first record belongs to the frame whatever its continuation is. With continuations 0, 1,
    // 1, 0 the frame at 0 ends at 3.
    size_t end = frameStart_ + 1;
    while (end < records_.size() && records_[end].continuation != 0)
        ++end;
    return end;
}

void BriefingPart::drawRecord(const BriefingRecord& record) const {
    if (g_menuScreen == nullptr || g_menuScreen->draw.drawSpriteRle7SortedAlpha == nullptr)
        return;
    const std::array<uint32_t, BRIEFING_COLOUR_COUNT> table =
        briefingColourTable(record.colour, record.intensity, g_menuScreen);
    const auto* frame =
        reinterpret_cast<const SpriteFrame*>(spriteData_.data() + static_cast<size_t>(record.spriteOffset));
    g_menuScreen->draw.drawSpriteRle7SortedAlpha(BRIEFING_MAP_X, BRIEFING_MAP_Y, PART_DEPTH, table.data(),
                                                 frame);
}

bool BriefingPart::animate(uint32_t now) {
    if (!loaded_ || records_.empty())
        return true;
    const size_t end = frameEnd();
    for (size_t i = frameStart_; i < end; ++i)
        drawRecord(records_[i]);
    // Unsigned subtraction survives the wrap of the clock: from 0xFFFFFFF0 to 0x12 is 34 ms.
    if (now - lastStep_ < BRIEFING_FRAME_MS)
        return false;
    lastStep_ = now;
    frameStart_ = end;
    if (frameStart_ >= records_.size()) {
        frameStart_ = 0;
        return true;
    }
    return false;
}
