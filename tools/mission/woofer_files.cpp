/*
 * Flattens a mission's sound sources into a count and fixed-size records, then hands the bytes to
 * the shared exchange writer, which applies the cut.
 */
#include "tools/mission/woofer_files.h"

#include "engine/bytes/byte_writer.h"

#include <bit>

namespace {
constexpr size_t WOOFER_NAME_FIELD = 64;

// Keeps the two's complement bits, so -1 is stored as 0xFFFF.
void writeI16(ByteWriter& out, int16_t value) {
    out.writeU16(static_cast<uint16_t>(value));
}
} // namespace

std::vector<uint8_t> encodeMisWoofers(const WooferFile& file) {
    ByteWriter out;
    out.writeU32(file.countOverride.value_or(static_cast<uint32_t>(file.woofers.size())));
    for (const WooferRecord& woofer : file.woofers) {
        writeFixedText(out, woofer.scheme, WOOFER_NAME_FIELD);
        writeI16(out, woofer.x);
        writeI16(out, woofer.y);
        writeI16(out, woofer.radius);
        // The float's bit pattern is stored, not its rounded value: 1.0f becomes 0x3F800000, where
        // a plain cast would write 1.
        out.writeU32(std::bit_cast<uint32_t>(woofer.volume));
        writeI16(out, woofer.minDelay);
        writeI16(out, woofer.maxDelay);
    }
    return out.take();
}

bool writeMisWoofers(const std::string& gameFolder, const WooferFile& file, ExchangeCut cut,
                     std::string& error) {
    return writeExchangeFile(gameFolder, "mis_woofers", encodeMisWoofers(file), cut, error);
}
