#pragma once
// BriefingPart: one animation of a briefing, drawn over the map. Its sprites come from "partN.dat",
// read whole; its records from "partN.off", a text of one record a line: four decimal numbers
// `continuation`, `spriteOffset`, `colour` (0xBBGGRR) and `intensity`. A frame is a record whose
// `continuation` is 0 (or the first) with the records of non-zero `continuation` after it; each of its
// records draws the sprite at `spriteOffset` in the data through a colour table made from its colour
// and intensity. A frame stays at least BRIEFING_FRAME_MS on the screen.
//
// Trust: both files are data. A line without four numbers is passed over; every record's sprite is
// checked when the part loads (its offset inside the data, its frame header, rows and runs whole inside
// it), and a part with a record that does not fit is refused whole, so drawing trusts every record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ScreenDesc;

constexpr uint32_t BRIEFING_FRAME_MS = 34;
// Where the parts and the map are drawn.
constexpr int32_t BRIEFING_MAP_X = 12;
constexpr int32_t BRIEFING_MAP_Y = 184;
constexpr size_t BRIEFING_COLOUR_COUNT = 256;
constexpr uint32_t BRIEFING_CHANNEL_MAX = 255;

struct BriefingRecord {
    uint32_t continuation = 0;
    int32_t spriteOffset = 0;
    uint32_t colour = 0; // 0xBBGGRR
    uint8_t intensity = 0;
};

// The records of an ".off" file's text, in file order; lines without four numbers are left out.
std::vector<BriefingRecord> parseBriefingRecords(const std::vector<uint8_t>& text);

// Whether the record's sprite lies whole inside the sprite data.
bool briefingSpriteFits(const std::vector<uint8_t>& spriteData, int32_t spriteOffset);

// The colour table of a record: entry 0 is 0, entry i each channel of the colour times i / 255 times
// intensity / 255, truncated, packed as 5-6-5 and put in the display's format (5-6-5 without one).
std::array<uint32_t, BRIEFING_COLOUR_COUNT> briefingColourTable(uint32_t colour, uint8_t intensity,
                                                                const ScreenDesc* display);

class BriefingPart {
  public:
    // Takes the two files' bytes: false, and the part unloaded, when a record's sprite does not fit
    // the data.
    [[nodiscard]] bool load(std::vector<uint8_t> spriteData, const std::vector<uint8_t>& offsets);
    // Frees the data and the records; unloaded.
    void reset();
    // The animation starts again at its first record.
    void restart() { frameStart_ = 0; }
    // Draws the current frame at the map's place on g_menuScreen and moves on to the next frame once
    // BRIEFING_FRAME_MS have passed since the last move; true when the animation completed a cycle (at
    // once for an unloaded part).
    bool animate(uint32_t now);

    bool loaded() const { return loaded_; }
    size_t frameStart() const { return frameStart_; }
    const std::vector<BriefingRecord>& records() const { return records_; }
    const std::vector<uint8_t>& spriteData() const { return spriteData_; }

  private:
    // The record after the frame that starts at frameStart_.
    size_t frameEnd() const;
    void drawRecord(const BriefingRecord& record) const;

    uint32_t lastStep_ = 0;
    std::vector<uint8_t> spriteData_;
    std::vector<BriefingRecord> records_;
    size_t frameStart_ = 0;
    bool loaded_ = false;
};
