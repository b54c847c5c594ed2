/*
 * Reads a sound bank of two files: a header that lists names with their variants, and a data file
 * with the samples. Opening loads the header's records into memory and checks the data file's
 * offset table, but leaves the samples on disk. A request by name finds the record, turns each
 * variant into a sample number, looks up its bounds in the table and creates a buffer from the
 * open stream. Bad input is mostly logged and yields fewer sounds or none.
 */
#include "menu/sound/menu_sound_bank.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/stream_copy.h"
#include "engine/log/debug_log.h"
#include "engine/sound/sound.h"

#include <cstdio>
#include <cstring>

namespace {
// The prefix is joined as it stands, so a folder needs its trailing separator: "snd/" gives
// "snd/hdr".
constexpr char HEADER_FORMAT[] = "%shdr";
constexpr char DATA_FORMAT[] = "%srus";
constexpr uint32_t COUNT_BYTES = 4;
constexpr uint32_t OFFSET_BYTES = 4;
constexpr uint32_t INDEX_BYTES = 4;
constexpr uint32_t RECORD_FIXED_BYTES = MENU_SOUND_NAME_BYTES + 4; // name and variant count
constexpr uint32_t EFFECT_CHANNELS = 1;

constexpr char HEADER_SHORT[] = "MENUSOUND: header %s has no record count\n";
constexpr char HEADER_COUNT[] = "MENUSOUND: header %s counts %u records, the file holds at most %u\n";
constexpr char HEADER_CUT[] = "MENUSOUND: header %s ends inside record %u\n";
constexpr char DATA_TABLE[] = "MENUSOUND: data %s of %u bytes is too short for its %u samples\n";
constexpr char SAMPLE_INDEX[] = "MENUSOUND: %s variant %u names sample %u of %u\n";
constexpr char SAMPLE_BLOCK[] = "MENUSOUND: sample %u of %s runs from %u to %u in %u bytes\n";

std::string fileName(const char* format, const char* prefix) {
    char name[1024];
    std::snprintf(name, sizeof name, format, prefix);
    return name;
}

// The name up to its terminator, or all 64 bytes when it has none.
std::string recordName(const char (&bytes)[MENU_SOUND_NAME_BYTES]) {
    return std::string(bytes, strnlen(bytes, MENU_SOUND_NAME_BYTES));
}
} // namespace

void MenuSoundBank::open(const char* prefix) {
    close();
    const std::string headerName = fileName(HEADER_FORMAT, prefix);
    std::vector<uint8_t> header;
    // readHeader may fail after storing some records; clearing them means a damaged header gives
    // no names at all.
    if (readDiskFile(headerName.c_str(), header) && !readHeader(header, headerName.c_str()))
        records_.clear();
    dataName_ = fileName(DATA_FORMAT, prefix);
    if (data_.open(dataName_.c_str(), OPEN_READ) && !readOffsetTable(dataName_.c_str()))
        data_.close();
}

void MenuSoundBank::close() {
    records_.clear();
    data_.close();
    dataSize_ = 0;
    sampleCount_ = 0;
}

bool MenuSoundBank::readHeader(const std::vector<uint8_t>& bytes, const char* headerName) {
    ByteReader reader(bytes.data(), bytes.size());
    const uint32_t count = reader.readU32();
    if (!reader.ok()) {
        logf(HEADER_SHORT, headerName);
        return false;
    }
    // Bounds the count before memory is reserved for it. With 136 bytes left and 68 for the
    // smallest record, at most 2 records can follow.
    const uint64_t most = reader.remaining() / RECORD_FIXED_BYTES;
    if (count > most) {
        logf(HEADER_COUNT, headerName, count, static_cast<uint32_t>(most));
        return false;
    }
    records_.reserve(count);
    for (uint32_t i = 0; i < count; i++) {
        char name[MENU_SOUND_NAME_BYTES];
        const bool named = reader.readBytes(name, sizeof name);
        Record record;
        record.variants = reader.readU32();
        // The product is taken in 64 bits: 0x40000000 variants times 4 would wrap to 0 in 32 bits
        // and pass.
        if (!named || !reader.ok() ||
            static_cast<uint64_t>(record.variants) * INDEX_BYTES > reader.remaining()) {
            logf(HEADER_CUT, headerName, i);
            return false;
        }
        record.name = recordName(name);
        // A record without variants has no index to read. With 3 variants one index is read here
        // and 8 bytes are skipped below.
        if (record.variants > 0)
            record.first = reader.readU32();
        // The other indices are not used: the variants are the samples following the first.
        (void)reader.skip(static_cast<size_t>(record.variants - (record.variants > 0 ? 1 : 0)) * INDEX_BYTES);
        records_.push_back(std::move(record));
    }
    return true;
}

