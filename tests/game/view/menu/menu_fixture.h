#pragma once
// The screen with "menu.dat" and "msgb.dat" written by our writers, a host whose settings come from
// an ini file of the test's folder (the savegame folder among them) and a human local player: for
// the in-game menu, its pages and its boxes.
#include "engine/settings/settings.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/view/game_keys/game_keys.h"
#include "game/view/menu/menu_window.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/menu_controls/menu_lists.h"
#include "game/view/message_box/message_box.h"
#include "game/view/message_box/message_box_window.h"
#include "game/world/mission/players.h"
#include "platform/win32/string_table.h"
#include "tests/game/view/menu_controls/screen_files_fixture.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/menu_art.h"
#include "tools/sprite/message_box_art.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

class MenuTest : public ScreenFilesTest {
  protected:
    MenuTest() {
        EXPECT_TRUE(writeRecordPackFile(path(MENU_FILE), menuRecords()));
        EXPECT_TRUE(writeRecordPackFile(path(MESSAGE_BOX_FILE), messageBoxRecords()));
        makeFolder("save");
        writeFile("zqhost.ini", "[Game]\r\nSaveFolder=" + path("save") + "/\r\n");
        mount();
        EXPECT_TRUE(
            strings_.parse("45 = Game\n155 = Paths\n52 = Software\\ZQMenuTest\\Game\n47 = Stereo\n"
                           "53 = SaveFolder\n65 = TickLength\n77 = GameVolume\n78 = InterfaceVolume\n"
                           "80 = EdgeScroll\n81 = KeyScroll\n82 = MessageTime\n84 = ColourScale%i\n"));
        hostContext->shared->resources = strings_.handle();
        std::snprintf(hostContext->iniPath, sizeof hostContext->iniPath, "%s", path("zqhost.ini").c_str());
        useIniFile = 1;
        session.sharedRecord = hostContext->shared;
        session.tickMs = 40;
        Net::localPlayer = 0;
        players[0].kind = PLAYER_HUMAN;
        CommandQueue::reset();
        std::memcpy(savedKeys_, keyBindings, sizeof savedKeys_);
    }
    ~MenuTest() override {
        closeMenuWindow();
        closeAllMessageBoxes();
        CommandQueue::reset();
        players[0].kind = PLAYER_NONE;
        std::memcpy(keyBindings, savedKeys_, sizeof savedKeys_);
        useIniFile = 0;
        hostContext->shared->resources = nullptr;
        session.sharedRecord = nullptr;
    }

    static MenuWindow* menu() { return dynamic_cast<MenuWindow*>(Screen::findWindowById(WINDOW_ID_MENU)); }
    // Opens a menu window on a page as the panel and the keys do, and lets it build the page.
    static MenuWindow* open(int32_t page) {
        loadMenuPage(newMenuWindow(), page);
        settle();
        return menu();
    }
    // Frames of the menu: its tick and its redraw, the waiting control events offered to the windows,
    // until no page change is under way. The events nobody took, in order.
    static std::vector<InputEvent> settle() {
        std::vector<InputEvent> untaken;
        for (int32_t frame = 0; frame < 8; ++frame) {
            for (const InputEvent& event : pump())
                untaken.push_back(event);
            if (MenuWindow* window = menu()) {
                window->tick(0, 0);
                if (MenuWindow* still = menu())
                    still->redraw();
            }
        }
        return untaken;
    }
    // Presses a control of the menu as its click or hot key does, and lets the menu answer.
    static void press(uint8_t controlId) {
        if (MenuWindow* window = menu())
            if (Control* control = window->findControl(controlId))
                window->postControlEvent(*control, 0, 0);
        settle();
    }
    static int32_t key(uint32_t c) {
        const int32_t taken = Screen::offerKey({SOURCE_UNICODE, c, 0, 0});
        settle();
        return taken;
    }
    static MN_PBUTTON* button(uint8_t controlId) {
        return menu() != nullptr ? dynamic_cast<MN_PBUTTON*>(menu()->findControl(controlId)) : nullptr;
    }
    static int32_t page() { return menu() != nullptr ? menu()->currentPage : MENU_PAGE_CLOSED; }
    static int32_t windowsWithId(uint32_t id) {
        int32_t n = 0;
        for (Area* w = Screen::topWindow(); w != nullptr; w = w->lower)
            n += w->id() == id ? 1 : 0;
        return n;
    }
    std::string setting(const char* name) const {
        return readSettingStr(Str::format("%s", name), Str::format("%s", "unset")).c_str();
    }

    StringTable strings_;
    KeyBinding savedKeys_[KEY_BINDING_COUNT] = {};
};
