/*
 * Runs a battle in a hosted session, saves it, and times later starts against that save. The
 * folder has to exist before a session can start; playing then leaves behind the savegame on disk,
 * its unscrambled bytes and a digest of the world. A start from the savegame counts only if its
 * world gives the same digest, so a save must come before it. Failures are mostly reported on
 * stderr and returned as false.
 */
#include "bench/savegame/battle_run.h"

#include "bench/savegame/processor_time.h"
#include "engine/file/scrambled_stream.h"
#include "exchange/savegame_split.h"
#include "game/flow/flow.h"
#include "game/flow/savegame_file.h"
#include "game/kinds/avia.h"
#include "game/units/avia_list.h"
#include "game/units/shot_pool.h"
#include "game/units/unit.h"
#include "game/units/units.h"
#include "tests/game/battle/hosted_session.h"
#include "tools/digest/world_digest.h"

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr const char* SAVEGAME = "BENCH.kss";

int32_t unitsInList() {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        ++count;
    return count;
}

int32_t planesInList() {
    int32_t count = 0;
    for (const Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        ++count;
    return count;
}

// Little-endian; the caller makes sure four bytes remain at the offset. The top byte is cast
// before its shift because 0x80 or more would not fit a signed int.
uint32_t readU32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The head and the body of the savegame file: the file inflated without its scrambler header. False
// when the file cannot be read, its menu block runs past it, or the body is scrambled.
bool readRawSavegame(const std::string& path, std::vector<uint8_t>& raw) {
    std::vector<uint8_t> file;
    if (!inflateSavegameFile(path, file) || file.size() < 4)
        return false;
    const size_t menuLength = readU32(file, 0);
    // The file is a 4-byte menu length, the menu, the scrambler header, then the body. With a menu
    // of 100 bytes the head is bytes 0 to 103 and the body starts at 104 plus the header size. The
    // magic number is found there only if the body is in plain form.
    const size_t bodyAt = 4 + menuLength + SCRAMBLE_HEADER_SIZE;
    if (menuLength > file.size() || bodyAt + 4 > file.size() || readU32(file, bodyAt) != SAVE_MAGIC)
        return false;
    raw.assign(file.begin(), file.begin() + static_cast<ptrdiff_t>(4 + menuLength));
    raw.insert(raw.end(), file.begin() + static_cast<ptrdiff_t>(bodyAt), file.end());
    return true;
}

} // namespace

bool SavegameBattle::writeFolder() {
    if (folder_ != nullptr)
        return true;
    folder_ = std::make_unique<TempFolder>();
    std::string error;
    if (!recipe_.writeFolder(folder_->path(), error)) {
        std::fprintf(stderr, "savegame bench: the game folder was not written: %s\n", error.c_str());
        // A non-null folder_ means the folder is written, so a failed attempt must drop it or the
        // next call would report success.
        folder_.reset();
        return false;
    }
    return true;
}

bool SavegameBattle::playAndSave(benchmark::State* state) {
    if (!writeFolder())
        return false;
    const std::string& folder = folder_->path();
    WorkingFolder inGame(folder);
    HostedSession host(folder, "battle.log");
    if (!host.start()) {
        std::fprintf(stderr, "savegame bench: the battle did not start, see %s\n",
                     folder_->file("battle.log").c_str());
        return false;
    }
    std::string error;
    if (recipe_.beforeFirstTick && !recipe_.beforeFirstTick(error)) {
        std::fprintf(stderr, "savegame bench: the field was not set before the first tick: %s\n",
                     error.c_str());
        return false;
    }
    for (int32_t tick = 0; tick < PLAY_TICKS && host.running(); ++tick)
        host.frame();
    // The clock covers the write alone. Without a state the save is not recorded in the figures.
    auto saveOnce = [&] {
        const double begin = processorSeconds();
        const bool written = SaveGame::write(SAVEGAME);
        const double seconds = secondsSince(begin);
        if (state != nullptr) {
            state->SetIterationTime(seconds);
            keepFastest(figures.saveSeconds, seconds);
        }
        return written;
    };
    bool written = true;
    if (state != nullptr) {
        for (auto _ : *state)
            written = saveOnce() && written;
    } else {
        written = saveOnce();
    }
    if (!written) {
        std::fprintf(stderr, "savegame bench: the savegame was not written, see %s\n",
                     folder_->file("battle.log").c_str());
        return false;
    }
    // The digest and the counts read the live world, so they are taken before host.end().
    digestAtSave_ = worldDigest();
    figures.unitsAtSave = unitsInList();
    figures.planesAtSave = planesInList();
    figures.shotsAtSave = flyingShots() != nullptr;
    host.end();
    const std::string path = folder_->file(SAVEGAME);
    figures.diskBytes = fs::file_size(path);
    if (!readRawSavegame(path, raw_)) {
        std::fprintf(stderr, "savegame bench: the savegame written cannot be read back\n");
        return false;
    }
    figures.rawBytes = raw_.size();
    // Set only once the savegame has been read back, so ensureSaved() plays the battle again after
    // any earlier failure.
    saved_ = true;
    return true;
}

bool SavegameBattle::ensureSaved() {
    return saved_ || playAndSave(nullptr);
}

// Needs the folder already written, as folder_ is dereferenced unchecked; from a savegame it also
// needs digestAtSave_ from playAndSave().
bool SavegameBattle::timedStart(bool fromSavegame, double& seconds) {
    const std::string& folder = folder_->path();
    WorkingFolder inGame(folder);
    if (fromSavegame && !extractSaveGame(SAVEGAME))
        return false;
    HostedSession host(folder, fromSavegame ? "loaded.log" : "started.log");
    // Must be set before host.start(). The savegame was extracted above, ahead of the clock, so
    // extraction is not part of the load time.
    host.shared().setup.loadSave = fromSavegame ? 1 : 0;
    const double begin = processorSeconds();
    bool started = host.start();
    // From the mission, the field is the savegame's only once what comes before the first tick is there.
    std::string error;
    if (started && !fromSavegame && recipe_.beforeFirstTick && !recipe_.beforeFirstTick(error)) {
        std::fprintf(stderr, "savegame bench: the field was not set before the first tick: %s\n",
                     error.c_str());
        started = false;
    }
    // Read before the digest is computed, which keeps the cost of the check out of the result.
    seconds = secondsSince(begin);
    // A load that does not give back the saved world measured something else.
    const bool same = !fromSavegame || worldDigest() == digestAtSave_;
    if (fromSavegame && started && !same)
        std::fprintf(stderr, "savegame bench: the loaded world differs from the saved one, see %s\n",
                     folder_->file("loaded.log").c_str());
    host.end();
    return started && same;
}
