#pragma once
// Writes a mission's phrases, "mis_phrases2", into an exchange folder: whole, cut short, or with a
// count or lengths that say something other than the records hold (damaged files for tests).
#include "tools/mission/exchange_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One phrase as the file holds it: the sound scheme's name and the text, neither terminated. A length
// override is written in place of the string's real length; the string's bytes follow as they are.
struct PhraseRecord {
    std::string scheme = "none";
    std::string text;
    std::optional<uint32_t> schemeLength;
    std::optional<uint32_t> textLength;
};

// The phrases of a mission; countOverride is written in place of the number of records.
struct PhraseFile {
    std::vector<PhraseRecord> phrases;
    std::optional<uint32_t> countOverride;
};

// The bytes of "mis_phrases2": u32 count, then per record u32 length, scheme bytes, u32 length, text.
std::vector<uint8_t> encodeMisPhrases(const PhraseFile& file);
// Writes "mis_phrases2" into gameFolder's TOGAME folder, cut as asked; false, with a reason, on
// failure.
[[nodiscard]] bool writeMisPhrases(const std::string& gameFolder, const PhraseFile& file, ExchangeCut cut,
                                   std::string& error);
