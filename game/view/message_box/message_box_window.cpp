/*
 * Opens, draws and closes modal question boxes and turns a key or button into one answer event.
 * All boxes share one resource block and one count of open boxes: the first box loads and checks
 * the block, and the last to close frees it. An answer passes through offerEvent, which posts it
 * again for the waiting code and then destroys the box. Boxes are built in tagged heap memory, so
 * they must end through dispose() and not through delete.
 */
#include "game/view/message_box/message_box_window.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/debug_log.h"
#include "engine/text/text.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/menu_controls/resource_block.h"
#include "game/view/screen/screen.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint32_t CHAR_ENTER = 13;
constexpr uint32_t CHAR_ESCAPE = 27;
constexpr int32_t CONTROL_LAYER = 3;
constexpr int32_t BUTTON_HINT = 1;
// Button text numbers that name no second button.
constexpr uint32_t NO_BUTTON_TEXTS[] = {0, 1};
// Each further box moves this far right and down; the screen's bottom keeps this much free.
constexpr int32_t CASCADE_STEP = 16;
constexpr int32_t BOTTOM_MARGIN_TEST = 180;
constexpr int32_t BOTTOM_MARGIN = 160;
constexpr int32_t PALETTE_ENTRIES[] = {MSGB_PALETTE, MSGB_TEXT_COLOURS, MSGB_BUTTON_ACTIVE,
                                       MSGB_BUTTON_NORMAL};

ResourceBlock g_block;
// Open boxes, which is also the number of users of g_block: close() frees the block when this
// reaches zero.
int32_t g_openCount = 0;

const char* gameText(uint32_t number) {
    if (gameTexts == nullptr || number >= gameTextCount || gameTexts[number] == nullptr)
        return "";
    return gameTexts[number];
}

// Loads the block and checks every entry a box takes, once, while it is loaded.
bool loadBlock() {
    if (g_block.loaded())
        return true;
    if (!g_block.load(MESSAGE_BOX_FILE))
        return false;
    const char* fault = nullptr;
    uint32_t size = 0;
    // rects() silently drops a partial record, so the size is tested as well: 100 bytes would give
    // the six rectangles needed but leave 4 bytes over, and are refused.
    if (g_block.entry(MSGB_RECTS, &size) == nullptr || size % RESOURCE_RECT_BYTES != 0 ||
        g_block.rects(MSGB_RECTS).size() < static_cast<size_t>(MSGB_RECTS_USED))
        fault = "no whole rectangle table of the box";
    else if (g_block.picture(MSGB_BACKGROUND) == nullptr)
        fault = "no whole background picture";
    else if (g_block.font(MSGB_TEXT_FONT) == nullptr || g_block.font(MSGB_BUTTON_FONT) == nullptr)
        fault = "no whole font";
    else if (!g_block.registerPalettes(PALETTE_ENTRIES, static_cast<int32_t>(std::size(PALETTE_ENTRIES))))
        fault = "no 256-colour table";
    if (fault == nullptr)
        return true;
    logf("message box: %s has %s", MESSAGE_BOX_FILE, fault);
    reportDamagedFile(MESSAGE_BOX_FILE);
    // Freeing makes loaded() false again, so the next box tries the file anew instead of using a
    // block that failed its checks.
    g_block.free();
    return false;
}

} // namespace

MessageBoxWindow* MessageBoxWindow::make(const char* tag) {
    // The tag goes in as an argument of "%s", so a percent sign in it is not read as a format.
    void* memory = KZ_mem_alloc(sizeof(MessageBoxWindow), "%s", tag != nullptr ? tag : "i_msgb");
    return memory != nullptr ? new (memory) MessageBoxWindow() : nullptr;
}

void MessageBoxWindow::dispose(MessageBoxWindow* box) {
    if (box == nullptr)
        return;
    box->close();
    // The memory came from KZ_mem_alloc and the object from placement new, so the destructor is
    // called by hand and the memory goes back to the same heap.
    box->~MessageBoxWindow();
    KZ_mem_free(box);
}

int32_t MessageBoxWindow::openCount() {
    return g_openCount;
}

bool MessageBoxWindow::blockLoaded() {
    return g_block.loaded();
}

