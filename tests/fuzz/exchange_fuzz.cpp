// Fuzz target of the exchange folder's records that other programs or players wrote: the state bundle
// on a memory and a gzip stream, both forms of "menu.sav", the mission start record with the replay
// loaders, the savegame split and the campaign information file. Each reader runs in the scratch
// folder, which is the working folder meanwhile, so that its "XCHNG" files land there. Nothing may read
// out of bounds, take more memory than the input bears out, or hang; a refused read changes nothing,
// and an accepted one gives what the bytes say.
//
// The first byte of the input chooses the record (RecordKind); the rest is the record.
#include "tests/fuzz/fuzz_folder.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/file.h"
#include "engine/file/gz_file_stream.h"
#include "engine/file/memory_stream.h"
#include "engine/frame/module_frame.h"
#include "exchange/menu_sav.h"
#include "exchange/savegame_split.h"
#include "menu/net/campaign_info.h"
#include "menu/net/mission_start_record.h"
#include "menu/net/replay_start.h"
#include "menu/net/state_bundle.h"
#include "menu/single_menu_sav.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// What the first byte of an input chooses, modulo RECORD_KINDS.
enum RecordKind : uint8_t {
    RECORD_BUNDLE_MEMORY,    // a state bundle on a memory stream
    RECORD_BUNDLE_GZIP,      // a state bundle on a gzip stream (the rest as fuzz_folder.h packs it)
    RECORD_SINGLE_MENU_SAV,  // single play's "menu.sav": its head, the bundle after it, its upgrade
    RECORD_NETWORK_MENU_SAV, // a network game's 428-byte "menu.sav"
    RECORD_REPLAY,           // the mission start record and a replay file that begins with one
    RECORD_SAVEGAME,         // a savegame file, split both ways (the rest as fuzz_folder.h packs it)
    RECORD_CAMPAIGN_INFO,    // "001\info.txt"
    RECORD_KINDS,
};

constexpr char STATE_FOLDER[] = "XCHNG/STATE";
constexpr char REPLAYER[] = "XCHNG/STATE/replayer";
constexpr char INPUT_NAME[] = "input.bin";
constexpr char REPLAY_NAME[] = "game.rep";
constexpr char SAVEGAME_NAME[] = "game.sav";
constexpr char MENU_SAV_FILE[] = "XCHNG/menu.sav";
constexpr char GAME_SAV_FILE[] = "XCHNG/game.sav";
constexpr uint32_t CAMPAIGN_SET = 1;
constexpr char CAMPAIGN_INFO_NAME[] = "001\\info.txt";
constexpr int32_t CAMPAIGN_ENTRIES_READ = 6;

void check(bool condition) {
    if (!condition)
        std::abort();
}

std::string scratchPath(const std::string& relative) {
    return fuzzFolder() + "/" + relative;
}

Bytes readDiskFile(const std::string& relative) {
    std::ifstream in(scratchPath(relative), std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    Bytes bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeDiskFile(const std::string& relative, const Bytes& bytes) {
    check(!writeFuzzFile(relative, bytes.data(), bytes.size()).empty());
}

bool diskFileExists(const std::string& relative) {
    return fs::exists(scratchPath(relative));
}

// Every file of the scratch folder, relative to it, with its bytes: a read that changes nothing leaves
// it the same.
using Snapshot = std::map<std::string, Bytes>;
Snapshot snapshot() {
    Snapshot files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fuzzFolder())) {
        if (entry.is_regular_file()) {
            const std::string relative = fs::relative(entry.path(), fuzzFolder()).generic_string();
            files[relative] = readDiskFile(relative);
        }
    }
    return files;
}

std::string stateFile(const char* file) {
    return std::string(STATE_FOLDER) + "/" + file;
}

