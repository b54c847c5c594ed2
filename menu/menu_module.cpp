/*
 * Runs one phase of the menu through the host's three callbacks. menuInit checks the host's
 * records, reads the start mode and mounts the data, then either starts a game at once or brings
 * up the screens. menuPlay draws the controller, feeds it input and presents the picture; menuDone
 * takes it all down. They share g_controller, g_menuShared and g_menuScreen, so menuInit has to
 * come first. The phase ends through hostContext->state: once it is no longer HOST_RUNNING,
 * menuPlay returns at once, and menuDone reads it to decide what to keep for a game.
 */
#include "menu/menu_module.h"

#include "draw/screen_desc.h"
#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/file/resource_stream.h"
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "engine/text/text.h"
#include "menu/current_player.h"
#include "menu/extras/command_line.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/menu_controller.h"
#include "menu/menu_host.h"
#include "menu/menu_message_box.h"
#include "menu/net/direct_play_wrapper.h"
#include "menu/net/exchange_folder.h"
#include "menu/net/net_session.h"
#include "menu/net/replay_start.h"
#include "menu/single_start.h"
#include "menu/sound/menu_sound.h"
#include "menu/video_player.h"
#include "platform/win32/files.h"
#include "platform/win32/win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {
constexpr const char* LOG_TAG = "MENU";
constexpr const char* MENU_LNG = "menu.lng";
constexpr const char* MENURES_LNG = "menures.lng";
constexpr const char* ADD_ON_MASK = "%s*.ksx";
constexpr const char* ADD_ON_PREFIX = "%s%03d\\";
constexpr const char* CURSOR_NAME = "menu_cur";
constexpr const char* MENU_MUSIC = "backwav";
constexpr const char* DISPLAY_ERROR_KEY = "MNTXT_UNABLE_640_480";
constexpr const char* DISPLAY_ERROR_CAPTION = "DDraw Error";
// Mouse and keys.
constexpr uint32_t MENU_MOUSE_MODE = MOUSE_MODE_MOUSE | MOUSE_MODE_KEYBOARD;

// The kind word of the head event recorded when the input ring is empty.
constexpr uint32_t NO_EVENT = 0xFFFFFFFF;

// The start modes, read from the outcome word the game left.
constexpr int32_t START_LOAD_SAVEGAME = 4;
constexpr int32_t START_LEAVE = 5;
constexpr int32_t START_RESTART = 6;

// Stays null when menuInit goes straight into a game; menuPlay and menuDone allow for that.
MenuController* g_controller = nullptr;
// The head event seen after the last pass of the input loop: an event still at the head a pass later
// was offered to every widget twice and taken by none.
InputEvent g_headEvent{};

void logLine(const std::string& text) {
    if (debugLog != nullptr)
        debugLog->printf("%s: %s\n", LOG_TAG, text.c_str());
}

HWND hostWindow() {
    return currentWindow != nullptr ? currentWindow->hwnd : nullptr;
}

// With no host window the menu counts as active, so it still draws and presents.
bool windowActive() {
    return currentWindow == nullptr || currentWindow->active != 0;
}

// An unknown key gives an empty string instead of null, so callers can use the result without a
// check.
const char* menuText(const char* key) {
    const char* text = textTable.find(key);
    return text != nullptr ? text : "";
}

// The head of the input ring, or an event with the kind word -1 when the ring is empty.
InputEvent headEvent() {
    // The 0 leaves the event in the ring; runMenuInputPasses passes 1 to take it out.
    InputEvent event{};
    if (InputEvents::pop(&event, 0) == 0)
        event = {0, NO_EVENT, 0, 0};
    return event;
}

bool sameEvent(const InputEvent& a, const InputEvent& b) {
    return a.source == b.source && a.code == b.code && a.x == b.x && a.y == b.y;
}

bool boxLetsControllerRun() {
    return !menuMessageBox.blocking();
}

