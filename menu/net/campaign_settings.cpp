/*
 * Asks the settings anew on each call, and opens a campaign file by trying the easy variant before
 * the normal one.
 */
#include "menu/net/campaign_settings.h"

#include "engine/settings/settings.h"

std::string campaignFolder() {
    return readSettingStr(Str::fromResource(STR_SETTING_CAMPAIGN_FOLDER), Str::format("%s", "")).c_str();
}

int32_t campaignDifficulty() {
    return readSettingInt(Str::fromResource(STR_SETTING_DIFFICULTY), DIFFICULTY_DEFAULT);
}

bool openCampaignFile(ChunkFile& file, const std::string& easyName, const std::string& normalName) {
    if (campaignDifficulty() == DIFFICULTY_EASY && file.open(easyName.c_str(), CONTAINER_CHUNK_BASE, true))
        return true;
    // An easy file that opens but yields no chunk also ends up here; open closes it first.
    return file.open(normalName.c_str(), CONTAINER_CHUNK_BASE, true);
}
