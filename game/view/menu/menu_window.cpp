/*
 * Runs the in-game menu as a small state machine spread over tick, redraw and the event handlers.
 * Buttons and box answers only set requestedPage; tick notices that it differs from currentPage,
 * lets the old page be drawn once more, then builds the new one or closes the menu. loadMenuPage
 * takes over a window from newMenuWindow and frees it if it cannot open, while an opened window
 * frees itself in close. The file's globals hold the open flag, the open window and the page side,
 * and the resource block loaded in open stays loaded until close.
 */
#include "game/view/menu/menu_window.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/input/input.h"
#include "engine/log/debug_log.h"
#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/menu/menu_settings.h"
#include "game/view/menu/savegame_files.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/menu_controls/menu_lists.h"
#include "game/view/message_box/message_box.h"
#include "game/view/message_box/message_box_window.h"
#include "game/view/screen/screen.h"
#include "game/view/sound/sound_system.h"
#include "game/view/view.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace {

constexpr uint32_t CHAR_ENTER = 13;
constexpr uint32_t CHAR_ESCAPE = 27;
// loadBlock registers these colour tables together and rejects the file if that fails.
constexpr int32_t PALETTE_ENTRIES[] = {MENU_ENTRY_PALETTE,       MENU_ENTRY_LABEL_COLOURS,
                                       MENU_ENTRY_BUTTON_ACTIVE, MENU_ENTRY_BUTTON_NORMAL,
                                       MENU_ENTRY_LIST_SELECTED, MENU_ENTRY_LIST_NORMAL};
// The frame picture lies this far left of and above the window.
constexpr int32_t FRAME_LEFT = 8;
constexpr int32_t FRAME_ABOVE = 10;
// The window is moved in the steps the box's placement rounds to.
constexpr int32_t PLACEMENT_STEP_X = 16;
constexpr int32_t PLACEMENT_STEP_Y = 8;
constexpr int32_t OVERLAY_X = 29;
constexpr int32_t OVERLAY_Y = 25;
// Rectangle 2 of a page's table: the page's height, and (in the first table) the fold of the book.
constexpr int32_t RECT_FOLD = 2;
constexpr int32_t FIRST_PAGE_BUTTON_RECT = 3; // every page has its first button here
constexpr int32_t QUIT_ANSWER_YES = 1;
constexpr uint32_t TEXT_YES = 108;
constexpr uint32_t TEXT_NO = 109;
constexpr const char* MENU_BOX_TAG = "i_msgb";

// Set by open and cleared by close; while it is set, open refuses a second menu.
uint32_t g_menuOpen = 0;
// Negated before each page is built and kept between menus, so the first page after the start gets
// -1, the left half.
int32_t g_pageSide = 1;
// True only while drawContents draws the page's half; drawBackground reads it to decide whether
// the overlay belongs in the picture.
bool g_overlay = false;
MenuWindow* g_openMenu = nullptr;

void playInterfaceSound(const SoundRef& sound) {
    if (sound.scheme != nullptr)
        (void)SoundSystem::play(sound.scheme, sound.volume, sound.delay);
}

// Loads the block and checks the entries the window draws itself; the controls check their own.
bool loadBlock() {
    ResourceBlock& block = menuBlock();
    if (!block.load(MENU_FILE))
        return false;
    const char* fault = nullptr;
    if (block.picture(MENU_ENTRY_BACKGROUND) == nullptr)
        fault = "no whole background picture";
    else if (block.font(MENU_ENTRY_BUTTON_FONT) == nullptr || block.font(MENU_ENTRY_LABEL_FONT) == nullptr)
        fault = "no whole font";
    else if (block.rects(MENU_ENTRY_FIRST_TABLE).size() <= static_cast<size_t>(RECT_FOLD))
        fault = "no fold rectangle";
    else
        for (int32_t entry = MENU_ENTRY_FIRST_TABLE; entry <= MENU_ENTRY_LAST_TABLE; ++entry)
            if (block.rects(entry).size() <= static_cast<size_t>(FIRST_PAGE_BUTTON_RECT))
                fault = "a page table without its button rectangles";
    if (fault == nullptr &&
        !block.registerPalettes(PALETTE_ENTRIES, static_cast<int32_t>(std::size(PALETTE_ENTRIES))))
        fault = "no 256-colour table";
    if (fault == nullptr)
        return true;
    logf("menu: %s has %s", MENU_FILE, fault);
    reportDamagedFile(MENU_FILE);
    block.free();
    return false;
}