// The screen set up for the menu: cleared, presented once, the overlay filled. False when the display
// cannot take 800 by 600.
bool setMenuDisplayMode() {
    DrawTable& draw = g_menuScreen->draw;
    draw.resetScreenDescriptor();
    if (draw.setVideoMode(MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT) == 0) {
        // The text comes from textTable, so the language files have to be loaded before the
        // display is set up.
        MessageBoxA(hostWindow(), menuText(DISPLAY_ERROR_KEY), DISPLAY_ERROR_CAPTION, MB_ICONHAND);
        logLine("the display cannot be set to 800 x 600");
        return false;
    }
    draw.fillRect(0, 0, MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT, 0);
    draw.presentRect(0, 0, MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT);
    draw.resetDepthPlane();
    return true;
}

// The menu's screens: graphics, sound, cursor and the controller. False when the phase cannot go on.
bool startScreens() {
    std::srand(GetTickCount());
    nameMenuPacks();
    loadMenuFonts();
    InputEvents::setMouseMode(MENU_MOUSE_MODE);
    if (!setMenuDisplayMode())
        return false;
    prepareMenuGraphics();
    menuSound.init(g_menuShared->sound);
    menuCursor().load(CURSOR_NAME);
    // Without a controller nothing could run or end the phase: the host is told to leave instead.
    g_controller = new (std::nothrow) MenuController();
    if (g_controller == nullptr) {
        logLine("the menu controller cannot be made");
        return false;
    }
    menuSound.loadMusic(MENU_MUSIC);
    g_controller->activate();
    return true;
}

// The screen under the cursor and the box are put back after presenting, so neither stays in the work
// screen between frames.
void presentFrame() {
    // Held for the whole frame, so that saveScreen and restoreScreen run as a pair.
    const bool boxShown = menuMessageBox.visible();
    if (boxShown) {
        // A blocking box keeps the controller from redrawing the work screen, so without the saved
        // copy each frame would darken an already darkened picture.
        menuMessageBox.saveScreen();
        menuMessageBox.draw();
    }
    MenuCursor& cursor = menuCursor();
    // Saved after the box is drawn, so the cursor's background includes the box. The restores
    // below run in the reverse order, the cursor's patch first and the whole screen after it.
    cursor.saveBackground();
    cursor.draw();
    g_menuScreen->draw.presentRect(0, 0, MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT);
    cursor.restoreBackground();
    if (boxShown)
        menuMessageBox.restoreScreen();
}
} // namespace

