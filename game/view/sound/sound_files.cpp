// The sound data files: the sample pack (prefix + "rus", kept open for the session so that samples
// load on demand) and the scheme table (prefix + "hdr"). Both are checked whole where they are read:
// counts against the file's size, block offsets ascending inside the pack with room for a header,
// names terminated inside their 64 bytes. A variant whose sample index lies outside the pack is
// dropped; anything else wrong fails the start with the "SOUND" error.
#include "engine/bytes/byte_reader.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "engine/sound/sound.h"
#include "game/view/sound/sound_core_local.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr char PACK_MISSING[] = "No sound datafile\n%s.";
constexpr char TABLE_MISSING[] = "No sound headfile\n%s.";
constexpr char PACK_DAMAGED[] = "Bad sound datafile\n%s.";
constexpr char TABLE_DAMAGED[] = "Bad sound headfile\n%s.";
constexpr uint32_t COUNT_BYTES = 4;
constexpr uint32_t OFFSET_BYTES = 4;
constexpr uint32_t SCHEME_FIXED_BYTES = SOUND_NAME_BYTES + 4; // name and variant count
constexpr uint32_t INDEX_BYTES = 4;
// More samples or schemes than any sound set holds; it keeps the arrays' sizes far inside 32 bits.
constexpr uint32_t MAX_RECORDS = 1u << 20;

void fileName(char (&name)[SOUND_PREFIX_BYTES + 8], const char* suffix) {
    std::snprintf(name, sizeof name, "%s%s", soundState().prefix, suffix);
}

// The whole of an open stream; false when it cannot be read.
bool readWhole(Stream& stream, std::vector<uint8_t>& bytes) {
    int32_t size = stream.size();
    if (size < 0 || stream.seek(0, STREAM_SEEK_START) < 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    return size == 0 || stream.read(bytes.data(), static_cast<uint32_t>(size)) == size;
}

// Reads the offset table and the sample headers; false on any inconsistency.
bool readSamples(Stream& pack, SoundSystemState& state) {
    const int32_t packSize = pack.size();
    if (packSize < static_cast<int32_t>(COUNT_BYTES) || pack.seek(0, STREAM_SEEK_START) < 0)
        return false;
    uint8_t countBytes[COUNT_BYTES];
    if (pack.read(countBytes, COUNT_BYTES) != static_cast<int32_t>(COUNT_BYTES))
        return false;
    ByteReader countReader(countBytes, sizeof countBytes);
    const uint32_t count = countReader.readU32();
    const uint64_t tableEnd = COUNT_BYTES + (static_cast<uint64_t>(count) + 1) * OFFSET_BYTES;
    if (tableEnd > static_cast<uint64_t>(packSize))
        return false;
    std::vector<uint8_t> table(static_cast<size_t>(tableEnd - COUNT_BYTES));
    if (pack.read(table.data(), static_cast<uint32_t>(table.size())) != static_cast<int32_t>(table.size()))
        return false;
    ByteReader offsets(table.data(), table.size());
    std::vector<uint32_t> blocks(count + 1);
    for (uint32_t i = 0; i <= count; i++)
        blocks[i] = offsets.readU32();
    // Blocks follow the table in ascending order, each with its header, the last ending inside the pack.
    if (count > 0 && blocks[0] < tableEnd)
        return false;
    for (uint32_t i = 0; i < count; i++)
        if (blocks[i + 1] < blocks[i] || blocks[i + 1] - blocks[i] < SOUND_SAMPLE_HEADER_BYTES)
            return false;
    if (blocks[count] > static_cast<uint32_t>(packSize))
        return false;
    if (count == 0)
        return true;
    if (count > MAX_RECORDS)
        return false;
    state.samples = static_cast<SoundSample*>(KZ_mem_alloc(count * sizeof(SoundSample), "sndsmps"));
    if (state.samples == nullptr)
        return false;
    for (uint32_t i = 0; i < count; i++)
        new (&state.samples[i]) SoundSample();
    state.sampleCount = static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; i++) {
        uint8_t header[SOUND_SAMPLE_HEADER_BYTES];
        if (pack.seek(static_cast<int32_t>(blocks[i]), STREAM_SEEK_START) < 0 ||
            pack.read(header, sizeof header) != static_cast<int32_t>(sizeof header))
            return false;
        ByteReader fields(header, sizeof header);
        SoundSample& sample = state.samples[i];
        sample.rate = fields.readU32();
        sample.bits = fields.readU32();
        sample.flags = fields.readU32();
        sample.dataOffset = blocks[i] + SOUND_SAMPLE_HEADER_BYTES;
        sample.dataLength = blocks[i + 1] - blocks[i] - SOUND_SAMPLE_HEADER_BYTES;
        sample.releasedAt = soundClock();
    }
    return true;
}

