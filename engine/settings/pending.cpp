// Placeholders of the settings store, until the registry and ini-file store is built.
#include "engine/settings/settings.h"

uint32_t readUseIniFile() { return 0; }

int32_t readSettingInt(Str, int32_t defaultValue) { return defaultValue; }