// The first layer from MENU_LAYER_FIRST up that no window has and whose next layers no element has.
int32_t freeLayer() {
    for (int32_t layer = MENU_LAYER_FIRST;; ++layer) {
        if (Screen::findWindowByLayer(layer) != nullptr)
            continue;
        bool taken = false;
        for (int32_t k = 1; k <= MENU_LAYER_SPAN; ++k)
            taken = taken || Screen::findElementByLayer(layer + k) != nullptr;
        if (!taken)
            return layer;
    }
}

} // namespace

uint32_t menuOpenFlag() {
    return g_menuOpen;
}

int32_t menuPageSide() {
    return g_pageSide;
}

bool isMenuOpen() {
    return g_menuOpen != 0;
}

// The number is tested against the count before it is used as an index, and callers get a string
// they can use without a null test.
const char* menuGameText(uint32_t number) {
    if (gameTexts == nullptr || number >= gameTextCount || gameTexts[number] == nullptr)
        return "";
    return gameTexts[number];
}

// The name's position in KEY_FUNCTION_NAMES is also its index in keyBindings, so both tables must
// keep the same order.
uint32_t menuHotKey(const char* keyName) {
    for (int32_t i = 0; i < KEY_BINDING_COUNT; ++i)
        if (std::strcmp(KEY_FUNCTION_NAMES[i], keyName) == 0)
            return keyBindings[i].keyCode;
    return 0;
}

PixelRect menuWindowPlacement(const SpriteFrameHeader& background, const SpriteFrameHeader& framePicture,
                              int32_t screenWidth, int32_t screenHeight) {
    // Edges are inclusive here, so a right edge is left plus width minus 1 and the last column of
    // a screen is its width minus 1.
    const PixelRect placed =
        MessageBoxWindow::placement(1, background.offsetX, background.offsetY, background.width,
                                    background.height, screenWidth, screenHeight);
    // The window and its frame together; a frame without a picture covers nothing.
    PixelRect outer = placed;
    if (framePicture.width > 0 && framePicture.height > 0) {
        const int32_t frameLeft = placed.left - FRAME_LEFT + framePicture.offsetX;
        const int32_t frameTop = placed.top - FRAME_ABOVE + framePicture.offsetY;
        outer.left = std::min(outer.left, frameLeft);
        outer.top = std::min(outer.top, frameTop);
        outer.right = std::max(outer.right, frameLeft + framePicture.width - 1);
        outer.bottom = std::max(outer.bottom, frameTop + framePicture.height - 1);
    }
    // On a low screen the box's rule puts the window at the top, where its frame would reach past
    // the screen's edge: the whole is moved inside, in the rule's steps, as far as the screen allows.
    const auto shiftInto = [](int32_t low, int32_t high, int32_t size, int32_t step) {
        const auto roundUp = [step](int32_t v) { return (v + step - 1) / step * step; };
        // The near edge goes first: a frame top of -10 moves the window down by 16, the next
        // multiple of 8.
        if (low < 0)
            return roundUp(-low);
        // A bottom edge at 485 on a height of 480 lies 6 too low and asks for 8 up. The second
        // term caps this at the whole steps above the top edge: with the top at 5 it is 0, so the
        // window stays put rather than leave the screen at the top.
        if (high > size - 1)
            return -std::min(roundUp(high - (size - 1)), low / step * step);
        return 0;
    };
    const int32_t dx = shiftInto(outer.left, outer.right, screenWidth, PLACEMENT_STEP_X);
    const int32_t dy = shiftInto(outer.top, outer.bottom, screenHeight, PLACEMENT_STEP_Y);
    return {placed.left + dx, placed.top + dy, placed.right + dx, placed.bottom + dy};
}

