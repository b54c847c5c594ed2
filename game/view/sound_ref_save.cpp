// A sound reference in a savegame. The form (little-endian):
//   u32       length n of the scheme name ("none" without a scheme)
//   n bytes   the scheme name, without a terminator
//   u32       volume, the bits of a 32-bit real
//   u32       delay, milliseconds
//   u8        forced flag
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/stream_fields.h"
#include "game/view/sound_ref.h"
#include "game/view/view.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr char NO_SCHEME_NAME[] = "none";
constexpr uint32_t TAIL_SIZE = 4 + 4 + 1; // volume, delay, forced
} // namespace

bool SoundRef::save(Stream& stream) const {
    const char* name = scheme != nullptr ? SoundSystem::schemeName(scheme) : NO_SCHEME_NAME;
    const size_t length = std::strlen(name);
    ByteWriter out;
    out.writeU32(static_cast<uint32_t>(length));
    out.writeBytes(name, length);
    out.writeU32(std::bit_cast<uint32_t>(volume));
    out.writeU32(delay);
    out.writeU8(forced);
    return writeStreamBytes(stream, out.bytes());
}

bool SoundRef::load(Stream& stream) {
    clear();
    uint32_t length = 0;
    std::vector<uint8_t> name;
    std::vector<uint8_t> tail;
    if (!readStreamU32(stream, length) || !readStreamBytes(stream, length, name) ||
        !readStreamBytes(stream, TAIL_SIZE, tail))
        return false;
    ByteReader in(tail.data(), tail.size());
    const float newVolume = std::bit_cast<float>(in.readU32());
    const uint32_t newDelay = in.readU32();
    const uint8_t newForced = in.readU8();
    // The name may hold a zero byte of a damaged file: the lookup sees it up to there, as the
    // string that was saved.
    const std::string text(name.begin(), name.end());
    SoundScheme* found = nullptr;
    if (SoundSystem::findScheme(text.c_str(), &found, 0, 1) != 0)
        scheme = found;
    volume = newVolume;
    delay = newDelay;
    forced = newForced;
    return true;
}
