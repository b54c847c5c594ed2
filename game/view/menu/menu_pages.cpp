// The pages of the in-game menu, built in code from the rectangle tables of "menu.dat": each choice a
// text button with a hot key from the key table, labels, sliders, a check button and pictures.
#include "draw/sprite_frame.h"
#include "engine/font/font.h"
#include "game/session/session.h"
#include "game/view/controls/static_text.h"
#include "game/view/menu/menu_settings.h"
#include "game/view/menu/menu_window.h"
#include "game/view/menu/mission_description.h"
#include "game/view/menu/savegame_files.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/menu_controls/menu_lists.h"

#include <new>

namespace {

constexpr int32_t CONTROL_LAYER = 3;
constexpr int32_t PICTURE_LAYER = 2;
constexpr int32_t HINT = 1;
constexpr int32_t CHECK_FRAMES = 4;
constexpr uint8_t DESCRIPTION_SCROLLER = 4;
constexpr uint8_t DESCRIPTION_LIST = 7;
constexpr int32_t DESCRIPTION_ROWS = 9;
constexpr uint8_t PAGE_PICTURE = 99;
constexpr int32_t SCROLLER_FIRST = 0; // the range a scroll bar has until its list attaches
constexpr int32_t SCROLLER_SHOWN = 10;
constexpr int32_t SCROLLER_ALL = 15;

// The rectangle table entry of each page (page 0 has none).
constexpr int32_t PAGE_TABLES[MENU_PAGE_LAST + 1] = {0, 29, 27, 26, 28, 30, 31, 31, 32};

bool networkGame() {
    return session.networkGame != 0;
}

// One row of a page's button table. The rect number counts within the rectangle table of the page
// being built, so the same number means a different place on another page.
struct ButtonPlace {
    uint8_t id;
    int32_t rect;
    uint32_t text;
    const char* key;
    bool (*enabled)(); // null: always
};

bool notNetwork() {
    return !networkGame();
}

// Loading and the objectives are disabled in a network game, while saving depends on
// localPlayerMaySave.
constexpr ButtonPlace MAIN_BUTTONS[] = {
    {MENU_BUTTON_2, 3, 78, "mn_save", localPlayerMaySave},
    {MENU_BUTTON_3, 10, 79, "mn_load", notNetwork},
    {MENU_BUTTON_4, 4, 82, "mn_sound", nullptr},
    {MENU_BUTTON_5, 5, 83, "mn_graphics", nullptr},
    {MENU_BUTTON_6, 6, 84, "mn_speed", nullptr},
    {MENU_BUTTON_7, 7, 85, "mn_objectives", notNetwork},
    {MENU_BUTTON_8, 8, 86, "mn_quit", nullptr},
    {MENU_BUTTON_CANCEL, 9, 87, "mn_cancel", nullptr},
};
// These rows reuse button ids of the main page: MENU_BUTTON_2 saves there and restarts here. An id
// therefore identifies a choice only together with the current page.
constexpr ButtonPlace QUIT_BUTTONS[] = {
    {MENU_BUTTON_2, 3, 103, "mn_restart", notNetwork},
    {MENU_BUTTON_3, 4, 104, "mn_exit_to_os", nullptr},
    {MENU_BUTTON_4, 5, 105, "mn_exit_to_menu", nullptr},
    {MENU_BUTTON_CANCEL, 6, 106, "mn_cancel", nullptr},
};
constexpr ButtonPlace OK_BUTTON = {MENU_BUTTON_OK, 3, 88, "mn_ok", nullptr};

struct LabelPlace {
    uint8_t id;
    int32_t rect;
    uint32_t text;
    int32_t alignment; // ALIGN_*
};
// A row holds no range, because addSlider gets that from menuSettingRange by the control's id. A
// new slider needs a range there as well as a row here.
struct SliderPlace {
    uint8_t id;
    int32_t rect;
};

constexpr LabelPlace SOUND_LABELS[] = {
    {4, 18, 92, ALIGN_CENTRE}, {5, 20, 94, ALIGN_CENTRE}, {11, 11, 96, ALIGN_LEFT}};
constexpr SliderPlace SOUND_SLIDERS[] = {{MENU_SLIDER_GAME_VOLUME, 6}, {MENU_SLIDER_INTERFACE_VOLUME, 8}};
constexpr int32_t SOUND_CHECK_RECT = 5;
constexpr LabelPlace SPEED_LABELS[] = {
    {2, 32, 89, ALIGN_CENTRE}, {3, 33, 90, ALIGN_CENTRE}, {4, 34, 91, ALIGN_CENTRE}};
constexpr SliderPlace SPEED_SLIDERS[] = {
    {MENU_SLIDER_SPEED, 64}, {MENU_SLIDER_EDGE_SCROLL, 65}, {MENU_SLIDER_KEY_SCROLL, 66}};
constexpr LabelPlace GRAPHICS_LABELS[] = {
    {4, 4, 97, ALIGN_CENTRE}, {6, 6, 98, ALIGN_CENTRE}, {8, 8, 99, ALIGN_CENTRE}};
constexpr SliderPlace GRAPHICS_SLIDERS[] = {
    {MENU_SLIDER_MAP_COLOURS, 5}, {MENU_SLIDER_PICTURE_COLOURS, 7}, {MENU_SLIDER_MESSAGE_TIME, 9}};

} // namespace

