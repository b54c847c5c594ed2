/*
 * Builds the older save in memory: two fixed text fields, two numbers and the bundle, which has no
 * length of its own and simply runs to the end.
 */
#include "tools/mission/menu_sav_file.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>

namespace {

constexpr size_t NAME_BYTES = 32;
constexpr size_t MISSION_BYTES = 256;

void writeText(ByteWriter& out, const std::string& text, size_t width) {
    std::vector<uint8_t> field(width, 0);
    // Copying at most width - 1 characters keeps the last byte zero: a 40-character player name
    // keeps 31.
    std::copy_n(text.begin(), std::min(text.size(), width - 1), field.begin());
    out.writeBytes(field.data(), field.size());
}

} // namespace

std::vector<uint8_t> olderSingleMenuSavBytes(const OlderSingleMenuSav& file) {
    ByteWriter out;
    writeText(out, file.playerName, NAME_BYTES);
    writeText(out, file.missionFile, MISSION_BYTES);
    out.writeU32(file.campaign);
    out.writeU32(file.mission);
    out.writeBytes(file.bundle.data(), file.bundle.size());
    return out.take();
}
