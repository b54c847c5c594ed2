/*
 * Encodes a mission's phrases as a count followed by length-prefixed strings and hands the bytes
 * to the exchange writer. Overrides replace only the written numbers, never the string bytes.
 */
#include "tools/mission/phrase_files.h"

#include "engine/bytes/byte_writer.h"

namespace {
void writeCountedText(ByteWriter& out, const std::string& text, std::optional<uint32_t> lengthOverride) {
    // An override of 0 is still written as 0; only an unset one falls back to the real size.
    out.writeU32(lengthOverride.value_or(static_cast<uint32_t>(text.size())));
    out.writeBytes(text.data(), text.size());
}
} // namespace

std::vector<uint8_t> encodeMisPhrases(const PhraseFile& file) {
    ByteWriter out;
    out.writeU32(file.countOverride.value_or(static_cast<uint32_t>(file.phrases.size())));
    for (const PhraseRecord& phrase : file.phrases) {
        writeCountedText(out, phrase.scheme, phrase.schemeLength);
        writeCountedText(out, phrase.text, phrase.textLength);
    }
    return out.take();
}

bool writeMisPhrases(const std::string& gameFolder, const PhraseFile& file, ExchangeCut cut,
                     std::string& error) {
    return writeExchangeFile(gameFolder, "mis_phrases2", encodeMisPhrases(file), cut, error);
}