bool MenuSoundBank::readOffsetTable(const char* name) {
    const int32_t size = data_.size();
    uint8_t countBytes[COUNT_BYTES];
    if (size < static_cast<int32_t>(COUNT_BYTES) || data_.seek(0, STREAM_SEEK_START) != 0 ||
        data_.readUpTo(countBytes, COUNT_BYTES) != COUNT_BYTES) {
        logf(DATA_TABLE, name, static_cast<uint32_t>(size < 0 ? 0 : size), 0u);
        return false;
    }
    ByteReader reader(countBytes, sizeof countBytes);
    const uint32_t count = reader.readU32();
    // The table has one offset more than there are samples, so that the last sample has an end
    // too. For 3 samples it ends at 4 + 4 x 4 = 20.
    const uint64_t tableEnd = COUNT_BYTES + (static_cast<uint64_t>(count) + 1) * OFFSET_BYTES;
    if (tableEnd > static_cast<uint64_t>(size)) {
        logf(DATA_TABLE, name, static_cast<uint32_t>(size), count);
        return false;
    }
    // Set only once the table is known to fit, as loadSample relies on both for its bounds; after
    // a failure they keep the zeros from close.
    dataSize_ = static_cast<uint32_t>(size);
    sampleCount_ = count;
    return true;
}

// The caller owns the returned buffers. Variants that cannot be loaded are left out, so the result
// may be shorter than the record says.
std::vector<SoundBuffer*> MenuSoundBank::loadSamples(const char* name, SoundDevice& device) {
    std::vector<SoundBuffer*> samples;
    for (const Record& record : records_) {
        // Names must match exactly, including case, and the first matching record ends the search.
        if (record.name != name)
            continue;
        for (uint32_t j = 0; j < record.variants; j++) {
            SoundBuffer* sample = loadSample(record, j, device);
            if (sample != nullptr)
                samples.push_back(sample);
        }
        break;
    }
    return samples;
}

SoundBuffer* MenuSoundBank::loadSample(const Record& record, uint32_t variant, SoundDevice& device) {
    if (!dataOpen())
        return nullptr;
    // With a first index of 10, variants 0 to 2 are samples 10, 11 and 12. The 64-bit sum cannot
    // wrap back into the valid range.
    const uint64_t index = static_cast<uint64_t>(record.first) + variant;
    if (index >= sampleCount_) {
        logf(SAMPLE_INDEX, record.name.c_str(), variant, static_cast<uint32_t>(index & 0xFFFFFFFFu),
             sampleCount_);
        return nullptr;
    }
    // The table lies inside the file (checked at open), so both entries are there.
    uint8_t entries[2 * OFFSET_BYTES];
    // Sample 2 has its start at byte 4 + 2 x 4 = 12 and its end in the next entry, which is the
    // start of sample 3; one read fetches both.
    if (data_.seek(static_cast<int32_t>(COUNT_BYTES + index * OFFSET_BYTES), STREAM_SEEK_START) < 0 ||
        data_.readUpTo(entries, sizeof entries) != sizeof entries)
        return nullptr;
    ByteReader offsets(entries, sizeof entries);
    const uint32_t start = offsets.readU32();
    const uint32_t end = offsets.readU32();
    // A block must at least hold its own header, or the PCM length computed below would wrap to a
    // huge number. A block with no PCM data passes.
    if (static_cast<uint64_t>(end) < static_cast<uint64_t>(start) + MENU_SOUND_SAMPLE_HEADER_BYTES ||
        end > dataSize_) {
        logf(SAMPLE_BLOCK, static_cast<uint32_t>(index), dataName_.c_str(), start, end, dataSize_);
        return nullptr;
    }
    uint8_t header[MENU_SOUND_SAMPLE_HEADER_BYTES];
    if (data_.seek(static_cast<int32_t>(start), STREAM_SEEK_START) < 0 ||
        data_.readUpTo(header, sizeof header) != sizeof header)
        return nullptr;
    // Rate and bit depth come from the sample itself; only the single channel is fixed for the
    // bank.
    ByteReader fields(header, sizeof header);
    const uint32_t rate = fields.readU32();
    const uint32_t bits = fields.readU32();
    // The stream now stands at the PCM data.
    return device.createSample(data_, end - start - MENU_SOUND_SAMPLE_HEADER_BYTES, EFFECT_CHANNELS, bits,
                               rate, 0);
}
