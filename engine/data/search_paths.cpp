#include "engine/data/data.h"

#include "engine/bytes/little_endian.h"
#include "engine/file/file.h"
#include "engine/settings/settings.h"

#include <cstdint>

uint32_t dataMapNumber = 0;

namespace {
constexpr const char* MAP_INFO_FILE = "XCHNG\\TOGAME\\map_info";

// Mounts the path list a setting holds; an empty or missing list mounts nothing.
void mountPathSetting(Str name) {
    Str list = readPathSetting(std::move(name), Str::format("%s", ""));
    if (list.c_str()[0] != '\0')
        mountSearchPath(list.c_str());
}
} // namespace

bool setDataSearchPaths() {
    unmountAll();
    mountPathSetting(Str::fromResource(STR_PATHS_GAME));
    mountPathSetting(Str::fromResource(STR_PATHS_COMMON));
    return true;
}

bool loadMapSearchPath() {
    uint8_t bytes[4] = {};
    dataMapNumber = 0;
    if (readFileBytes(MAP_INFO_FILE, 0, bytes, sizeof bytes) == sizeof bytes)
        dataMapNumber = loadU32LE(bytes);
    return setMapSearchPath();
}

bool setMapSearchPath() {
    mountPathSetting(Str::fromResource(STR_PATHS_MAP, static_cast<int>(dataMapNumber + 1)));
    return true;
}

void unmountDataFiles() {
    unmountAll();
    // The shared blocks were read from those files; the session that held them has let them go.
    CData::freeUnreferenced();
}