// Centres the box, lifts it when its lower edge comes too near the screen's bottom, then shifts it
// by the cascade and rounds down to multiples of 16 across and 8 down. A 320 by 200 box on 640 by
// 480 starts at y 140; its end at 340 is beyond 300, so y becomes 120. The first box then lies at
// offset 160, 120 and the second at 176, 136. Right and bottom are inclusive, hence the -1.
PixelRect MessageBoxWindow::placement(int32_t n, int32_t x0, int32_t y0, int32_t w, int32_t h,
                                      int32_t screenW, int32_t screenH) {
    int32_t y = (screenH - h) / 2;
    if (h + y > screenH - BOTTOM_MARGIN_TEST)
        y = screenH - h - BOTTOM_MARGIN;
    // A box too tall for the margin starts at the top edge instead of above it.
    y = std::max(y, 0);
    const int32_t x = (screenW - w) / 2;
    const int32_t dx = ((n - 1) * CASCADE_STEP + x) & ~15;
    const int32_t dy = ((n - 1) * CASCADE_STEP + y) & ~7;
    return {x0 + dx, y0 + dy, x0 + w - 1 + dx, y0 + h - 1 + dy};
}

int32_t MessageBoxWindow::layerAboveWindows() {
    // The walk goes from the top down, and the first window below the ceiling decides. Over a
    // window at 300 the box gets 440; over a box already at 440 it gets 441.
    for (Area* w = Screen::topWindow(); w != nullptr; w = w->lower) {
        if (w->layer >= LAYER_MESSAGE_BOX_CEILING)
            continue;
        return w->layer >= LAYER_MESSAGE_BOX ? w->layer + 1 : LAYER_MESSAGE_BOX;
    }
    return -1;
}

bool MessageBoxWindow::open(uint32_t windowId, const char* text, uint32_t button1, uint32_t button2,
                            bool isModal) {
    if (isOpen_)
        return false;
    button1Text = button1;
    button2Text = button2;
    if (!loadBlock())
        return false;
    const int32_t n = g_openCount + 1;
    // Counted and marked open before anything can fail, because close() undoes both and does
    // nothing on a box that is not marked open. Every later failure can therefore simply call
    // close().
    g_openCount = n;
    isOpen_ = true;

    const SpriteFrameHeader frame = readSpriteFrameHeader(g_block.picture(MSGB_BACKGROUND)->header);
    const PixelRect rect = placement(n, frame.offsetX, frame.offsetY, frame.width, frame.height,
                                     Screen::width(), Screen::height());
    if (!create(windowId, rect, layerAboveWindows(), 0, isModal ? 1 : 0)) {
        close();
        return false;
    }
    // The window is given a pointer into this vector, so the vector must not change until close()
    // has taken the pointer back.
    table_ = g_block.rects(MSGB_RECTS);
    setRectTable(table_.data(), static_cast<int32_t>(table_.size()));

    auto* question =
        new (std::nothrow) MN_TEXT(MESSAGE_BOX_TEXT_ID, MSGB_RECT_TEXT, g_block.font(MSGB_TEXT_FONT),
                                   g_block.colours(MSGB_TEXT_COLOURS));
    if (question == nullptr) {
        close();
        return false;
    }
    addControl(*question, 0, CONTROL_LAYER, 0);
    question->setText(text);

    // A second text number of 0 or 1, or one equal to the first, makes a box with one button.
    // Escape is then no answer and goes to the base window.
    const bool two = std::find(std::begin(NO_BUTTON_TEXTS), std::end(NO_BUTTON_TEXTS), button2) ==
                         std::end(NO_BUTTON_TEXTS) &&
                     button2 != button1;
    escapeAllowed = two ? 1 : 0;
    struct Placed {
        uint8_t id;
        int32_t rect;
        uint32_t text;
    };
    const Placed one[] = {{MESSAGE_BOX_ANSWER_FIRST, MSGB_RECT_ONE_BUTTON, button1}};
    const Placed pair[] = {{MESSAGE_BOX_ANSWER_FIRST, MSGB_RECT_FIRST_BUTTON, button1},
                           {MESSAGE_BOX_ANSWER_SECOND, MSGB_RECT_SECOND_BUTTON, button2}};
    const Placed* buttons = two ? pair : one;
    for (int32_t i = 0; i < (two ? 2 : 1); ++i) {
        const PixelRect& box = table_[static_cast<size_t>(buttons[i].rect)];
        // The rectangle's edges are inclusive, so a button from 10 to 89 is 80 pixels wide.
        auto* button = new (std::nothrow) MN_PBUTTON(
            buttons[i].id, box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1,
            gameText(buttons[i].text), MN_ALIGN_CENTRE, g_block.font(MSGB_BUTTON_FONT),
            g_block.colours(MSGB_BUTTON_NORMAL), g_block.colours(MSGB_BUTTON_ACTIVE), 0, BUTTON_HINT);
        if (button == nullptr) {
            close();
            return false;
        }
        addControl(*button, 0, CONTROL_LAYER, 0);
    }
    return true;
}

