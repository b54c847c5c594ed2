#pragma once
// A table of broken frames: each disagrees with itself in one way (run counts past the row, runs
// cut short, a width narrower than the rows, counts of zero, rows that the bytes do not hold).
#include "draw/sprite_frame.h"
#include "tests/draw/sprite_reference.h"

#include <cstdint>
#include <vector>

struct BrokenFrame {
    const char* name;
    Runs runs;
    // The rows the header claims lie inside the bytes, so a drawer may be given the frame; frames
    // without that are refused by checkSpriteFrame and never reach a drawer.
    bool rowsInside;
    std::vector<uint8_t> bytes;
};

std::vector<BrokenFrame> brokenFrames();

// The byte count that the header and the row counts claim, or 0 when that passes the end.
size_t claimedFrameSize(const std::vector<uint8_t>& bytes);
