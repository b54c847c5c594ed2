// The mission's ambient sound sources ("woofers").
//
// "XCHNG\TOGAME\mis_woofers" (little-endian): u32 count, then count records of 78 bytes:
//   char[64]  scheme name, zero-terminated (a name that fills all 64 bytes names no scheme)
//   i16 x, i16 y   map pixels
//   i16       audible radius in pixels
//   f32       volume (the weight against other loops)
//   i16       minimum delay between starts, ms
//   i16       maximum delay between starts, ms
// The count is checked against the bytes the file holds before anything is allocated. Delays are
// kept within 0..32767: a negative minimum counts as 0 and a maximum below the minimum gives a range
// of 0, so the redrawn delay never leaves the minimum..maximum span.
#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "game/view/sound/sound_system.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr char WOOFERS_ERROR_TAG[] = "SOUND_WOOFERS";
constexpr char NO_WOOFERS[] = "no woofers";
constexpr char DAMAGED_WOOFERS[] = "damaged woofers: %u sources in %u bytes";
constexpr char NO_WOOFER_MEMORY[] = "no memory for %u woofers";
constexpr char WOOFERS_HEAP_TAG[] = "woofers";

constexpr size_t WOOFER_RECORD_BYTES = 78;
constexpr size_t WOOFER_NAME_BYTES = 64;

// One record as the file holds it, the name terminated.
struct WooferFileRecord {
    char name[WOOFER_NAME_BYTES + 1] = {};
    int16_t x = 0, y = 0;
    int16_t radius = 0;
    float volume = 0.0f;
    int16_t minDelay = 0, maxDelay = 0;
};

int16_t readI16(ByteReader& in) {
    return static_cast<int16_t>(in.readU16());
}

WooferFileRecord readRecord(ByteReader& in) {
    WooferFileRecord record;
    (void)in.readBytes(record.name, WOOFER_NAME_BYTES);
    record.x = readI16(in);
    record.y = readI16(in);
    record.radius = readI16(in);
    record.volume = std::bit_cast<float>(in.readU32());
    record.minDelay = readI16(in);
    record.maxDelay = readI16(in);
    return record;
}

// The loops a woofer owns keep playing where it was; the loop manager ends them.
void detachWooferLoops() {
    SoundSystemState& sound = soundState();
    for (int32_t i = 0; i < sound.channelCount; ++i) {
        SoundChannel& channel = sound.channels[i];
        if (channel.state == CHANNEL_LOOP && channel.ownerKind == SOUND_OWNER_WOOFER)
            channel.owner = nullptr;
    }
}

Woofer makeWoofer(const WooferFileRecord& record, SoundScheme* scheme) {
    const int16_t minimum = std::max<int16_t>(record.minDelay, 0);
    const int16_t maximum = std::max(record.maxDelay, minimum);
    Woofer woofer;
    woofer.ref.scheme = scheme;
    woofer.ref.volume = record.volume;
    woofer.ref.delay = static_cast<uint32_t>(minimum);
    woofer.ref.forced = 0;
    woofer.x = record.x;
    woofer.y = record.y;
    woofer.radius = record.radius;
    woofer.minDelay = minimum;
    woofer.delayRange = static_cast<int16_t>(maximum - minimum);
    return woofer;
}
} // namespace

bool loadWoofers() {
    freeWoofers();
    FileStream file;
    if (!file.open(MIS_WOOFERS_FILE, OPEN_READ)) {
        showError(WOOFERS_ERROR_TAG, "%s", NO_WOOFERS);
        return false;
    }
    std::vector<uint8_t> bytes;
    const bool read = readStreamToEnd(file, bytes);
    file.close();
    ByteReader in(bytes.data(), bytes.size());
    const uint32_t count = in.readU32();
    if (!read || !in.ok() || count > in.remaining() / WOOFER_RECORD_BYTES) {
        showError(WOOFERS_ERROR_TAG, DAMAGED_WOOFERS, count, static_cast<uint32_t>(bytes.size()));
        return false;
    }

    std::vector<Woofer> kept;
    for (uint32_t i = 0; i < count; ++i) {
        const WooferFileRecord record = readRecord(in);
        // Quietly and without loading: a woofer of an unknown scheme is left out.
        SoundScheme* scheme = nullptr;
        if (SoundSystem::findScheme(record.name, &scheme, 0, 1) != 0)
            kept.push_back(makeWoofer(record, scheme));
    }
    if (kept.empty())
        return true;

    const uint64_t size = uint64_t{kept.size()} * sizeof(Woofer);
    void* block = size <= UINT32_MAX ? KZ_mem_alloc(static_cast<uint32_t>(size), WOOFERS_HEAP_TAG) : nullptr;
    if (block == nullptr) {
        showError(WOOFERS_ERROR_TAG, NO_WOOFER_MEMORY, static_cast<uint32_t>(kept.size()));
        return false;
    }
    auto* woofers = static_cast<Woofer*>(block);
    for (size_t i = 0; i < kept.size(); ++i)
        new (&woofers[i]) Woofer(kept[i]);
    SoundSystemState& sound = soundState();
    sound.woofers = woofers;
    sound.wooferCount = static_cast<int32_t>(kept.size());
    return true;
}

void freeWoofers() {
    SoundSystemState& sound = soundState();
    detachWooferLoops();
    KZ_mem_free(sound.woofers);
    sound.woofers = nullptr;
    sound.wooferCount = 0;
}
