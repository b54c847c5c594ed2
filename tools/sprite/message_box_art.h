#pragma once
// Writes "msgb.dat", the pictures of the battle's message box: the box's palette, its rectangle table
// (the text area, the one button of a one-button box, the two of a two-button box), the background,
// the question's and the buttons' fonts and their colour tables.
#include <cstdint>
#include <vector>

constexpr int32_t MSGB_WIDTH = 320;
constexpr int32_t MSGB_HEIGHT = 120;
constexpr int32_t MSGB_ENTRY_COUNT = 8;

// A colour table of 256 entries (5-6-5) that paints glyphs of any entry in the one colour.
std::vector<uint8_t> textColourRecord(uint32_t rgb);
// The records of the pack, in record order, drawn on the first call and kept for the rest of the
// process.
const std::vector<std::vector<uint8_t>>& messageBoxRecords();