// The object is built in memory from the tagged heap, so it must be ended by a destructor call and
// KZ_mem_free, never by delete. Null when the heap has no memory.
MenuWindow* newMenuWindow() {
    void* memory = KZ_mem_alloc(sizeof(MenuWindow), "%s", MENU_WINDOW_TAG);
    return memory != nullptr ? new (memory) MenuWindow() : nullptr;
}

// Owns the window from here on: after a failed open it is destroyed, so the caller must not use
// the pointer again.
void loadMenuPage(MenuWindow* window, int32_t page) {
    if (window == nullptr)
        return;
    // A page outside the menu opens the main page.
    if (page < MENU_PAGE_CLOSED || page > MENU_PAGE_LAST)
        page = MENU_PAGE_CLOSED;
    if (!window->open(page)) {
        // A phrase window holds the clock before it opens its page: a menu that could not open must
        // not leave the clock held with nothing on the screen to release it.
        if (g_menuOpen == 0)
            resumeAfterMenuWindow();
        window->~MenuWindow();
        KZ_mem_free(window);
    }
}

// close frees the window, and its destructor clears g_openMenu, so a second call finds nothing to
// do.
void closeMenuWindow() {
    if (g_openMenu != nullptr)
        g_openMenu->close(0);
}

// The test matters when a window that failed to open is destroyed while another menu is open: that
// menu's pointer has to survive.
MenuWindow::~MenuWindow() {
    if (g_openMenu == this)
        g_openMenu = nullptr;
}

// Everything that can fail comes before onScreen_ is set, and a failed create gives the block
// back, so a false result needs no call to close.
bool MenuWindow::open(int32_t page) {
    if (g_menuOpen != 0 || onScreen_)
        return false;
    if (!loadBlock())
        return false;
    const ResourceBlock& block = menuBlock();
    const SpriteFrameHeader header = readSpriteFrameHeader(block.picture(MENU_ENTRY_BACKGROUND)->header);
    const SpriteFrame* framePicture = block.picture(MENU_ENTRY_FRAME);
    // The frame picture is optional; an empty header makes menuWindowPlacement leave the frame out
    // of its sums.
    const SpriteFrameHeader frameHeader =
        framePicture != nullptr ? readSpriteFrameHeader(framePicture->header) : SpriteFrameHeader{};
    const PixelRect rect = menuWindowPlacement(header, frameHeader, Screen::width(), Screen::height());
    const int32_t atLayer = freeLayer();
    if (!create(WINDOW_ID_MENU, rect, atLayer, 0, 1)) {
        menuBlock().free();
        return false;
    }
    onScreen_ = true;
    g_openMenu = this;
    g_menuOpen = 1;
    // Remembers that a particular page was asked for, so that tick closes the menu when the player
    // leaves it.
    openedOnPage = page != MENU_PAGE_CLOSED ? 1 : 0;
    pauseForMenuWindow();
    frame.place(left - FRAME_LEFT, top - FRAME_ABOVE, block.picture(MENU_ENTRY_FRAME),
                block.colours(MENU_ENTRY_PALETTE));
    // The layer just above the window, one of those freeLayer found without elements.
    Screen::addElement(frame, atLayer + 1);
    // No page is built yet: the first tick sees this state and builds requestedPage, which is the
    // main page when page is 0.
    state = MENU_STATE_BUILD;
    currentPage = MENU_PAGE_CLOSED;
    requestedPage = page != MENU_PAGE_CLOSED ? page : MENU_PAGE_FIRST;
    return true;
}

// Undoes open. Clearing onScreen_ first makes a repeated call return at once. The frame and
// controls go before the window, and the block is freed after them. The object is gone when this
// returns, so a caller, even a member such as tick, must not touch it afterwards.
void MenuWindow::close(int32_t result) {
    if (!onScreen_)
        return;
    onScreen_ = false;
    Screen::removeElement(frame);
    deleteControlsUpTo(MENU_CONTROL_GROUP);
    destroy();
    // The window lets go of its rectangle table before table_ is emptied.
    setRectTable(nullptr, 0);
    table_.clear();
    menuBlock().free();
    g_menuOpen = 0;
    resumeAfterMenuWindow();
    closeResult = result;
    freeSelf();
}

