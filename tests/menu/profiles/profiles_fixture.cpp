/*
 * Builds a host around a fresh test folder: a string table with the setting names, an ini file and
 * environment variables that point into the folder. The constructor publishes it through the
 * globals hostContext and useIniFile, and the destructor withdraws them and restores the
 * environment. In between, tests write settings to the ini file, read them back through the
 * settings code, and compare snapshots of the folder or lines of the log.
 */
#include "tests/menu/profiles/profiles_fixture.h"

#include "engine/frame/module_frame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// An empty value stands for a variable that was not set, so it is removed instead of being set to
// an empty text.
void restore(const char* name, const std::string& value) {
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}
} // namespace

ProfilesTest::ProfilesTest()
    : savedData_(environment("XDG_DATA_HOME")), savedConfig_(environment("XDG_CONFIG_HOME")),
      savedHome_(environment("HOME")) {
    strings_.parse("45 = Game\n155 = Paths\n52 = Software\\\\ZQProfilesTest\\\\Game\n53 = SavePath\n"
                   "55 = ProfilesPath\n");
    shared_.resources = strings_.handle();
    context_.shared = &shared_;
    const std::string ini = path("zqhost.ini");
    std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", ini.c_str());
    // The pointer leads to a member of this fixture, so the destructor has to clear it before the
    // member goes.
    hostContext = &context_;
    useIniFile = 1;
    setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
    setenv("HOME", path("home").c_str(), 1);
    makeFolder("players");
    writeSettings("");
}

ProfilesTest::~ProfilesTest() {
    hostContext = nullptr;
    useIniFile = 0;
    restore("XDG_DATA_HOME", savedData_);
    restore("XDG_CONFIG_HOME", savedConfig_);
    restore("HOME", savedHome_);
}

void ProfilesTest::writeSettings(const std::string& lines) const {
    // The file is replaced whole: settings from an earlier call or a save are gone unless the
    // lines repeat them.
    writeFile("zqhost.ini", "[Game]\nProfilesPath=" + root() + "\n" + lines);
}

std::string ProfilesTest::setting(const std::string& name) {
    // The name goes in as an argument of "%s", so a percent sign in it would not be taken as a
    // format.
    return readSettingStr(Str::format("%s", name.c_str()), Str::format("<none>")).c_str();
}

std::map<std::string, Bytes> ProfilesTest::snapshot() const {
    std::map<std::string, Bytes> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
        const std::string relative = std::filesystem::relative(entry.path(), root_).string();
        // Folders are entered with no bytes, so one that is made or removed changes the map as
        // well.
        entries[relative] = entry.is_regular_file() ? readFile(relative) : Bytes{};
    }
    return entries;
}

std::vector<std::string> ProfilesTest::logLinesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const std::string& line : log_.lines()) {
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    }
    return found;
}
