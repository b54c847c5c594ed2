#pragma once
// What the menu module keeps of its host for one menu phase: the shared record and the draw back-end's
// screen descriptor, copied from the HostContext by menuInit. Every menu screen reaches the host's records
// and the draw table through these two; tests set them to records of their own.
struct SharedRecord;
struct ScreenDesc;

extern SharedRecord* g_menuShared;
extern ScreenDesc* g_menuScreen;

// The menu screen's size: every menu picture is laid out for it.
constexpr int MENU_SCREEN_WIDTH = 800;
constexpr int MENU_SCREEN_HEIGHT = 600;

// Resets the clip rectangle to the whole menu screen (0, 0, 799, 599).
void resetMenuClip();
