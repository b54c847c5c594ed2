// Fuzz target of mission containers: the chunk list walked with and without its index, every chunk
// name read by each reader, the list screens' header readers, and the loaders that unpack a container
// into the exchange folder (run in the scratch folder). Containers come from other players:
// nothing may read out of bounds, take more memory than the file bears out, or hang, and the two ways
// of finding a chunk must agree.
//
// The input is the container file; an input that begins with "gzip" is the rest packed with gzip (see
// fuzz_folder.h). It is read from the scratch folder plain, through gzip, and through the data search
// path.
#include "tests/fuzz/fuzz_folder.h"

#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "menu/net/chunk_file.h"
#include "menu/net/mission_list_entry.h"
#include "menu/net/mission_loaders.h"
#include "menu/net/mission_texts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
constexpr char INPUT_NAME[] = "input.ksm";
constexpr char TARGET_NAME[] = "chunk.out";
// Where the campaign state of campaign 1, set 1 lies on the data search path with the default
// settings (no campaign folder, normal difficulty).
constexpr char STATE_NAME[] = "001\\001.ksc";

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Names the index found that are looked up besides the system's: each look-up on the scanned file
// walks the whole list, so a file of many small chunks would otherwise cost the square of its size.
constexpr size_t MAX_FOUND_NAMES = 24;

// The names looked up: every name the system uses and the first distinct names the index found.
std::vector<std::string> namesOf(const ChunkFile& indexed) {
    std::vector<std::string> names;
    for (const ContainerChunkKind& kind : CONTAINER_CHUNKS)
        names.emplace_back(kind.name);
    const size_t systemNames = names.size();
    for (const ChunkIndexEntry& entry : indexed.index()) {
        if (names.size() - systemNames == MAX_FOUND_NAMES)
            break;
        std::string name(entry.name.data(), entry.name.size());
        // A stored name matches a look-up only through its blank padding.
        name.erase(name.find_last_not_of(' ') + 1);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// Every reader of one name on both files; the answers must agree and stay inside the file.
void readName(ChunkFile& scanned, ChunkFile& indexed, const std::string& name, int64_t fileBytes,
              const std::string& target) {
    uint32_t scanOffset = 0, scanSize = 0, indexOffset = 0, indexSize = 0;
    // A gzip stream that met damaged data stays failed until closed, and the two files meet it at
    // different times (the index at open, the walk at a look-up): from then on only the index answers,
    // and the readers fail on both.
    const bool healthy = !scanned.stream().failed() && !indexed.stream().failed();
    const bool inScan = scanned.find(name.c_str(), &scanOffset, &scanSize);
    const bool inIndex = indexed.find(name.c_str(), &indexOffset, &indexSize);
    const bool stillHealthy = healthy && !scanned.stream().failed();
    check(!stillHealthy || inScan == inIndex);
    check(!stillHealthy || !inScan || (scanOffset == indexOffset && scanSize == indexSize));

    // A missing name costs each reader another whole walk (or index search) to miss again: it is
    // read once, through the index.
    if (!inScan && !inIndex) {
        std::vector<uint8_t> block;
        check(indexed.readAlloc(name.c_str(), block) == CHUNK_MISSING && block.empty());
        return;
    }
    FileStream disk;
    for (ChunkFile* file : {&scanned, &indexed}) {
        if (file == &scanned && !inScan)
            continue;
        std::vector<uint8_t> block;
        const int32_t whole = file->readAlloc(name.c_str(), block);
        check(whole == -1 || (whole > 0 && static_cast<size_t>(whole) == block.size()));
        check(fileBytes < 0 || whole <= fileBytes);
        std::string text;
        check(file->readText(name.c_str(), text) == whole);
        uint8_t buffer[64];
        const int32_t part = file->read(name.c_str(), buffer, sizeof buffer);
        check(part <= static_cast<int32_t>(sizeof buffer));
        const int32_t copied = file->readToFile(name.c_str(), target.c_str(), disk, 0xFFFFFFFFu);
        check(copied == whole || (whole == -1 && (copied == 0 || copied == -1)));
        if (copied >= 0)
            check(std::filesystem::file_size(target) == static_cast<uintmax_t>(copied));
    }
}

// Each loader on the input; they write below the working folder, which is the scratch folder meanwhile.
void runLoaders(const std::string& path, const std::vector<uint8_t>& file) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(fuzzFolder());
    static_cast<void>(loadSingleMission(path.c_str(), FileStream()));
    NetworkStartSetup setup;
    setup.mapPackPath = path;
    static_cast<void>(loadMultiplayerPack(setup));
    if (!writeFuzzFile(STATE_NAME, file.data(), file.size()).empty()) {
        mountDirectory((fuzzFolder() + "/").c_str(), "");
        static_cast<void>(loadCampaignState(1, 1));
        unmountAll();
    }
    // The input as a phrases file: rewritten whole or left as it was.
    const std::string phrases = writeFuzzFile("phrases", file.data(), file.size());
    const TextTable none;
    if (!phrases.empty() && rewritePhrases(none, "KEY", phrases.c_str(), FileStream()) == 0)
        check(std::filesystem::file_size(phrases) == file.size());
    std::filesystem::current_path(previous);
}

void readContainer(const Stream& prototype, const std::string& path, int64_t fileBytes,
                   const std::string& target) {
    ChunkFile scanned(prototype);
    ChunkFile indexed(prototype);
    if (!scanned.open(path.c_str(), CONTAINER_CHUNK_BASE, false))
        return;
    const bool any = indexed.open(path.c_str(), CONTAINER_CHUNK_BASE, true);
    check(any == (indexed.indexCount() > 0));
    check(fileBytes < 0 || int64_t{indexed.indexCount()} * int64_t{CHUNK_HEADER_BYTES} <= fileBytes);
    for (const std::string& name : namesOf(indexed))
        readName(scanned, indexed, name, fileBytes, target);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clearFuzzFolder();
    const std::vector<uint8_t> file = packInputBytes(data, size);
    const std::string path = writeFuzzFile(INPUT_NAME, file.data(), file.size());
    const std::string target = writeFuzzFile(TARGET_NAME, nullptr, 0);
    if (path.empty() || target.empty())
        std::abort();

    FileStream plain;
    GzFileStream gzip;
    readContainer(plain, path, static_cast<int64_t>(file.size()), target);
    readContainer(gzip, path, -1, target);

    MapListEntry pack;
    if (readMapPackHeader(path.c_str(), pack) == 0)
        check(pack.title.empty() && pack.miniMap.empty());
    static_cast<void>(isMultiplayerPack(path.c_str()));

    // Through the data search path, where a language file the container names may be found.
    mountDirectory((fuzzFolder() + "/").c_str(), "");
    MissionListEntry single;
    if (readSingleMissionHeader(INPUT_NAME, single) == 0)
        check(single.description.empty() && single.miniMap.empty());
    static_cast<void>(isSingleMissionFile(INPUT_NAME));
    unmountAll();

    runLoaders(path, file);
    return 0;
}
