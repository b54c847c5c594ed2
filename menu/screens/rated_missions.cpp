/*
 * Builds the rows of the ratings list from file names: a matching file in the ratings folder gives
 * up its extension, the rest names a mission container, and that container's title is appended if
 * it can be read.
 */
#include "menu/screens/rated_missions.h"

#include "engine/file/plain_file_name.h"
#include "engine/settings/settings.h"
#include "menu/net/mission_list_entry.h"
#include "menu/single_start.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/rating_table.h"
#include "platform/win32/files.h"

#include <set>

namespace {
constexpr const char* MISSION_EXTENSION = ".ksm";

std::string missionsFolder() {
    return readSettingStr(Str::fromResource(STR_SETTING_MISSIONS_FOLDER), Str()).c_str();
}
} // namespace

std::string missionTitle(const std::string& mission) {
    const std::string container = missionsFolder() + mission + MISSION_EXTENSION;
    MissionListEntry entry;
    // A rating table whose container is gone still gets a row this way, under its bare name.
    if (readSingleMissionHeader(container.c_str(), entry) == 0 || entry.title.empty())
        return mission;
    return mission + ": " + entry.title;
}

// Rows are appended and the list is not cleared here, so a caller that refills it empties it
// first.
void listRatedMissions(const std::string& mask, MenuStringList& list) {
    // Kept in byte order as they are found.
    std::multiset<std::string> texts;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((ratingsFolder() + mask).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop, continue jumps to the condition, so the search still moves on to
            // the next file.
            if ((found.fileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !isPlainFileName(found.fileName))
                continue;
            const std::string name(found.fileName);
            texts.insert(missionTitle(name.substr(0, name.rfind('.'))));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // The first text the list refuses ends the filling, which leaves out the last ones in byte
    // order.
    for (const std::string& text : texts) {
        if (!list.add(text.c_str()))
            return;
    }
}
