#pragma once
// Writes a mission's ambient sound sources, "mis_woofers", into an exchange folder: whole, cut short,
// or with a count other than the records hold (damaged files for tests).
#include "tools/mission/exchange_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One source as the file holds it (78 bytes): the scheme name in 64 bytes, position and audible
// radius in map pixels, the weight, and the delays between starts in ms.
struct WooferRecord {
    std::string scheme;
    int16_t x = 0;
    int16_t y = 0;
    int16_t radius = 0;
    float volume = 1.0f;
    int16_t minDelay = 0;
    int16_t maxDelay = 0;
};

// The sources of a mission; countOverride is written in place of the number of records.
struct WooferFile {
    std::vector<WooferRecord> woofers;
    std::optional<uint32_t> countOverride;
};

// The bytes of "mis_woofers": u32 count, then the records.
std::vector<uint8_t> encodeMisWoofers(const WooferFile& file);
// Writes "mis_woofers" into gameFolder's TOGAME folder, cut as asked; false, with a reason, on
// failure.
[[nodiscard]] bool writeMisWoofers(const std::string& gameFolder, const WooferFile& file, ExchangeCut cut,
                                   std::string& error);
