#pragma once
// BriefingContent: everything a briefing shows, read from the files the mission loader has unpacked:
// the texts of "mis_desc", the map picture of "mis_mini1024" as a sprite, and the four parts from
// "part0.dat"/"part0.off" to "part3.dat"/"part3.off". Without a readable picture only the texts are
// read.
#include "menu/screens/briefing_part.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ScreenDesc;

constexpr int32_t BRIEFING_PART_COUNT = 4;

struct BriefingContent {
    std::vector<std::string> texts;
    std::vector<uint8_t> mapSprite; // one direct-colour frame, 768 x 384
    bool loaded = false;            // the map picture was read
    int32_t partCount = 0;          // parts loaded
    std::array<BriefingPart, BRIEFING_PART_COUNT> parts;

    // Forgets the texts, frees the picture and resets the parts.
    void clear();
};

// Reads the briefing files in `folder` (a prefix in the file layer's form, such as "XCHNG\TOGAME\")
// into `content`, replacing what it held. The map's pixels are put in the display's format when one is
// given. Damaged files are logged and read as missing.
void loadBriefing(const std::string& folder, BriefingContent& content, const ScreenDesc* display);

// The name of part k's (0 to 3) sprite data, records and speech files.
std::string briefingPartFile(int32_t part, const char* extension);
