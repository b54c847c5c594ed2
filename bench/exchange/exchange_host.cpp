/*
 * Sets up the global host context, ini file and data folder that the loaders depend on, and clears
 * the globals on destruction. They point into this object, so only one host may exist at a time
 * and it must outlive every load.
 */
#include "bench/exchange/exchange_host.h"

#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

ExchangeHost::ExchangeHost(const std::string& settingLines) {
    // The ids of the settings the loaders read, under the names the ini file uses.
    (void)strings_.parse("45 = Game\n155 = Paths\n52 = Software\\ZQExchangeBench\\Game\n160 = CampaignPath\n"
                         "61 = Difficulty\n");
    shared_.resources = strings_.handle();
    context_.shared = &shared_;
    const std::string ini = path("zqhost.ini");
    std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", ini.c_str());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // useIniFile is set.
    std::ofstream(ini) << "[Game]\n" << settingLines;
    hostContext = &context_;
    useIniFile = 1;
    std::filesystem::create_directories(path("data"));
}

ExchangeHost::~ExchangeHost() {
    unmountAll();
    hostContext = nullptr;
    useIniFile = 0;
}

std::string ExchangeHost::makeGameFolder(const std::string& name) const {
    const std::string folder = path(name);
    std::filesystem::create_directories(folder);
    return folder;
}

// Unmounts everything first, so repeated calls do not pile up mounts.
bool ExchangeHost::remountData() const {
    unmountAll();
    return mountDirectory(path("data/").c_str(), "") != 0;
}