// Reads the schemes from the table's bytes; false on any inconsistency of the table itself.
bool readSchemes(const std::vector<uint8_t>& bytes, SoundSystemState& state) {
    ByteReader reader(bytes.data(), bytes.size());
    const uint32_t count = reader.readU32();
    if (!reader.ok() || static_cast<uint64_t>(count) * SCHEME_FIXED_BYTES > reader.remaining())
        return false;
    if (count == 0)
        return true;
    if (count > MAX_RECORDS)
        return false;
    state.schemes = static_cast<SoundScheme*>(KZ_mem_alloc(count * sizeof(SoundScheme), "sndscms"));
    if (state.schemes == nullptr)
        return false;
    for (uint32_t i = 0; i < count; i++)
        new (&state.schemes[i]) SoundScheme();
    state.schemeCount = static_cast<int32_t>(count);
    const uint32_t now = soundClock();
    for (uint32_t i = 0; i < count; i++) {
        SoundScheme& scheme = state.schemes[i];
        if (!reader.readBytes(scheme.name, SOUND_NAME_BYTES) ||
            std::memchr(scheme.name, '\0', SOUND_NAME_BYTES) == nullptr)
            return false;
        const uint32_t listed = reader.readU32();
        if (!reader.ok() || static_cast<uint64_t>(listed) * INDEX_BYTES > reader.remaining())
            return false;
        if (listed > static_cast<uint32_t>(SOUND_VARIANTS_MAX))
            logf("SOUND: scheme %s lists %u variants, %d kept", scheme.name, listed, SOUND_VARIANTS_MAX);
        int32_t kept = 0;
        for (uint32_t v = 0; v < listed; v++) {
            const uint32_t sample = reader.readU32();
            if (v >= static_cast<uint32_t>(SOUND_VARIANTS_MAX))
                continue; // read, so that the next scheme starts where it is
            if (sample >= static_cast<uint32_t>(state.sampleCount)) {
                logf("SOUND: scheme %s names sample %u of %d, variant dropped", scheme.name, sample,
                     state.sampleCount);
                continue;
            }
            scheme.variants[kept++].sample = static_cast<int32_t>(sample);
        }
        scheme.variantCount = kept;
        scheme.permanent = 0;
        scheme.nextAllowed = now;
    }
    return reader.ok();
}
} // namespace

bool SoundFiles::read() {
    SoundSystemState& state = soundState();
    char name[SOUND_PREFIX_BYTES + 8];
    fileName(name, SOUND_PACK_NAME);
    if (!state.pack.open(name, OPEN_READ)) {
        showError(SOUND_ERROR_TAG, PACK_MISSING, name);
        return false;
    }
    if (!readSamples(state.pack, state)) {
        showError(SOUND_ERROR_TAG, PACK_DAMAGED, name);
        return false;
    }
    fileName(name, SOUND_TABLE_NAME);
    FileStream table;
    if (!table.open(name, OPEN_READ)) {
        showError(SOUND_ERROR_TAG, TABLE_MISSING, name);
        return false;
    }
    std::vector<uint8_t> bytes;
    const bool whole = readWhole(table, bytes);
    table.close();
    if (!whole || !readSchemes(bytes, state)) {
        showError(SOUND_ERROR_TAG, TABLE_DAMAGED, name);
        return false;
    }
    // Every scheme learns its "_finish" partner, looked up quietly: most have none.
    for (int32_t i = 0; i < state.schemeCount; i++) {
        SoundScheme& scheme = state.schemes[i];
        char finishName[SOUND_NAME_BYTES + sizeof SOUND_FINISH_SUFFIX];
        std::snprintf(finishName, sizeof finishName, "%s%s", scheme.name, SOUND_FINISH_SUFFIX);
        SoundScheme* finish = nullptr;
        (void)SoundSystem::findScheme(finishName, &finish, 0, 1);
        scheme.finish = finish;
    }
    return true;
}

void SoundFiles::free() {
    SoundSystemState& state = soundState();
    for (int32_t i = 0; i < state.sampleCount; i++) {
        SoundSample& sample = state.samples[i];
        if (sample.buffer != nullptr) {
            sample.buffer->release();
            delete sample.buffer;
            sample.buffer = nullptr;
        }
    }
    state.pack.close();
    KZ_mem_free(state.samples);
    state.samples = nullptr;
    state.sampleCount = 0;
    KZ_mem_free(state.schemes);
    state.schemes = nullptr;
    state.schemeCount = 0;
}