// Places a text button in a rectangle of the current page's table. If the rectangle is absent or
// the allocation fails, the button is left out and the rest of the page is still built.
void MenuWindow::addButton(uint8_t controlId, int32_t rectIndex, uint32_t textNumber, const char* keyName,
                           int32_t alignment, bool enabled) {
    const PixelRect* box = layoutRect(rectIndex);
    if (box == nullptr)
        return;
    const ResourceBlock& block = menuBlock();
    // The rectangle's right and bottom are its last pixels, hence the + 1: left 100 and right 219
    // make a button 120 wide.
    auto* button = new (std::nothrow)
        MN_PBUTTON(controlId, box->left, box->top, box->right - box->left + 1, box->bottom - box->top + 1,
                   menuGameText(textNumber), alignment, block.font(MENU_ENTRY_BUTTON_FONT),
                   block.colours(MENU_ENTRY_BUTTON_NORMAL), block.colours(MENU_ENTRY_BUTTON_ACTIVE),
                   menuHotKey(keyName), HINT);
    if (button == nullptr)
        return;
    // A disabled button is still added, so it keeps its place on the page.
    button->enabled = enabled ? 1 : 0;
    addControl(*button, 0, CONTROL_LAYER, 0);
}

// Centres the text vertically by its measured height rather than by the font's line height. A
// missing rectangle or font leaves the label out.
void MenuWindow::addLabel(uint8_t controlId, int32_t rectIndex, uint32_t textNumber, int32_t alignment) {
    const PixelRect* box = layoutRect(rectIndex);
    const ResourceBlock& block = menuBlock();
    const Font* font = block.font(MENU_ENTRY_LABEL_FONT);
    if (box == nullptr || font == nullptr)
        return;
    const char* text = menuGameText(textNumber);
    const int32_t boxW = box->right - box->left + 1;
    const int32_t boxH = box->bottom - box->top + 1;
    TextRect measured{};
    (void)measureTextRect(0, 0, text, *font, &measured, ALIGN_LEFT, 0);
    // A measured bottom above its top means there is nothing to draw, which counts as height 0.
    const int32_t textH = measured.bottom >= measured.top ? measured.bottom - measured.top + 1 : 0;
    // The measured top is subtracted because the text may begin below its own origin. For a box
    // with top 50 and height 30, and text measured from 3 to 14, the height is 12 and textY = 50 +
    // 9 - 3 = 56; the text then fills rows 59 to 70, with 9 free rows on either side.
    const int32_t textY = box->top + (boxH - textH) / 2 - (textH != 0 ? measured.top : 0);
    // textX is the point the alignment refers to: the box's left edge, its right edge or its
    // middle.
    const int32_t textX = alignment == ALIGN_LEFT    ? box->left
                          : alignment == ALIGN_RIGHT ? box->right
                                                     : box->left + boxW / 2;
    auto* label = new (std::nothrow)
        StaticText(controlId, box->left, box->top, boxW, boxH, textX, textY, HINT, alignment);
    if (label == nullptr)
        return;
    addControl(*label, 0, CONTROL_LAYER, 0);
    label->setText(text, font, block.colours(MENU_ENTRY_LABEL_COLOURS));
}

