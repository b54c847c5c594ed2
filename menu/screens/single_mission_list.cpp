#include "menu/screens/single_mission_list.h"

#include "engine/file/plain_file_name.h"
#include "menu/extras/index_search.h"
#include "menu/net/mission_list_entry.h"
#include "menu/widgets/menu_string_list.h"

#include <cctype>
#include <set>

namespace {
constexpr const char* MISSION_MASK = "*.ksm";
constexpr const char* MISSION_EXTENSION = ".ksm";
constexpr const char* TITLE_SEPARATOR = ": ";

std::string upperName(const std::string& fileName) {
    std::string name = fileName.substr(0, fileName.rfind('.'));
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string listText(const std::string& name, const std::string& title) {
    return title.empty() ? name : name + TITLE_SEPARATOR + title;
}
} // namespace

std::vector<std::string> listSingleMissions(const std::string& folder) {
    // Kept in byte order as they are found.
    std::multiset<std::string> sorted;
    IndexSearch search;
    const std::string mask = folder + MISSION_MASK;
    for (bool found = search.start(mask.c_str()); found; found = search.next()) {
        const std::string fileName = search.name();
        // A name with a ":" of its own would be cut there when the mission is started.
        if (!isPlainFileName(fileName))
            continue;
        const std::string path = folder + fileName;
        if (!isSingleMissionFile(path.c_str()))
            continue;
        // A container whose header cannot be read is listed by its name alone.
        MissionListEntry entry;
        (void)readSingleMissionHeader(path.c_str(), entry);
        sorted.insert(listText(upperName(fileName), entry.title));
    }
    std::vector<std::string> texts;
    for (const std::string& text : sorted) {
        if (texts.size() == static_cast<size_t>(MENU_STRING_LIST_MAX))
            break;
        texts.push_back(text);
    }
    return texts;
}

std::string singleMissionName(const std::string& text) {
    return text.substr(0, text.find(':'));
}

std::string singleMissionPath(const std::string& folder, const std::string& text) {
    return folder + singleMissionName(text) + MISSION_EXTENSION;
}
