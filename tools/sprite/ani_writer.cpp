/*
 * Builds an animation file in two passes: the first works out where each frame will start, the
 * second writes the header, those offsets and the frames in the same order.
 */
#include "tools/sprite/ani_writer.h"

#include "engine/bytes/byte_writer.h"

#include <fstream>
#include <stdexcept>

namespace {
constexpr uint32_t ANI_MAGIC_WORD = 0xCAu << 24;
constexpr uint64_t ANI_FIXED_BYTES = 8; // header word and frame count
} // namespace

std::vector<uint8_t> writeAni(uint8_t format, const std::vector<std::vector<uint8_t>>& frames) {
    // The first frame follows the offset table: three frames give 8 + 12 = 20, and with sizes 10
    // and 5 the next ones start at 30 and 35. The sum is kept in 64 bits so that passing the
    // 32-bit limit is noticed.
    uint64_t offset = ANI_FIXED_BYTES + 4 * uint64_t{frames.size()};
    std::vector<uint32_t> offsets;
    for (const std::vector<uint8_t>& frame : frames) {
        if (offset > UINT32_MAX)
            throw std::invalid_argument("an animation file holds less than 4 GiB");
        offsets.push_back(static_cast<uint32_t>(offset));
        offset += frame.size();
    }
    ByteWriter out;
    // Format 6 gives the word 0xCA000006.
    out.writeU32(ANI_MAGIC_WORD | format);
    out.writeU32(static_cast<uint32_t>(frames.size()));
    for (uint32_t frameOffset : offsets)
        out.writeU32(frameOffset);
    for (const std::vector<uint8_t>& frame : frames)
        out.writeBytes(frame.data(), frame.size());
    return out.take();
}

bool writeAniFile(const std::string& path, uint8_t format, const std::vector<std::vector<uint8_t>>& frames) {
    const std::vector<uint8_t> bytes = writeAni(format, frames);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
