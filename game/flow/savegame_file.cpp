// The savegame file: the head that the menu splits off (a network save's identity and player mask,
// the menu block), the scrambler header, the magic and version, then the sections in their order.
//
// A savegame is put together in memory and written to a temporary file beside its place; only a
// file whose every write and whose close succeeded is renamed over the old savegame, so a failed save
// never destroys the one before it. A savegame is read back whole (inflated, its gzip check value
// tested) before any section is parsed.
#include "game/flow/savegame_file.h"
#include "engine/file/memory_stream.h"
#include "engine/file/scrambled_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "engine/random/random.h"
#include "engine/settings/settings.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/savegame_names.h"
#include "game/session/session.h"
#include "platform/win32/files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool g_scrambleSingle = false;
bool g_scrambleNetwork = false;

bool writeAll(Stream& stream, const std::vector<uint8_t>& bytes) {
    return bytes.empty() || stream.write(bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                                static_cast<int32_t>(bytes.size());
}

// Writes the bytes to the file at `path` through gzip and the scrambler; false when any write or the
// close failed.
bool writeSavegameFile(const std::string& path, const SavegameBytes& bytes, bool scramble) {
    ScrambledGzStream file;
    if (!file.open(path.c_str(), OPEN_CREATE))
        return false;
    file.enabled = 0;
    bool written = writeAll(file, bytes.head);
    if (scramble) {
        // A fresh seed from the effects generator: it never feeds the battle.
        file.state = (nextRandom(localRandom) >> 16) & 0x7FFFu;
        file.enabled = 1;
    } else {
        file.state = START_SEED;
    }
    written = written && file.writeHeader() && writeAll(file, bytes.body);
    return file.closeChecked() && written;
}

bool replaceFile(const std::string& from, const std::string& to) {
    const std::string source = resolveWindowsPath(from.c_str());
    const std::string target = resolveWindowsPath(to.c_str());
    return !source.empty() && !target.empty() && std::rename(source.c_str(), target.c_str()) == 0;
}

} // namespace

bool writeSavegameBytes(const std::string& path, const SavegameBytes& bytes, bool network) {
    const std::string temporary = path + SAVE_TEMPORARY_SUFFIX;
    const bool written =
        writeSavegameFile(temporary, bytes, network ? g_scrambleNetwork : g_scrambleSingle) &&
        replaceFile(temporary, path);
    if (!written)
        (void)DeleteFileA(temporary.c_str());
    return written;
}

bool readSavegameBytes(const char* name, std::vector<uint8_t>& bytes) {
    ScrambledGzStream file;
    if (!file.open(name, OPEN_READ) || !file.readHeader())
        return false;
    return readStreamToEnd(file, bytes);
}

bool parseSavegameVersion(SaveIn& in, uint32_t& version, uint32_t& firstWord) {
    in.section("head");
    const uint32_t word = in.u32();
    if (!in.ok())
        return false;
    if (word != SAVE_MAGIC) {
        version = 0;
        firstWord = word;
        return true;
    }
    version = in.u32();
    if (!in.ok())
        return false;
    if (version != 0 && version != SAVE_VERSION)
        return in.refuse("the savegame is of another version");
    firstWord = version == 0 ? in.u32() : 0;
    return in.ok();
}

bool checkSavegameFile(const char* path, bool network) {
    std::vector<uint8_t> whole;
    GzFileStream file;
    if (!file.open(path, OPEN_READ) || !readStreamToEnd(file, whole))
        return false;
    MemoryStream stream(std::move(whole));
    SaveIn in(stream, 0);
    in.section("head");
    uint8_t skipped[SAVE_NETWORK_HEAD_BYTES];
    if (network && !in.bytes(skipped, sizeof skipped))
        return false;
    const uint32_t menuLength = in.u32();
    const auto left = static_cast<uint32_t>(stream.size() - stream.tell());
    if (!in.within(menuLength, left, "menu block length") ||
        stream.seek(static_cast<int32_t>(menuLength), STREAM_SEEK_CURRENT) < 0)
        return false;
    uint8_t header[SCRAMBLE_HEADER_SIZE];
    if (!in.bytes(header, sizeof header))
        return false;
    // The magic, the version and the old form's first word, through the scrambler the header names.
    BlockScrambler scrambler;
    scrambler.decodeHeader(header);
    const size_t at = static_cast<size_t>(stream.tell());
    std::vector<uint8_t> start(stream.bytes().begin() + static_cast<ptrdiff_t>(at),
                               stream.bytes().begin() +
                                   static_cast<ptrdiff_t>(std::min(at + 12, stream.bytes().size())));
    scrambler.apply(start.data(), start.data(), static_cast<uint32_t>(start.size()));
    MemoryStream body(std::move(start));
    SaveIn bodyIn(body, 0);
    uint32_t version = 0;
    uint32_t firstWord = 0;
    return parseSavegameVersion(bodyIn, version, firstWord);
}

namespace SaveGame {

void readScrambleSettings() {
    g_scrambleSingle = readSettingInt(Str::fromResource(STR_SETTING_SCRAMBLE_SAVES), 0) != 0;
    g_scrambleNetwork = session.sharedRecord != nullptr && session.sharedRecord->setup.scrambleNetSaves != 0;
}

bool check(const char* name) {
    if (name == nullptr)
        return false;
    const bool network = session.networkGame != 0;
    if (checkSavegameFile(savegamePath(name, network).c_str(), network))
        return true;
    showError(SAVER_TAG, "%s", CANT_OPEN_SAVEGAME);
    return false;
}

} // namespace SaveGame