void MenuWindow::freeSelf() {
    this->~MenuWindow();
    KZ_mem_free(this);
}

// A page change takes several ticks: an idle window first goes to the closing state, redraw turns
// that into the build state, and the next tick builds the page, which redraw then makes idle.
void MenuWindow::tick(uint32_t tickRan, uint32_t modalAbove) {
    const InterfaceSounds& sounds = interfaceSettings().sounds;
    // A request made during a change waits here until the window is idle again.
    if (state == MENU_STATE_IDLE && requestedPage != currentPage) {
        playInterfaceSound(sounds.menuClose);
        state = MENU_STATE_CLOSING_PAGE;
        time = timeGetTime();
    }
    if (state == MENU_STATE_BUILD) {
        // Leaving a page the menu was opened on closes the menu instead of showing the main page.
        if (openedOnPage != 0 && requestedPage == MENU_PAGE_FIRST)
            requestedPage = MENU_PAGE_CLOSED;
        if (requestedPage == MENU_PAGE_CLOSED) {
            close(0);
            // The window has been freed by close, so no member, nor Window::tick, may be used
            // after it.
            return;
        }
        buildPage(requestedPage);
        // Flipped before it is copied, so that successive pages take opposite halves.
        g_pageSide = -g_pageSide;
        side = g_pageSide;
        playInterfaceSound(sounds.menuOpen);
        const PixelRect* page = layoutRect(RECT_FOLD);
        // Both edges belong to the rectangle, hence the plus one: 10 to 409 is a height of 400.
        pageHeight = page != nullptr ? page->bottom - page->top + 1 : 0;
        state = MENU_STATE_SHOWING_PAGE;
        time = timeGetTime();
    }
    // These two states end only in redraw, so the whole window is marked for drawing to keep the
    // page change going.
    if (state == MENU_STATE_CLOSING_PAGE || state == MENU_STATE_SHOWING_PAGE)
        invalidateAll();
    Window::tick(tickRan, modalAbove);
}

// The state moves on after the drawing, so each passing state has been drawn once before tick acts
// on it.
void MenuWindow::redraw() {
    Window::redraw();
    if (state == MENU_STATE_CLOSING_PAGE)
        state = MENU_STATE_BUILD;
    else if (state == MENU_STATE_SHOWING_PAGE)
        state = MENU_STATE_IDLE;
}

// Coordinates are relative to the window's own image. The overlay goes over the background, and
// only for the half that drawContents has marked.
void MenuWindow::drawBackground() {
    ScreenDesc* screen = Screen::desc();
    const ResourceBlock& block = menuBlock();
    if (clipEmpty() || screen == nullptr || pixels == nullptr)
        return;
    if (const SpriteFrame* background = block.picture(MENU_ENTRY_BACKGROUND))
        screen->draw.drawSpriteToImage(0, 0, background, block.colours(MENU_ENTRY_PALETTE), &target);
    if (g_overlay)
        if (const SpriteFrame* overlay = block.picture(MENU_ENTRY_OVERLAY))
            screen->draw.drawSpriteToImage(OVERLAY_X, OVERLAY_Y, overlay, block.colours(MENU_ENTRY_PALETTE),
                                           &target);
}

// Draws in two passes with different clips, since only one half carries a page. The saved target
// is put back after each pass, because narrowClip can only make the clip smaller and the second
// half would otherwise be cut by the first.
void MenuWindow::drawContents() {
    const std::vector<PixelRect> first = menuBlock().rects(MENU_ENTRY_FIRST_TABLE);
    if (first.size() <= static_cast<size_t>(RECT_FOLD)) {
        drawBackground();
        return;
    }
    // The fold itself goes with the page. With a width of 600 and a fold from 295 to 305, side 1
    // gives the page 295 to 599 and the bare half 0 to 294; side -1 gives 0 to 305 and 306 to 599.
    const PixelRect& fold = first[RECT_FOLD];
    const int32_t w = width();
    const int32_t h = height();
    // The page's half with the overlay and the controls, then the other half bare.
    const PixelRect pageHalf =
        side > 0 ? PixelRect{fold.left, 0, w - 1, h - 1} : PixelRect{0, 0, fold.right, h - 1};
    const PixelRect otherHalf =
        side > 0 ? PixelRect{0, 0, fold.left - 1, h - 1} : PixelRect{fold.right + 1, 0, w - 1, h - 1};
    const ImageTarget saved = target;
    narrowClip(left + pageHalf.left, top + pageHalf.top, left + pageHalf.right, top + pageHalf.bottom);
    if (!clipEmpty()) {
        g_overlay = true;
        Window::drawContents();
        g_overlay = false;
    }
    target = saved;
    narrowClip(left + otherHalf.left, top + otherHalf.top, left + otherHalf.right, top + otherHalf.bottom);
    if (!clipEmpty())
        drawBackground();
    target = saved;
}

