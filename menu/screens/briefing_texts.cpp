/*
 * Splits the raw bytes at each "~" into at most five strings. One leading "%" is skipped, and a
 * last piece without its "~" still counts: "%A~B" gives "A" and "B".
 */
#include "menu/screens/briefing_texts.h"

std::vector<std::string> cutBriefingTexts(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> pieces;
    size_t at = !bytes.empty() && bytes[0] == static_cast<uint8_t>(BRIEFING_TEXT_LEAD) ? 1 : 0;
    while (at < bytes.size() && static_cast<int32_t>(pieces.size()) < BRIEFING_MAX_TEXTS) {
        std::string piece;
        while (at < bytes.size() && bytes[at] != static_cast<uint8_t>(BRIEFING_TEXT_CUT))
            piece += static_cast<char>(bytes[at++]);
        if (at < bytes.size())
            ++at; // the "~" goes with its piece
        if (piece.empty())
            break;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}
