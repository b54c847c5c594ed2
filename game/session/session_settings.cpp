// The session's settings that do not depend on how the game was started.
#include "engine/log/error_box.h"
#include "engine/settings/settings.h"
#include "game/session/session.h"
#include "game/view/view.h"

void Session::readLocalSettings() {
    session.networkGame = session.sharedRecord->setup.network != 0 ? 1 : 0;
    session.ownerColours =
        session.networkGame && readSettingInt(Str::fromResource(STR_SETTING_OWNER_COLOURS), 1) != 0;
    session.weatherDrops = readSettingInt(Str::fromResource(STR_SETTING_WEATHER_DROPS), 1) != 0;
    GameInterface::setWeatherDrops(session.weatherDrops);
    errorHostStrings = session.sharedRecord->resources;
}