void MessageBoxWindow::close() {
    if (!isOpen_)
        return;
    // Cleared first, so that a second call, such as dispose() after a failed open(), does not
    // lower the count twice.
    isOpen_ = false;
    // The controls hold fonts and colours of the block and places from the table, so they go
    // before either is released.
    deleteControlsUpTo(MESSAGE_BOX_CONTROL_GROUP);
    destroy();
    setRectTable(nullptr, 0);
    table_.clear();
    g_openCount = std::max(g_openCount - 1, 0);
    if (g_openCount == 0)
        g_block.free();
}

void MessageBoxWindow::drawBackground() {
    if (clipEmpty())
        return;
    ScreenDesc* screen = Screen::desc();
    const SpriteFrame* background = g_block.picture(MSGB_BACKGROUND);
    if (screen != nullptr && background != nullptr && pixels != nullptr)
        screen->draw.drawSpriteToImage(0, 0, background, g_block.colours(MSGB_PALETTE), &target);
}

int32_t MessageBoxWindow::onKey(const InputEvent& event) {
    if (event.code == CHAR_ESCAPE && escapeAllowed != 0) {
        // The key only posts the answer; the box stays open until offerEvent receives it.
        postEvent(MESSAGE_BOX_ANSWER_SECOND, 0, 0);
        return 1;
    }
    if (event.code == CHAR_ENTER) {
        postEvent(MESSAGE_BOX_ANSWER_FIRST, 0, 0);
        return 1;
    }
    return Window::onKey(event);
}

int32_t MessageBoxWindow::offerEvent(uint32_t windowId, int32_t code, int32_t, int32_t) {
    if (windowId != id() || !isOpen_)
        return 0;
    // The answer goes on to whoever waits for it; this box is gone when it arrives.
    postEvent(code, 0, 0);
    // This frees the object itself, so no member may be touched after it.
    dispose(this);
    return 1;
}

bool openMessageBox(const char* tag, uint32_t windowId, const char* text, uint32_t button1Text,
                    uint32_t button2Text, bool isModal) {
    MessageBoxWindow* box = MessageBoxWindow::make(tag);
    if (box == nullptr)
        return false;
    if (!box->open(windowId, text, button1Text, button2Text, isModal)) {
        MessageBoxWindow::dispose(box);
        return false;
    }
    return true;
}

namespace {
// Closes the boxes whose id passes; closing changes the window list, so the walk starts again from
// the top after each box.
template <typename Wanted> void closeBoxesWhere(Wanted wanted) {
    // Ends after a full walk that finds no matching box. Windows of other kinds fail the cast and
    // are passed over.
    for (bool found = true; found;) {
        found = false;
        for (Area* w = Screen::topWindow(); w != nullptr; w = w->lower) {
            auto* box = dynamic_cast<MessageBoxWindow*>(w);
            if (box != nullptr && wanted(box->id())) {
                MessageBoxWindow::dispose(box);
                found = true;
                break;
            }
        }
    }
}
} // namespace

void closeMessageBoxes(uint32_t windowId) {
    closeBoxesWhere([windowId](uint32_t id) { return id == windowId; });
}

void closeAllMessageBoxes() {
    closeBoxesWhere([](uint32_t) { return true; });
}
