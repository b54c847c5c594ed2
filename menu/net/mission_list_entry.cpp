/*
 * Reads what the list screens show of a container, and tells whether a file is a container of a
 * wanted kind. The two kinds differ in their magic and in the stream they are read through: single
 * missions use the resource stream, map packs the gzip stream. Both entry readers clear the entry,
 * open the container, let readMissionHeader check the header and fill the common fields, and clear
 * the entry again if the check fails. A missing chunk does not fail the read; its fields become
 * zero or empty.
 */
#include "menu/net/mission_list_entry.h"

#include "engine/bytes/little_endian.h"
#include "engine/file/gz_file_stream.h"
#include "engine/file/plain_file_name.h"
#include "engine/file/resource_stream.h"
#include "engine/text/text.h"
#include "menu/net/mission_extra_info.h"

#include <array>
#include <memory>

namespace {
// The description of the mission's language file, when it names one that loads and holds
// "<text key>_DESC"; empty otherwise.
std::string languageDescription(const MissionExtraInfo& info) {
    // The name comes out of the container, so it is used only when it passes as a plain file name.
    if (info.hasLanguageFile == 0 || !isPlainFileName(info.languageFile))
        return {};
    ResourceStream prototype;
    TextTable texts;
    if (texts.load(info.languageFile.c_str(), prototype) == 0)
        return {};
    // A text key "M01" is looked up as "M01_DESC".
    const std::string key = info.textKey + "_DESC";
    const char* text = texts.find(key.c_str());
    return text != nullptr ? std::string(text) : std::string();
}

std::vector<uint16_t> readMiniMap(ChunkFile& file) {
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> pixels;
    // A failed read and an empty chunk both give an empty picture.
    if (file.readAlloc("P-MINI", bytes) <= 0)
        return pixels;
    // Two bytes make one little-endian pixel, so 7 bytes give 3 pixels.
    pixels.resize(bytes.size() / 2);
    for (size_t at = 0; at < pixels.size(); ++at)
        pixels[at] = loadU16LE(bytes.data() + 2 * at);
    return pixels;
}

// Reads up to N bytes of a chunk into a zeroed buffer: a missing or short chunk leaves zeros.
template <size_t N> std::array<uint8_t, N> readFixedChunk(ChunkFile& file, const char* name) {
    std::array<uint8_t, N> bytes{};
    // A failed read may have left some bytes behind, so the buffer is zeroed again. A short read
    // keeps what it got, with zeros after it.
    if (file.read(name, bytes.data(), N) < 0)
        bytes.fill(0);
    return bytes;
}

// Answers false for a null name or a file that does not open, so callers can pass either without
// testing first.
bool isContainerFile(const char* name, const Stream& prototype, uint32_t magic) {
    const std::unique_ptr<Stream> stream = prototype.fileSystem().newStream();
    if (name == nullptr || stream->open(name, OPEN_READ) == 0)
        return false;
    const bool matches = checkContainerHeader(*stream, magic, CONTAINER_VERSION);
    stream->close();
    return matches;
}
} // namespace

bool checkContainerHeader(Stream& stream, uint32_t magic, uint32_t version) {
    uint8_t bytes[CONTAINER_HEADER_BYTES];
    // The header is read from the start wherever the stream stood, and the stream is left moved.
    // Fewer than the full header bytes, or a stream that reports failure, counts as no match.
    if (stream.seek(0, STREAM_SEEK_START) != 0 || stream.readUpTo(bytes, sizeof bytes) != sizeof bytes ||
        stream.failed())
        return false;
    ByteReader in(bytes, sizeof bytes);
    const ContainerHeader header = readContainerHeader(in);
    return header.magic == magic && header.version == version;
}

bool isSingleMissionFile(const char* name) {
    return isContainerFile(name, ResourceStream(), CONTAINER_MAGIC_SINGLE);
}

bool isMultiplayerPack(const char* name) {
    return isContainerFile(name, GzFileStream(), CONTAINER_MAGIC_MULTI);
}

// The header is checked before anything is stored, so a result of 0 leaves the entry untouched. On
// success the title is set only when the record has one, so the entry should come in freshly
// cleared, as both callers see to.
int readMissionHeader(MissionListEntry& entry, ChunkFile& file, uint32_t magic, uint32_t version) {
    if (!checkContainerHeader(file.stream(), magic, version))
        return 0;
    const auto planBytes = readFixedChunk<PLAN_INFO_BYTES>(file, "P-INFO");
    ByteReader plan(planBytes.data(), planBytes.size());
    const PlanInfo info = readPlanInfo(plan);
    entry.mapNumber = info.mapNumber;
    entry.mapWidth = info.width;
    entry.mapHeight = info.height;

    const auto extraBytes = readFixedChunk<MISSION_EXTRA_INFO_BYTES>(file, "I-MISXINF");
    const MissionExtraInfo extra = readMissionExtraInfo(extraBytes.data(), extraBytes.size());

    std::string description;
    // After a failed read the text is dropped, so no partial description is shown.
    if (file.readText("I-DESC", description) < 0)
        description.clear();
    entry.description = description;
    // The language file's text replaces the container's own only when it is not empty; a missing
    // file or key therefore falls back to "I-DESC".
    const std::string translated = languageDescription(extra);
    if (!translated.empty())
        entry.description = translated;

    entry.miniMap = readMiniMap(file);
    if (!extra.title.empty())
        entry.title = extra.title;
    return 1;
}

int readSingleMissionHeader(const char* name, MissionListEntry& entry) {
    entry = MissionListEntry();
    ChunkFile file{ResourceStream()};
    // The last argument opens the container without an index, which a few chunk reads do not need.
    if (!file.open(name, CONTAINER_CHUNK_BASE, false))
        return 0;
    const int read = readMissionHeader(entry, file, CONTAINER_MAGIC_SINGLE, CONTAINER_VERSION);
    file.close();
    if (read == 0)
        entry = MissionListEntry();
    return read;
}

int readMapPackHeader(const char* name, MapListEntry& entry) {
    entry = MapListEntry();
    ChunkFile file{GzFileStream()};
    if (!file.open(name, CONTAINER_CHUNK_BASE, false))
        return 0;
    // The entry is passed as its base type, so this fills only the common fields; identity and
    // limits are added below.
    const int read = readMissionHeader(entry, file, CONTAINER_MAGIC_MULTI, CONTAINER_VERSION);
    if (read != 0) {
        // A pack without this chunk still loads, with an identity of zeros; missing limits
        // likewise read as 0.
        const auto identity = readFixedChunk<MAP_PACK_IDENTITY_BYTES>(file, "I-GUID");
        ByteReader identityIn(identity.data(), identity.size());
        entry.identity = readMapPackIdentity(identityIn);
        const auto limits = readFixedChunk<PLAYER_LIMITS_BYTES>(file, "I-LIMITS");
        ByteReader limitsIn(limits.data(), limits.size());
        entry.limits = readPlayerLimits(limitsIn);
    } else {
        entry = MapListEntry();
    }
    file.close();
    return read;
}