// The exchange folder of a game between two missions: some STATE files of an earlier campaign,
// among them a minimap that a bundle without one keeps, and an earlier replay.
void writeEarlierState() {
    writeDiskFile(stateFile("mapmis"), {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0});
    writeDiskFile(stateFile("map_info"), Bytes(12, 0x40));
    writeDiskFile(stateFile("map_mini2"), Bytes(50, 0x22));
    writeDiskFile(stateFile("forces"), Bytes(32, 0x77));
    writeDiskFile(REPLAYER, Bytes(900, 0xAA));
    fs::create_directories(scratchPath("XCHNG/TOGAME"));
    fs::create_directories(scratchPath("XCHNG/FROMGAME"));
}

// The bytes a gzip stream gives for the file: the packed rest of a "gzip" input, and any file that
// does not begin with the gzip magic as it is (zlib reads such files unpacked); unknown for a file of
// the magic, which the fuzzer made by hand.
std::optional<Bytes> streamContent(const uint8_t* data, size_t size, const Bytes& file) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.starts_with(GZIP_INPUT_PREFIX))
        return Bytes(data + GZIP_INPUT_PREFIX.size(), data + size);
    if (file.size() >= 2 && file[0] == 0x1F && file[1] == 0x8B)
        return std::nullopt;
    return file;
}

// The files a sound bundle makes, applied to the folder as it was; nothing when the bundle is damaged
// up to its end marker.
std::optional<Snapshot> bundleModel(ByteReader& in, Snapshot files) {
    if (in.readU32() != STATE_BUNDLE_START || !in.ok())
        return std::nullopt;
    for (const StateBundleItem& item : STATE_BUNDLE_ITEMS) {
        const uint32_t size = in.readU32();
        if (!in.ok())
            return std::nullopt;
        Bytes bytes;
        if (size != STATE_ITEM_MISSING) {
            if (size > in.remaining())
                return std::nullopt;
            bytes.resize(size);
            check(in.readBytes(bytes.data(), size));
        }
        if (!(item.minimap && size == 0))
            files[stateFile(item.file)] = bytes;
    }
    if (in.readU32() != STATE_BUNDLE_END || !in.ok())
        return std::nullopt;
    return files;
}

// Reads a bundle from the stream: accepted exactly when the model says it is sound, the folder then
// holding what the model made, and left as it was otherwise. `content` is what the stream gives from
// where the bundle starts, when known.
void readBundle(Stream& stream, const std::optional<Bytes>& content) {
    const Snapshot before = snapshot();
    const bool read = readStateFiles(stream);
    const Snapshot after = snapshot();
    if (!read)
        check(after == before);
    if (!content)
        return;
    ByteReader in(content->data(), content->size());
    const std::optional<Snapshot> model = bundleModel(in, before);
    check(read == model.has_value());
    check(!read || after == *model);
}

void runBundleOnMemory(const Bytes& rest) {
    MemoryStream stream(rest);
    readBundle(stream, rest);
}

void runBundleOnGzip(const uint8_t* data, size_t size) {
    const Bytes file = packInputBytes(data, size);
    writeDiskFile(INPUT_NAME, file);
    GzFileStream stream;
    check(stream.open(scratchPath(INPUT_NAME).c_str(), OPEN_READ) != 0);
    readBundle(stream, streamContent(data, size, file));
}

