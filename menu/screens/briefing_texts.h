#pragma once
// The texts of a briefing, cut from "mis_desc": the mission's description, then one text per briefing
// part. A "~" ends a piece (and is dropped with it); an empty piece ends the reading, so whatever
// follows two "~" in a row is never shown.
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* BRIEFING_TEXT_FILE = "mis_desc";
// The description and the texts of the four parts.
constexpr int32_t BRIEFING_MAX_TEXTS = 5;
constexpr char BRIEFING_TEXT_CUT = '~';
// A leading mark that is not part of the text.
constexpr char BRIEFING_TEXT_LEAD = '%';

std::vector<std::string> cutBriefingTexts(const std::vector<uint8_t>& bytes);
