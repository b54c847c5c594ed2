/*
 * Passes the text on byte for byte, adding no length or terminator and interpreting none of its
 * marks.
 */
#include "tools/mission/mission_description_file.h"

#include <vector>

bool writeMissionDescription(const std::string& gameFolder, const std::string& text, ExchangeCut cut,
                             std::string& error) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    return writeExchangeFile(gameFolder, MISSION_DESCRIPTION_NAME, bytes, cut, error);
}