// A text field of a menu block: the bytes up to its zero, or nothing when no zero ends it in the field.
std::optional<std::string> fieldText(const Bytes& bytes, size_t offset, size_t width) {
    for (size_t i = offset; i < offset + width; ++i) {
        if (bytes[i] == 0)
            return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                               bytes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return std::nullopt;
}

uint32_t wordAt(const Bytes& bytes, size_t offset) {
    return ByteReader(bytes.data() + offset, 4).readU32();
}

// What the head reader makes of the bytes, from a block it was given; nothing for a short or damaged
// head. `headBytes` is where the bundle starts.
struct HeadModel {
    SingleMenuBlock block;
    SingleMenuSavForm form = SINGLE_MENU_SAV_CURRENT;
    size_t headBytes = 0;
};

// The shared fields of either form, from `offset`: player name, mission file, campaign, mission.
bool sharedFields(const Bytes& bytes, size_t offset, SingleMenuBlock& block) {
    const std::optional<std::string> name = fieldText(bytes, offset, SINGLE_MENU_NAME_BYTES);
    const std::optional<std::string> mission =
        fieldText(bytes, offset + SINGLE_MENU_NAME_BYTES, SINGLE_MENU_MISSION_BYTES);
    if (!name || !mission)
        return false;
    block.playerName = *name;
    block.missionFile = *mission;
    const size_t numbers = offset + SINGLE_MENU_NAME_BYTES + SINGLE_MENU_MISSION_BYTES;
    block.campaign = wordAt(bytes, numbers);
    block.mission = wordAt(bytes, numbers + 4);
    return true;
}

std::optional<HeadModel> headModel(const Bytes& bytes, const SingleMenuBlock& given) {
    HeadModel model{.block = given};
    if (bytes.size() < 4)
        return std::nullopt;
    if (wordAt(bytes, 0) != SINGLE_MENU_SAV_MARKER) {
        if (bytes.size() < OLD_SINGLE_MENU_BLOCK_BYTES || !sharedFields(bytes, 0, model.block))
            return std::nullopt;
        model.block.version = SINGLE_MENU_VERSION;
        model.block.difficulty = SINGLE_MENU_DEFAULT_DIFFICULTY;
        model.form = SINGLE_MENU_SAV_OLDER;
        model.headBytes = OLD_SINGLE_MENU_BLOCK_BYTES;
        return model;
    }
    if (bytes.size() < 8)
        return std::nullopt;
    model.block.version = wordAt(bytes, 4);
    model.headBytes = 8;
    if (model.block.version < SINGLE_MENU_FULL_BLOCK_VERSION)
        return model;
    if (bytes.size() < SINGLE_MENU_SAV_HEAD_BYTES || !sharedFields(bytes, 8, model.block))
        return std::nullopt;
    model.block.difficulty = wordAt(bytes, SINGLE_MENU_SAV_HEAD_BYTES - 4);
    model.headBytes = SINGLE_MENU_SAV_HEAD_BYTES;
    return model;
}

bool sameBlock(const SingleMenuBlock& a, const SingleMenuBlock& b) {
    return a.version == b.version && a.playerName == b.playerName && a.missionFile == b.missionFile &&
           a.campaign == b.campaign && a.mission == b.mission && a.difficulty == b.difficulty;
}

// A block the reader is handed, so that what it leaves alone can be told from what it read.
SingleMenuBlock givenBlock() {
    return SingleMenuBlock{.version = 7,
                           .playerName = "given",
                           .missionFile = "given.ksm",
                           .campaign = 5,
                           .mission = 6,
                           .difficulty = 2};
}
constexpr auto GIVEN_FORM = static_cast<SingleMenuSavForm>(0x5A);

// The head, then the bundle where the head leaves the stream, as a savegame's load reads them.
void runSingleMenuHead(const Bytes& rest) {
    MemoryStream stream(rest);
    SingleMenuBlock block = givenBlock();
    SingleMenuSavForm form = GIVEN_FORM;
    const bool read = readSingleMenuSavHead(stream, block, form);
    const std::optional<HeadModel> model = headModel(rest, givenBlock());
    check(read == model.has_value());
    if (!read) {
        check(sameBlock(block, givenBlock()) && form == GIVEN_FORM);
        return;
    }
    check(sameBlock(block, model->block) && form == model->form);
    check(stream.tell() == static_cast<int32_t>(model->headBytes));
    readBundle(stream, Bytes(rest.begin() + static_cast<std::ptrdiff_t>(model->headBytes), rest.end()));
}

// The upgrade on the file: the older form becomes the current one with the same block and the bundle's
// bytes after it; a current file stays; anything else is refused and left as it was.
void runSingleMenuUpgrade(const Bytes& rest) {
    writeDiskFile(INPUT_NAME, rest);
    const bool upgraded = upgradeSingleMenuSav(INPUT_NAME);
    const Bytes after = readDiskFile(INPUT_NAME);
    const std::optional<HeadModel> model = headModel(rest, givenBlock());
    const bool current = rest.size() >= 4 && wordAt(rest, 0) == SINGLE_MENU_SAV_MARKER;
    const bool older = model && model->form == SINGLE_MENU_SAV_OLDER;
    check(upgraded == (current || older));
    if (!older) {
        check(after == rest);
        return;
    }
    MemoryStream stream(after);
    SingleMenuBlock block;
    SingleMenuSavForm form = GIVEN_FORM;
    check(readSingleMenuSavHead(stream, block, form));
    check(form == SINGLE_MENU_SAV_CURRENT && sameBlock(block, model->block));
    check(Bytes(after.begin() + SINGLE_MENU_SAV_HEAD_BYTES, after.end()) ==
          Bytes(rest.begin() + OLD_SINGLE_MENU_BLOCK_BYTES, rest.end()));
}

// The record is accepted exactly when it is one record of a speed that gives ticks a length, and
// then holds what its bytes say; the file reader agrees with the bytes' reader.
void runNetworkMenuSav(const Bytes& rest) {
    MenuSav record;
    const bool read = readMenuSav(rest, record);
    check(read == (rest.size() == MENU_SAV_BYTES && wordAt(rest, 0) <= MENU_SAV_SPEED_MAX));
    if (read) {
        check(record.speed == wordAt(rest, 0) && record.seed == wordAt(rest, 28) &&
              record.latencyMs == wordAt(rest, 32));
        for (uint32_t i = 0; i < MENU_SAV_OPTION_WORDS; ++i)
            check(record.options[i] == wordAt(rest, 4 + 4 * i));
        check(record.localSlot == rest[36] && record.nation == rest[37] && record.colour == rest[38] &&
              record.team == rest[39]);
        for (uint32_t p = 0; p < MENU_SAV_PLAYERS; ++p) {
            const std::string& name = record.names[p];
            const size_t field = 40 + p * MENU_SAV_NAME_BYTES;
            const Bytes nameBytes(name.begin(), name.end());
            check(name.size() <= MENU_SAV_NAME_BYTES &&
                  std::equal(nameBytes.begin(), nameBytes.end(),
                             rest.begin() + static_cast<std::ptrdiff_t>(field)));
            check(name.size() == MENU_SAV_NAME_BYTES || rest[field + name.size()] == 0);
        }
        check(record.scrambled == wordAt(rest, MENU_SAV_BYTES - 4));
    }
    writeDiskFile(MENU_SAV_FILE, rest);
    MenuSav fromFile;
    check(readMenuSavFile(fromFile) == read);
}

bool sameRecord(const MissionStartRecord& a, const MissionStartRecord& b) {
    return writeMissionStartRecord(a) == writeMissionStartRecord(b);
}

// The record's readers: the record is any 805 bytes as they stand, and each kind's payload reader
// answers only for its kind.
void runStartRecord(const Bytes& rest) {
    MissionStartRecord record;
    const bool read = readMissionStartRecord(rest, record);
    check(read == (rest.size() == MISSION_START_RECORD_BYTES));
    if (!read)
        return;
    check(writeMissionStartRecord(record) == rest);
    std::string missionFile;
    if (singleStartMission(record, missionFile)) {
        check(record.kind == MISSION_KIND_SINGLE);
        check(fieldText(rest, 1, MISSION_START_PAYLOAD_BYTES) == missionFile);
    }
    uint8_t campaign = 0, mission = 0, set = 0;
    const bool campaignRead = campaignStart(record, campaign, mission, set);
    check(campaignRead == (record.kind == MISSION_KIND_CAMPAIGN));
    check(!campaignRead || (campaign == rest[1] && mission == rest[2] && set == rest[3]));
    NetworkStartSetup setup;
    SessionSetup session{};
    check(!networkStart(record, setup, session) || record.kind == MISSION_KIND_NETWORK);
}

// A replay loader on the replay file: refused with the replayer, the flag and the start record as
// they were, or taken whole with the record of its head.
template <typename Load> void runReplayLoader(const Bytes& rest, uint32_t flagAfter, Load load) {
    registerReplayFlagStore(); // a fresh load of the menu module: the flag at 0
    writeDiskFile(REPLAYER, Bytes(900, 0xAA));
    const MissionStartRecord recordBefore = missionStartRecord();
    const Snapshot before = snapshot();
    const bool loaded = load();
    if (!loaded) {
        check(snapshot() == before && replayFlag() == REPLAY_NONE);
        check(sameRecord(missionStartRecord(), recordBefore));
        return;
    }
    check(rest.size() >= MISSION_START_RECORD_BYTES);
    check(replayFlag() == flagAfter && readDiskFile(REPLAYER) == rest);
    check(writeMissionStartRecord(missionStartRecord()) ==
          Bytes(rest.begin(), rest.begin() + MISSION_START_RECORD_BYTES));
}

void runReplay(const Bytes& rest) {
    runStartRecord(rest);
    if (rest.size() >= MISSION_START_RECORD_BYTES)
        runStartRecord(Bytes(rest.begin(), rest.begin() + MISSION_START_RECORD_BYTES));
    writeDiskFile(REPLAY_NAME, rest);
    const ReplayMission given{.kind = MISSION_KIND_CAMPAIGN, .singleMission = "given", .campaign = 9};
    ReplayMission mission = given;
    runReplayLoader(rest, REPLAY_PLAYBACK, [&] {
        const bool loaded = loadReplay(REPLAY_NAME, mission);
        if (!loaded)
            check(mission.kind == given.kind && mission.singleMission == given.singleMission &&
                  mission.campaign == given.campaign);
        else
            check(mission.kind == rest[0]);
        // A campaign start names no file: any such head is played back, with its three numbers.
        const bool campaign = rest.size() >= MISSION_START_RECORD_BYTES && rest[0] == MISSION_KIND_CAMPAIGN;
        check(!campaign || (loaded && mission.campaign == rest[1] && mission.mission == rest[2] &&
                            mission.set == rest[3]));
        return loaded;
    });
    // A savegame's replay goes on recording whatever its head holds, while replays are enabled.
    runReplayLoader(rest, REPLAY_RECORDING, [&] {
        const bool loaded = loadSaveReplay(REPLAY_NAME);
        check(!replaysEnabled() || loaded == (rest.size() >= MISSION_START_RECORD_BYTES));
        return loaded;
    });
}

// A split of the savegame after `skipped` bytes: both files as the inflated bytes say, or neither.
// `joined` is the whole inflated savegame, when zlib reads it whole.
void runSplit(bool (*split)(const char*), size_t skipped, const std::optional<Bytes>& joined) {
    fs::remove(scratchPath(MENU_SAV_FILE));
    fs::remove(scratchPath(GAME_SAV_FILE));
    const bool done = split(SAVEGAME_NAME);
    const bool sound =
        joined && joined->size() >= skipped + 4 && wordAt(*joined, skipped) <= joined->size() - skipped - 4;
    check(done == sound);
    if (!done) {
        check(!diskFileExists(MENU_SAV_FILE) && !diskFileExists(GAME_SAV_FILE));
        return;
    }
    const Bytes menu = readDiskFile(MENU_SAV_FILE);
    const Bytes game = readDiskFile(GAME_SAV_FILE);
    check(menu.size() == wordAt(*joined, skipped));
    check(skipped + 4 + menu.size() + game.size() == joined->size());
    const auto menuStart = joined->begin() + static_cast<std::ptrdiff_t>(skipped + 4);
    check(std::equal(menu.begin(), menu.end(), menuStart));
    check(std::equal(game.begin(), game.end(), menuStart + static_cast<std::ptrdiff_t>(menu.size())));
}

void runSavegame(const uint8_t* data, size_t size) {
    const Bytes file = packInputBytes(data, size);
    writeDiskFile(SAVEGAME_NAME, file);
    const std::optional<Bytes> content = streamContent(data, size, file);
    std::optional<Bytes> joined = Bytes();
    if (!inflateSavegameFile(scratchPath(SAVEGAME_NAME), *joined))
        joined.reset();
    // What the fuzz folder packed or left plain reads back whole as it was.
    check(!content || (joined && *joined == *content));
    runSplit(extractSaveGame, 0, joined);
    runSplit(extractMultiplayerSave, SAVEGAME_NETWORK_HEAD_BYTES, joined);
    uint8_t head[SAVEGAME_NETWORK_HEAD_BYTES] = {};
    const bool identity = readSaveIdentity(SAVEGAME_NAME, head);
    if (content) {
        check(identity == (content->size() >= SAVEGAME_NETWORK_HEAD_BYTES));
        check(!identity || std::equal(std::begin(head), std::end(head), content->begin()));
    }
}

// The lines of a text without CR or NUL whose lines all fit one piece: split at LF, a last line
// without its LF counting when it holds something.
std::vector<std::string> plainLines(const Bytes& text) {
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t byte : text) {
        if (byte == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(byte);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool isPlainText(const Bytes& text) {
    size_t lineBytes = 0;
    for (uint8_t byte : text) {
        if (byte == '\r' || byte == 0)
            return false;
        lineBytes = byte == '\n' ? 0 : lineBytes + 1;
        if (lineBytes >= static_cast<size_t>(CAMPAIGN_INFO_LINE_BYTES))
            return false;
    }
    return true;
}

// The blank-separated words of a number line.
size_t wordCount(const std::string& line) {
    size_t words = 0;
    bool inWord = false;
    for (char c : line) {
        const bool blank = c == ' ' || c == '\t';
        words += !blank && !inWord ? 1 : 0;
        inWord = !blank;
    }
    return words;
}

// Each entry keeps to one line of the file; for a plain text, the entry is its two lines, and an entry
// past the file is none.
void runCampaignInfo(const Bytes& rest) {
    writeDiskFile(CAMPAIGN_INFO_NAME, rest);
    mountDirectory((fuzzFolder() + "/").c_str(), "");
    const bool plain = isPlainText(rest);
    const std::vector<std::string> lines = plainLines(rest);
    for (int32_t entry = -1; entry < CAMPAIGN_ENTRIES_READ; ++entry) {
        const CampaignInfoEntry info = readCampaignInfo(entry, CAMPAIGN_SET);
        check(info.title.size() <= static_cast<size_t>(CAMPAIGN_INFO_LINE_BYTES));
        check(info.title.find_first_of("\r\n") == std::string::npos);
        const bool present = entry >= 0 && lines.size() >= static_cast<size_t>(2 * entry + 2);
        if (plain && !present)
            check(info.campaign == CAMPAIGN_INFO_NONE && info.mission == CAMPAIGN_INFO_NONE &&
                  info.title.empty());
        if (plain && present) {
            check(info.title == lines[static_cast<size_t>(2 * entry)]);
            const size_t words = wordCount(lines[static_cast<size_t>(2 * entry + 1)]);
            check(words >= 1 || info.campaign == CAMPAIGN_INFO_NONE);
            check(words >= 2 || info.mission == CAMPAIGN_INFO_NONE);
        }
    }
    unmountAll();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    clearFuzzFolder();
    const fs::path previous = fs::current_path();
    fs::current_path(fuzzFolder());
    writeEarlierState();
    const uint8_t* restData = data + 1;
    const size_t restSize = size - 1;
    const Bytes rest(restData, restData + restSize);
    switch (static_cast<RecordKind>(data[0] % RECORD_KINDS)) {
    case RECORD_BUNDLE_MEMORY:
        runBundleOnMemory(rest);
        break;
    case RECORD_BUNDLE_GZIP:
        runBundleOnGzip(restData, restSize);
        break;
    case RECORD_SINGLE_MENU_SAV:
        runSingleMenuHead(rest);
        runSingleMenuUpgrade(rest);
        break;
    case RECORD_NETWORK_MENU_SAV:
        runNetworkMenuSav(rest);
        break;
    case RECORD_REPLAY:
        runReplay(rest);
        break;
    case RECORD_SAVEGAME:
        runSavegame(restData, restSize);
        break;
    case RECORD_CAMPAIGN_INFO:
        runCampaignInfo(rest);
        break;
    case RECORD_KINDS:
        break;
    }
    fs::current_path(previous);
    return 0;
}
