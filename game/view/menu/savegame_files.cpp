#include "game/view/menu/savegame_files.h"

#include "engine/settings/settings.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/session/session.h"
#include "game/view/menu_controls/menu_lists.h"
#include "game/world/mission/players.h"
#include "platform/win32/files.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* SINGLE_EXTENSION = ".kss";
constexpr const char* NETWORK_EXTENSION = ".kms";
// The longest extension; the save command carries the name with it.
constexpr size_t EXTENSION_BYTES = 4;

struct Listed {
    uint64_t writeTime;
    std::string name;
};

bool networkGame() {
    return session.networkGame != 0;
}

uint64_t fileTime(const FILETIME& time) {
    return (uint64_t{time.highDateTime} << 32) | time.lowDateTime;
}

// Capitals of the ASCII letters; other bytes (UTF-8 sequences among them) stay as they are.
std::string capitals(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

} // namespace

bool isSafeSavegameName(const char* name) {
    // A plain file name that the save command carries with its extension.
    return name != nullptr && strnlen(name, SAVEGAME_PATH_BYTES) + EXTENSION_BYTES <= SAVE_NAME_LIMIT &&
           isPlainSaveName(name);
}

bool localPlayerMaySave() {
    return Net::localPlayer < static_cast<uint32_t>(PLAYER_COUNT) &&
           players[Net::localPlayer].kind == PLAYER_HUMAN;
}

void buildSaveList(StringList& list) {
    std::vector<Listed> found;
    const std::string mask = savegameFolder() + "*" + (networkGame() ? NETWORK_EXTENSION : SINGLE_EXTENSION);
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA(mask.c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((data.fileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                continue;
            std::string name(data.fileName, strnlen(data.fileName, sizeof data.fileName));
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos)
                name.resize(dot);
            name = capitals(name);
            // A name the pages could not turn back into a path inside the folder is not offered.
            if (isSafeSavegameName(name.c_str()))
                found.push_back({fileTime(data.lastWriteTime), name});
        } while (FindNextFileA(search, &data) != 0);
        FindClose(search);
    }
    // Newest first; equal times keep the search's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Listed& a, const Listed& b) { return a.writeTime > b.writeTime; });
    list.clear();
    for (const Listed& entry : found)
        (void)list.add(entry.name.c_str());
}

bool savegameExists(const char* name) {
    if (!isSafeSavegameName(name))
        return false;
    HANDLE file = CreateFileA(savegamePath(name, networkGame()).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool saveGame(const char* name) {
    if (!localPlayerMaySave() || !isSafeSavegameName(name))
        return false;
    const std::string file = std::string(name) + (networkGame() ? NETWORK_EXTENSION : SINGLE_EXTENSION);
    return CommandQueue::pushSaveGame(file.c_str()) != 0;
}

bool loadGame(const char* name) {
    if (networkGame() || !isSafeSavegameName(name) || g_gameMode == nullptr ||
        session.sharedRecord == nullptr)
        return false;
    // A savegame that cannot be read is refused here, with its box, while the battle can still go on.
    if (!SaveGame::check(name))
        return false;
    char* target = session.sharedRecord->saveName;
    const size_t length = std::min(std::strlen(name), sizeof session.sharedRecord->saveName - 1);
    std::memcpy(target, name, length);
    target[length] = '\0';
    g_gameMode->requestEndGame(GAME_END_LEAVE, GAME_EXIT_LOAD);
    return true;
}

bool deleteSavegame(const char* name) {
    if (!isSafeSavegameName(name))
        return false;
    const bool network = networkGame();
    const std::string savegame = savegamePath(name, network);
    const std::string replay = replayPath(name, network);
    if (savegame.size() >= SAVEGAME_PATH_BYTES)
        return false;
    const bool deleted = DeleteFileA(savegame.c_str()) != 0;
    if (replay.size() < SAVEGAME_PATH_BYTES)
        (void)DeleteFileA(replay.c_str());
    return deleted;
}
