#pragma once
// The settings of the main section as the game module reads them: from the host's ini file when its
// "debug" / "useinifile" switch is on, else from the registry store, under the key of the host
// string table.
#include "host/module_records.h"

#include <cstdint>
#include <string>

// The text of a setting; empty when it is missing.
std::string hostSetting(ModuleRecords& records, const std::string& name);
// An integer setting (decimal text); the default when it is missing or not a number.
int32_t hostIntegerSetting(ModuleRecords& records, const std::string& name, int32_t defaultValue);
// The text of a host string.
std::string hostString(ModuleRecords& records, uint32_t id);
