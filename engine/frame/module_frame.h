#pragma once
// What the module keeps of its host: the records handed to VModule_Init, kept for its lifetime.
#include "engine/frame/host_records.h"

extern HostContext* hostContext;
extern AppWindow* currentWindow;
extern DebugLog* debugLog; // null: no log lines

// The host's string table (SharedRecord field `resources`), null before VModule_Init.
HMODULE hostStringTable();

// The module's log-line prefix ("KIBGame: " or "KibMenu: "), defined once by each module.
extern const char MODULE_LOG_PREFIX[];

// The exports, exported under these exact names by the module that links this library.
extern "C" {
__attribute__((visibility("default"))) uint32_t VModule_Init(HostContext* context);
__attribute__((visibility("default"))) uint32_t VModule_Play();
__attribute__((visibility("default"))) uint32_t VModule_Done();
__attribute__((visibility("default"))) int32_t VModule_Handle(HWND window, UINT message, WPARAM wParam,
                                                              LPARAM lParam, LRESULT* result);
}
