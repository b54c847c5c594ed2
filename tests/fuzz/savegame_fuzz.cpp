// Fuzz target of the savegame readers: a savegame comes from another machine or an old disk, and the
// session's start from it must refuse what is damaged (the savegame box) without reading out of
// bounds, overflowing, leaking or hanging, and leave nothing behind that the session's teardown trips
// over.
//
// The game module runs hosted, as the whole-battle tests run it, in the scratch folder holding the
// armour field's game folder (the demo's data and players, the field, the two platoons), written
// once by the mission tools; its session is started once from that mission and torn down. Each input
// is then written as "XCHNG\game.sav" (gzip-packed when it begins with GZIP_INPUT_PREFIX; the reader
// also takes a file that is not gzip as it is) and read by the single-play reader and by the network
// reader in turn, each followed by the session's teardown. The exchange folder is put back as it was
// written before each read, since a load writes files of the savegame into it.
//
// The starting inputs are savegames of the armour field battle saved while its shots fly, and of the
// demo battle saved while a plane flies, a gun is towed, a house is stormed and a train runs, each in
// both forms (fuzz_seeds.cpp). The demo's savegames hold the demo's map and units and need nothing of
// the folder's mission: each is read to its end by the reader of its form here.
#include "tests/fuzz/fuzz_folder.h"

#include "game/flow/flow.h"
#include "game/flow/savegame_file.h"
#include "game/session/session.h"
#include "tests/game/battle/armour_field.h"
#include "tests/game/battle/hosted_session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr const char* EXCHANGE_FOLDER = "XCHNG";
// The session's log, which goes nowhere: every refused input writes a few lines, which a long run
// must not pile up. ZQ_FUZZ_SAVEGAME_LOG keeps it in the file named, to see why an input is refused.
constexpr const char* LOG_NAME = "session.log";

// The exchange folder's files as the mission tools wrote them: relative disk path, content.
std::vector<std::pair<fs::path, std::string>> g_exchange;

void keepExchangeFolder() {
    const fs::path folder = fs::path(fuzzFolder()) / EXCHANGE_FOLDER;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        g_exchange.emplace_back(
            fs::relative(entry.path(), fuzzFolder()),
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
}

// The exchange folder as it was written, with the input as the savegame to read.
void putBackExchangeFolder(const std::vector<uint8_t>& savegame) {
    std::error_code ignored;
    fs::remove_all(fs::path(fuzzFolder()) / EXCHANGE_FOLDER, ignored);
    for (const auto& [path, content] : g_exchange) {
        const fs::path file = fs::path(fuzzFolder()) / path;
        fs::create_directories(file.parent_path(), ignored);
        std::ofstream(file, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    if (writeFuzzFile(GAME_SAV_FILE, savegame.data(), savegame.size()).empty())
        std::abort();
}

// Never ended: every input ends with the session's teardown, and the module's done chain at exit
// would run after the statics it reaches (the land types) are gone.
HostedSession& hostedSession() {
    static HostedSession* host = new HostedSession(fuzzFolder(), LOG_NAME);
    return *host;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string error;
    if (!writeArmourFieldFolder(fuzzFolder(), error))
        std::abort();
    std::error_code ignored;
    const char* kept = std::getenv("ZQ_FUZZ_SAVEGAME_LOG");
    fs::create_symlink(kept != nullptr ? kept : "/dev/null", fs::path(fuzzFolder()) / LOG_NAME, ignored);
    keepExchangeFolder();
    // The game folder is the working folder: the session names its files relative to it.
    if (chdir(fuzzFolder().c_str()) != 0 || !hostedSession().start())
        std::abort();
    (void)Session::done();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> savegame = packInputBytes(data, size);
    for (bool network : {false, true}) {
        putBackExchangeFolder(savegame);
        (void)(network ? SaveGame::readMultiplayer() : SaveGame::read());
        (void)Session::done();
    }
    return 0;
}