void MenuWindow::addSlider(uint8_t controlId, int32_t rectIndex, bool enabled) {
    const PixelRect* box = layoutRect(rectIndex);
    if (box == nullptr)
        return;
    auto* slider =
        new (std::nothrow) MN_SLIDER(controlId, box->left, box->top, box->right - box->left + 1,
                                     box->bottom - box->top + 1, menuSettingRange(controlId), HINT);
    if (slider == nullptr)
        return;
    slider->enabled = enabled ? 1 : 0;
    addControl(*slider, 0, CONTROL_LAYER, 0);
}

// Unlike the other add methods, this one doesn't look the rectangle up; MN_IMAGE receives its
// number.
void MenuWindow::addPicture(uint8_t controlId, int32_t rectIndex, int32_t entry) {
    const ResourceBlock& block = menuBlock();
    auto* picture = new (std::nothrow)
        MN_IMAGE(controlId, rectIndex, block.picture(entry), block.colours(MENU_ENTRY_PALETTE), HINT);
    if (picture != nullptr)
        addControl(*picture, 0, PICTURE_LAYER, 0);
}

// Replaces the window's contents with those of a page. The order matters: old controls go first,
// then the page's rectangle table is set, and only then are controls added, since their places are
// looked up in that table.
void MenuWindow::buildPage(int32_t page) {
    // An unknown page number closes the menu instead of indexing PAGE_TABLES out of range.
    if (page < MENU_PAGE_CLOSED || page > MENU_PAGE_LAST)
        page = MENU_PAGE_CLOSED;
    // Both are set, so no page request stays pending once this one has been carried out.
    currentPage = page;
    requestedPage = page;
    if (page == MENU_PAGE_CLOSED) {
        close(0);
        return;
    }
    // The page cases below only add controls, so without this those of the previous page would
    // pile up under the new ones.
    deleteControlsUpTo(MENU_CONTROL_GROUP);
    // Sets the hit mask back to 0 over the whole window, so that nothing marked for the previous
    // page remains in it.
    fillHitMask(0, 0, width(), height(), 0);
    // setRectTable is given a pointer into this vector. It is a member rather than a local so that
    // the rectangles outlive this call.
    table_ = menuBlock().rects(PAGE_TABLES[page]);
    setRectTable(table_.data(), static_cast<int32_t>(table_.size()));

    // The enabled tests run once, while the page is being built; a button keeps that state until
    // the page is built again or something else sets it.
    const auto addButtons = [this](const ButtonPlace* buttons, size_t count) {
        for (size_t i = 0; i < count; ++i)
            addButton(buttons[i].id, buttons[i].rect, buttons[i].text, buttons[i].key, MN_ALIGN_CENTRE,
                      buttons[i].enabled == nullptr || buttons[i].enabled());
    };
    const auto addLabels = [this](const LabelPlace* labels, size_t count) {
        for (size_t i = 0; i < count; ++i)
            addLabel(labels[i].id, labels[i].rect, labels[i].text, labels[i].alignment);
    };
    // enabledFirst affects only the first slider of the table; the others are always enabled. Keep
    // a slider that may have to be disabled in the first row.
    const auto addSliders = [this](const SliderPlace* sliders, size_t count, bool enabledFirst) {
        for (size_t i = 0; i < count; ++i)
            addSlider(sliders[i].id, sliders[i].rect, i != 0 || enabledFirst);
    };
    switch (page) {
    case MENU_PAGE_FIRST:
        addButtons(MAIN_BUTTONS, std::size(MAIN_BUTTONS));
        break;
    case MENU_PAGE_SOUND: {
        addButtons(&OK_BUTTON, 1);
        const ResourceBlock& block = menuBlock();
        const SpriteFrame* frames[CHECK_FRAMES] = {};
        // The check button's pictures are consecutive entries of the menu block, starting at
        // MENU_ENTRY_CHECK_FRAMES.
        for (int32_t i = 0; i < CHECK_FRAMES; ++i)
            frames[i] = block.picture(MENU_ENTRY_CHECK_FRAMES + i);
        // Centred in its rectangle by its first frame; its own id names no rectangle of the table.
        if (const PixelRect* box = layoutRect(SOUND_CHECK_RECT); box != nullptr && frames[0] != nullptr) {
            const SpriteFrameHeader first = readSpriteFrameHeader(frames[0]->header);
            // With a box from 100 to 139 and a first frame 24 wide, atX = 100 + 20 - 12 = 108,
            // leaving 8 pixels on each side.
            const int32_t atX = box->left + (box->right - box->left + 1) / 2 - first.width / 2;
            const int32_t atY = box->top + (box->bottom - box->top + 1) / 2 - first.height / 2;
            auto* check = new (std::nothrow)
                MN_CBUTTON(MENU_CHECK_STEREO, atX, atY, true, menuCheckValue(MENU_CHECK_STEREO), frames,
                           block.colours(MENU_ENTRY_PALETTE), 0, HINT);
            if (check != nullptr)
                addControl(*check, 0, CONTROL_LAYER, 0);
        }
        addSliders(SOUND_SLIDERS, std::size(SOUND_SLIDERS), true);
        addLabels(SOUND_LABELS, std::size(SOUND_LABELS));
        break;
    }
    case MENU_PAGE_SPEED:
        addButtons(&OK_BUTTON, 1);
        addLabels(SPEED_LABELS, std::size(SPEED_LABELS));
        // In a network game the speed slider, being first in its table, is disabled, while the two
        // scrolling sliders stay usable.
        addSliders(SPEED_SLIDERS, std::size(SPEED_SLIDERS), !networkGame());
        break;
    case MENU_PAGE_GRAPHICS:
        addButtons(&OK_BUTTON, 1);
        addLabels(GRAPHICS_LABELS, std::size(GRAPHICS_LABELS));
        addSliders(GRAPHICS_SLIDERS, std::size(GRAPHICS_SLIDERS), true);
        break;
    case MENU_PAGE_QUIT_QUESTION:
        addButtons(QUIT_BUTTONS, std::size(QUIT_BUTTONS));
        break;
    case MENU_PAGE_SAVEGAMES:
    case MENU_PAGE_LOADGAMES:
        // Saving and loading share one builder, which tells them apart by the page number.
        buildSavegamePage(page);
        break;
    case MENU_PAGE_DESCRIPTION: {
        addButtons(&OK_BUTTON, 1);
        // The picture uses the rectangle number of the description list, 7, but has an id of its
        // own, 99, so the two controls don't share one.
        addPicture(PAGE_PICTURE, DESCRIPTION_LIST, MENU_ENTRY_DESCRIPTION_PICTURE);
        // Created and added ahead of the description, which is given this scroller's id to work
        // with.
        auto* scroller = new (std::nothrow) MN_SCROLLER(DESCRIPTION_SCROLLER, DESCRIPTION_SCROLLER, HINT);
        if (scroller != nullptr) {
            scroller->setRange(SCROLLER_FIRST, SCROLLER_SHOWN, SCROLLER_ALL);
            addControl(*scroller, 0, CONTROL_LAYER, 0);
        }
        auto* description =
            new (std::nothrow) MN_BRIEFING(DESCRIPTION_LIST, DESCRIPTION_ROWS, DESCRIPTION_SCROLLER, HINT);
        if (description != nullptr)
            addControl(*description, 0, CONTROL_LAYER, 0);
        break;
    }
    default:
        break;
    }
}
