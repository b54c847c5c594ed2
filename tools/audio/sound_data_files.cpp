/*
 * Turns descriptions of a sample pack and a scheme table into their bytes and writes them below a
 * game folder. Both encoders build the whole file in memory, and writeSoundFile alone touches the
 * disk. An override changes just the number written in its field: records are still laid out and
 * written from the real data, so a damaged file differs from a whole one only in those fields.
 */
#include "tools/audio/sound_data_files.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

constexpr uint32_t BLOCK_HEADER_BYTES = 12; // rate, bits, flags

// The count and N + 1 offsets, four bytes each: two samples give 4 + 12 = 16, where the first
// block starts.
uint32_t tableBytes(size_t sampleCount) {
    return static_cast<uint32_t>(4 + 4 * (sampleCount + 1));
}

// The file name a Windows-style prefix and a name make below the game folder.
fs::path underGameFolder(const std::string& gameFolder, const std::string& prefix, const char* name) {
    // Joined without a separator, so a prefix that names a folder must end in one: "snd\" and
    // "rus" give "snd/rus".
    std::string relative = prefix + name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return fs::path(gameFolder) / relative;
}
} // namespace

// An index equal to the number of samples gives the end of the last block, and a larger one gives
// the same. With 100 and 50 PCM bytes the offsets are 16, 128 and 190.
uint32_t soundBlockOffset(const SoundPackFile& pack, size_t index) {
    uint32_t offset = tableBytes(pack.samples.size());
    for (size_t i = 0; i < index && i < pack.samples.size(); ++i)
        offset += BLOCK_HEADER_BYTES + static_cast<uint32_t>(pack.samples[i].pcm.size());
    return offset;
}

std::vector<uint8_t> encodeSoundPack(const SoundPackFile& pack) {
    ByteWriter out;
    out.writeU32(pack.countOverride.value_or(static_cast<uint32_t>(pack.samples.size())));
    // Runs one past the last sample to write the closing offset, which an override reaches under
    // key N.
    for (size_t i = 0; i <= pack.samples.size(); ++i) {
        const auto entry = static_cast<uint32_t>(i);
        const auto overridden = pack.offsetOverrides.find(entry);
        out.writeU32(overridden != pack.offsetOverrides.end() ? overridden->second
                                                              : soundBlockOffset(pack, i));
    }
    for (const SoundSampleRecord& sample : pack.samples) {
        out.writeU32(sample.rate);
        out.writeU32(sample.bits);
        out.writeU32(sample.flags);
        out.writeBytes(sample.pcm.data(), sample.pcm.size());
    }
    return out.take();
}

std::vector<uint8_t> encodeSoundTable(const SoundTableFile& table) {
    ByteWriter out;
    out.writeU32(table.countOverride.value_or(static_cast<uint32_t>(table.schemes.size())));
    for (const SoundSchemeRecord& scheme : table.schemes) {
        writeFixedText(out, scheme.name, SOUND_SCHEME_NAME_BYTES);
        out.writeU32(scheme.variantCountOverride.value_or(static_cast<uint32_t>(scheme.samples.size())));
        for (uint32_t sample : scheme.samples)
            out.writeU32(sample);
    }
    return out.take();
}

bool writeSoundFile(const std::string& path, const std::vector<uint8_t>& bytes, ExchangeCut cut,
                    std::string& error) {
    const fs::path file(path);
    std::error_code ec;
    if (cut.kind == ExchangeCut::Kind::MISSING) {
        fs::remove(file, ec);
        return true;
    }
    // A bare file name has no folder to make. The error code is not looked at here: without its
    // folder the file cannot be opened, and the check after the write reports that.
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    // A cut longer than the data keeps the data whole.
    const size_t length =
        cut.kind == ExchangeCut::Kind::FIRST_BYTES ? std::min(cut.bytes, bytes.size()) : bytes.size();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
    if (!out.good()) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// The pack goes first and a failure there skips the table; if the table fails, the new pack stays
// on disk.
bool writeSoundData(const std::string& gameFolder, const std::string& prefix, const SoundPackFile& pack,
                    const SoundTableFile& table, std::string& error) {
    return writeSoundFile(underGameFolder(gameFolder, prefix, SOUND_PACK_FILE).string(),
                          encodeSoundPack(pack), ExchangeCut::whole(), error) &&
           writeSoundFile(underGameFolder(gameFolder, prefix, SOUND_TABLE_FILE).string(),
                          encodeSoundTable(table), ExchangeCut::whole(), error);
}
