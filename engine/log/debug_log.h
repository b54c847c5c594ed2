#pragma once
// The module's side of the host's debug log.
#include "engine/frame/host_records.h"

constexpr int LOG_LINE_SIZE = 1024;
constexpr DWORD LOG_MUTEX_WAIT_MS = 5000;

// One formatted line on the module's debug log; nothing when the host gave none.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
