// A sound reference in a savegame, 74 bytes (little-endian):
//   u32       volume, the bits of a 32-bit real
//   u32       delay, milliseconds
//   u8        forced flag
//   u8        load-now flag: whether the loading session loads the scheme's samples at once
//   64 bytes  the scheme's name, zero-terminated ("none" without a scheme); the bytes after the
//             terminator mean nothing and are written as zeros
// The scheme is saved by name, so that a load finds it again in whatever scheme table the loading
// session has.
#include "game/flow/savegame.h"
#include "game/view/sound/sound_system.h"
#include "game/view/sound_ref.h"
#include "game/view/view.h"

#include <bit>
#include <cstring>

namespace {
constexpr char NO_SCHEME_NAME[] = "none";
// The field holds a scheme's whole name.
static_assert(SOUND_REF_NAME_BYTES == SOUND_NAME_BYTES);
} // namespace

void SoundRef::save(SaveOut& out, uint8_t loadNow) const {
    const char* name = scheme != nullptr ? SoundSystem::schemeName(scheme) : NO_SCHEME_NAME;
    // A name that fills its field has no room for the terminator: it is cut to make room, so that the
    // reader always finds one.
    char field[SOUND_REF_NAME_BYTES] = {};
    std::strncpy(field, name, SOUND_REF_NAME_BYTES - 1);
    out.u32(std::bit_cast<uint32_t>(volume));
    out.u32(delay);
    out.u8(forced);
    out.u8(loadNow);
    out.bytes(field, sizeof field);
}

bool SoundRef::load(SaveIn& in) {
    const uint32_t volumeBits = in.u32();
    const uint32_t newDelay = in.u32();
    const uint8_t newForced = in.u8();
    const uint8_t loadNow = in.u8();
    char field[SOUND_REF_NAME_BYTES] = {};
    if (!in.bytes(field, sizeof field))
        return false;
    field[SOUND_REF_NAME_BYTES - 1] = '\0'; // a damaged file's name ends at the field's end
    volume = std::bit_cast<float>(volumeBits);
    delay = newDelay;
    forced = newForced;
    // An unknown name is reported and leaves no sound; while the sound system is off the scheme stays
    // as it was.
    (void)SoundSystem::findScheme(field, &scheme, loadNow, 0);
    return true;
}