int32_t mountAddOnSets() {
    const Str folder = readPathSetting(Str::fromResource(STR_PATH_ADD_ONS), Str());
    const Str prefix = readSettingStr(Str::fromResource(STR_CAMPAIGNS_PREFIX), Str());
    char mask[1024];
    // Folder and mask are joined without a separator, so the setting has to end in a backslash;
    // the same holds for the full name built in the loop.
    std::snprintf(mask, sizeof mask, ADD_ON_MASK, folder.c_str());
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(mask, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int32_t number = 1;
    int32_t mounted = 0;
    do {
        char name[1024];
        char packPrefix[1024];
        std::snprintf(name, sizeof name, "%s%s", folder.c_str(), found.fileName);
        std::snprintf(packPrefix, sizeof packPrefix, ADD_ON_PREFIX, prefix.c_str(), number);
        // The number moves on only after a success. If the search returns three sets and the
        // second fails, the first is mounted under 001, the third under 002, and the result is 2.
        if (mountPack(name, packPrefix) != 0) {
            ++number;
            ++mounted;
        } else {
            logLine(std::string("the add-on set ") + name + " cannot be mounted");
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return mounted;
}

bool runMenuInputPasses(MenuWidget* controller) {
    bool quit = false;
    do {
        // The box is asked again on each pass, because the controller may open a blocking one
        // while handling an event. A quit request from an earlier pass is kept.
        if (controller != nullptr && boxLetsControllerRun())
            quit = controller->run() != 0 || quit;
        menuMessageBox.update();
        const InputEvent head = headEvent();
        // For an event nobody takes, the first pass finds no earlier head and records the event;
        // the second finds it still there, equal to the recorded one, and removes it. Without this
        // the loop would never end, since it runs until the ring is empty.
        if (head.code != NO_EVENT && sameEvent(head, g_headEvent))
            InputEvents::pop(&g_headEvent, 1);
        g_headEvent = headEvent();
    } while (g_headEvent.code != NO_EVENT);
    return quit;
}

uint32_t menuInit() {
    ClipCursor(nullptr);
    if (hostContext == nullptr || hostContext->shared == nullptr || hostContext->shared->screen == nullptr) {
        logLine("the host handed no shared record or screen");
        return 0;
    }
    g_menuShared = hostContext->shared;
    g_menuScreen = g_menuShared->screen;
    // A zeroed event has the code 0, which is not NO_EVENT, so the empty mark has to be written
    // out.
    g_headEvent = {0, NO_EVENT, 0, 0};
    parseCommandLine(nullptr);
    readUseIniFile();
    NetSession::leave();
    const int32_t mode = startMode();
    logLine("menu phase: start mode " + std::to_string(mode) + ", replay flag " +
            std::to_string(replayFlag()) + ", player \"" + currentPlayerName() + "\", sound groups " +
            std::to_string(menuSound.groupCount()));
    if (mode == START_LEAVE)
        return 0;
    // The mounts come before the texts, which are read through this search path.
    mountSearchPath(readPathSetting(Str::fromResource(STR_PATHS_MENU), Str()).c_str());
    mountSearchPath(readPathSetting(Str::fromResource(STR_PATHS_GAME), Str()).c_str());
    mountAddOnSets();
    ResourceStream prototype;
    textTable.load(MENU_LNG, prototype);
    textTable.load(MENURES_LNG, prototype);
    if (mode == START_RESTART) {
        // The mission is started only if its reload succeeded; either failure gives 0 and so ends
        // the program.
        if (reloadLastMission() == 0 || startSingleGame() == 0) {
            logLine("the last mission cannot be started again");
            return 0;
        }
        // With this state menuPlay has nothing to do, and menuDone leaves the exchange files in
        // place.
        hostContext->state = HOST_START_GAME;
        return 1;
    }
    if (mode == START_LOAD_SAVEGAME) {
        // One byte longer than the field and zeroed, so the name is terminated even when saveName
        // fills its field completely.
        char name[sizeof g_menuShared->saveName + 1] = {};
        std::memcpy(name, g_menuShared->saveName, sizeof g_menuShared->saveName);
        if (loadSingleSave(name) == 0) {
            logLine(std::string("the savegame ") + name + " cannot be loaded");
            return 0;
        }
        hostContext->state = HOST_START_GAME;
        return 1;
    }
    return startScreens() ? 1 : 0;
}

uint32_t menuPlay() {
    if (hostContext->state != HOST_RUNNING)
        return 1;
    netPump();
    // Drawing comes before the input passes, so a change made by this frame's input shows in the
    // next one. An inactive window stops drawing and presenting, but network, input and sound go
    // on.
    if (g_controller != nullptr && windowActive() && boxLetsControllerRun())
        g_controller->draw();
    const bool quit = runMenuInputPasses(g_controller);
    menuSound.update();
    if (windowActive() && !videoPlaying())
        presentFrame();
    // The network or the controller may already have chosen another end, such as HOST_START_GAME,
    // and a quit must not overwrite it.
    if (quit && hostContext->state == HOST_RUNNING)
        hostContext->state = HOST_QUIT;
    return 1;
}

uint32_t menuDone() {
    logLine("menu phase over with state " + std::to_string(hostContext->state));
    NetSession::releaseLobby();
    if (hostContext->state != HOST_START_GAME)
        clearExchangeFiles();
    // Only a network game about to start keeps its session; every other end of the phase leaves
    // it. g_menuShared is null if menuInit never got past its host check.
    const bool networkGameStarts =
        hostContext->state == HOST_START_GAME && g_menuShared != nullptr && g_menuShared->setup.network != 0;
    if (!networkGameStarts)
        NetSession::leave();
    freeDirectPlayLists();
    if (g_menuScreen != nullptr)
        g_menuScreen->draw.releasePrimarySurface();
    InputEvents::setMouseMode(0);
    menuSound.release();
    unmountAll();
    freeCommandLine();
    delete g_controller;
    g_controller = nullptr;
    menuMessageBox.hide();
    // Must come before freeMenuGraphics, because the box's button packs point into the menu's
    // packs.
    menuMessageBox.release();
    freeMenuGraphics();
    return 1;
}