// The cast gives null for a missing control as well as for one of another type, so both count as
// no button.
bool MenuWindow::hasButton(uint8_t controlId) const {
    const auto* button = dynamic_cast<const MN_PBUTTON*>(findControl(controlId));
    return button != nullptr && button->enabled != 0;
}

// Posts the button's event instead of acting on it, so the page's reaction stays in the event
// handlers.
void MenuWindow::pressButton(uint8_t controlId) {
    if (Control* button = findControl(controlId))
        postControlEvent(*button, 0, 0);
}

// Enter and Escape are taken in every case, even when no button answers. Escape prefers Cancel and
// falls back to OK; Enter uses OK only.
int32_t MenuWindow::onKey(const InputEvent& event) {
    if (event.code == CHAR_ESCAPE || event.code == CHAR_ENTER) {
        // During a page change the key is swallowed, so that it cannot press a button of the page
        // being left.
        if (state != MENU_STATE_IDLE || currentPage != requestedPage)
            return 1;
        if (event.code == CHAR_ESCAPE && hasButton(MENU_BUTTON_CANCEL))
            pressButton(MENU_BUTTON_CANCEL);
        else if (hasButton(MENU_BUTTON_OK))
            pressButton(MENU_BUTTON_OK);
        return 1;
    }
    return Window::onKey(event);
}

// Acts on the quitKind that pageEvent stored when it opened the question box; without a game mode
// or a kind nothing is requested.
void MenuWindow::quitAction() {
    if (g_gameMode == nullptr)
        return;
    switch (quitKind) {
    case MENU_QUIT_RESTART:
        g_gameMode->requestEndGame(GAME_END_LEAVE, GAME_EXIT_RESTART);
        break;
    case MENU_QUIT_TO_MENU:
        g_gameMode->requestEndGame(GAME_END_LEAVE, GAME_EXIT_NONE);
        break;
    case MENU_QUIT_PROGRAM:
        g_gameMode->requestEndGame(GAME_END_LEAVE, GAME_EXIT_QUIT);
        break;
    default:
        break;
    }
}

// Returns 1 for an event that is used up. Box answers come first because they carry the box's id,
// not the menu's; then come the base window, the settings and last the page's own buttons.
int32_t MenuWindow::offerEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) {
    // The answers of the menu's boxes, which arrive after the box has closed.
    if (windowId == WINDOW_ID_DELETE_BOX || windowId == WINDOW_ID_OVERWRITE_BOX ||
        windowId == WINDOW_ID_QUIT_BOX) {
        if (code != QUIT_ANSWER_YES)
            return 0;
        // The page is tested again, as the answer comes later than the question; an answer that no
        // longer fits the page is returned unused.
        const bool savegamePage = currentPage == MENU_PAGE_SAVEGAMES || currentPage == MENU_PAGE_LOADGAMES;
        if (windowId == WINDOW_ID_DELETE_BOX && savegamePage) {
            if (const char* name = selectedSavegame()) {
                (void)deleteSavegame(name);
                refillSaveList();
            }
            return 1;
        }
        if (windowId == WINDOW_ID_OVERWRITE_BOX && currentPage == MENU_PAGE_SAVEGAMES) {
            saveUnderEditedName();
            return 1;
        }
        if (windowId == WINDOW_ID_QUIT_BOX) {
            // Only a request: tick closes the window later, so the object is still valid for
            // quitAction.
            requestedPage = MENU_PAGE_CLOSED;
            quitAction();
            return 1;
        }
        return 0;
    }
    if (windowId != id())
        return 0;
    // Once another page is requested, events from the old page's controls are swallowed, so a
    // second click cannot change the request.
    if (currentPage != requestedPage)
        return 1;
    if (Window::offerEvent(windowId, code, argument, value) != 0)
        return 1;
    // For a slider, argument carries its position and value the final flag. The id range also
    // covers 53, which has no setting and which applyMenuSetting ignores.
    if (code >= MENU_SLIDER_SPEED && code <= MENU_SLIDER_MESSAGE_TIME) {
        applyMenuSetting(code, argument, value);
        return 1;
    }
    if (code == MENU_CHECK_FIRST || code == MENU_CHECK_STEREO) {
        // The new state is read from the control, not from the event.
        const auto* check = dynamic_cast<const MN_CBUTTON*>(findControl(static_cast<uint8_t>(code)));
        if (check != nullptr)
            applyMenuCheck(code, check->checked());
        return 1;
    }
    (void)pageEvent(code);
    return 1;
}

// Returns 1 when the code belongs to a button of the current page. Page buttons only set
// requestedPage; tick makes the change.
int32_t MenuWindow::pageEvent(int32_t code) {
    switch (currentPage) {
    case MENU_PAGE_FIRST: {
        struct Choice {
            int32_t code;
            int32_t page;
        };
        // Cancel asks for page 0, which tick turns into closing the menu.
        constexpr Choice CHOICES[] = {
            {MENU_BUTTON_CANCEL, MENU_PAGE_CLOSED}, {MENU_BUTTON_2, MENU_PAGE_SAVEGAMES},
            {MENU_BUTTON_3, MENU_PAGE_LOADGAMES},   {MENU_BUTTON_4, MENU_PAGE_SOUND},
            {MENU_BUTTON_5, MENU_PAGE_GRAPHICS},    {MENU_BUTTON_6, MENU_PAGE_SPEED},
            {MENU_BUTTON_7, MENU_PAGE_DESCRIPTION}, {MENU_BUTTON_8, MENU_PAGE_QUIT_QUESTION}};
        for (const Choice& choice : CHOICES)
            if (choice.code == code) {
                requestedPage = choice.page;
                return 1;
            }
        return 0;
    }
    case MENU_PAGE_SOUND:
    case MENU_PAGE_SPEED:
    case MENU_PAGE_GRAPHICS:
    case MENU_PAGE_DESCRIPTION:
        if (code != MENU_BUTTON_OK)
            return 0;
        // Also the way out of a menu opened directly on one of these pages; tick then closes it
        // instead of showing the main page.
        requestedPage = MENU_PAGE_FIRST;
        return 1;
    case MENU_PAGE_QUIT_QUESTION: {
        // question is a game text number; menuGameText gives an empty question if that text is
        // absent.
        struct Quit {
            int32_t code;
            int32_t kind;
            uint32_t question;
        };
        constexpr Quit QUITS[] = {{MENU_BUTTON_2, MENU_QUIT_RESTART, 114},
                                  {MENU_BUTTON_3, MENU_QUIT_PROGRAM, 111},
                                  {MENU_BUTTON_4, MENU_QUIT_TO_MENU, 110}};
        if (code == MENU_BUTTON_CANCEL) {
            requestedPage = MENU_PAGE_FIRST;
            return 1;
        }
        for (const Quit& quit : QUITS)
            if (quit.code == code) {
                // Stored before the box opens, because the answer tells only which box was
                // answered and how, not which button asked. Answering other than yes leaves the
                // quit page as it is.
                quitKind = quit.kind;
                (void)openMessageBox(MENU_BOX_TAG, WINDOW_ID_QUIT_BOX, menuGameText(quit.question), TEXT_YES,
                                     TEXT_NO, true);
                return 1;
            }
        return 0;
    }
    case MENU_PAGE_SAVEGAMES:
    case MENU_PAGE_LOADGAMES:
        return savegamePageEvent(code);
    default:
        return 0;
    }
}
