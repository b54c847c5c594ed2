// The Panel window: its picture at the bottom of the screen, the minimap and the four push buttons.
#include "game/view/panel/panel.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/text/text.h"
#include "game/view/controls/push_button.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/map_view/map_view.h"
#include "game/view/panel/minimap.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/world/map/map.h"

#include <cstring>

namespace {

PanelWindow g_panel;

// The key of a function of the key table; 0 when the name is not in it.
uint32_t keyValue(const char* name) {
    for (int32_t i = 0; i < KEY_BINDING_COUNT; ++i)
        if (std::strcmp(KEY_FUNCTION_NAMES[i], name) == 0)
            return keyBindings[i].keyCode;
    return 0;
}

void addButtons(PanelWindow& panel) {
    for (const PanelButtonSpec& entry : PANEL_BUTTONS) {
        const SpriteFrame* frames[] = {panelPicture(entry.upFrame), panelPicture(entry.downFrame)};
        PushButton* button =
            panel.addPushButton(entry.id, entry.rect, PANEL_BUTTON_LAYER, 2, frames, frames[0],
                                interfacePalette(), keyValue(entry.keyName), entry.hint);
        if (button != nullptr)
            button->group = PANEL_BUTTON_GROUP;
    }
}

} // namespace

PanelWindow& Panel::window() {
    return g_panel;
}

void PanelWindow::invalidateAll() {
    Window::invalidateAll();
    theMinimap().invalidate();
}

void PanelWindow::drawBackground() {
    if (clipEmpty())
        return;
    // The block-widened window may reach past the picture: what it does not cover stays black.
    Window::drawBackground();
    const SpriteFrame* picture = panelPicture(PANEL_PICTURE);
    ScreenDesc* desc = Screen::desc();
    if (picture != nullptr && desc != nullptr && desc->draw.drawSpriteToImage != nullptr)
        desc->draw.drawSpriteToImage(0, 0, picture, interfacePalette(), &target);
}

void PanelWindow::onMapScrolled(int32_t dx, int32_t dy) {
    Window::onMapScrolled(dx, dy);
    MinimapControl& minimap = theMinimap();
    if (minimap.owner != this)
        return;
    minimap.invalidateViewFrame(MapView::cameraX(), MapView::cameraY());
    minimap.invalidateViewFrame(MapView::cameraX() + dx, MapView::cameraY() + dy);
}

void Panel::open() {
    const SpriteFrame* picture = panelPicture(PANEL_PICTURE);
    const PixelRect* minimapBox = panelRect(PANEL_RECT_MINIMAP);
    // Without the interface resources the battle runs without its panel.
    if (picture == nullptr || minimapBox == nullptr || g_panel.onScreen())
        return;
    const SpriteFrameHeader header = readSpriteFrameHeader(picture->header);
    const int32_t screenHeight = Screen::height();
    const PixelRect rect{header.offsetX, header.offsetY + screenHeight - header.height,
                         header.offsetX + header.width - 1, header.offsetY + screenHeight - 1};
    if (!g_panel.create(WINDOW_ID_PANEL, rect, LAYER_PANEL, -1, 0))
        return;
    g_panel.setRectTable(panelRects(), panelRectCount());

    MinimapControl& minimap = theMinimap();
    const int32_t s = minimapScale(mapInfo.width, mapInfo.height);
    const int32_t originX = minimapBox->left + (minimapBox->right - minimapBox->left) / 2;
    const int32_t originY =
        (g_panel.height() - (mapInfo.width / s + mapInfo.height / s) / 2) / 2 + PANEL_MINIMAP_DROP;
    minimap.place(originX, originY);
    g_panel.addControl(minimap, PANEL_MINIMAP_GROUP, PANEL_MINIMAP_LAYER, 0);
    addButtons(g_panel);
}

void Panel::close() {
    if (!g_panel.onScreen())
        return;
    // The minimap is static: it leaves the panel before destroy deletes the panel's controls.
    g_panel.detachControl(theMinimap());
    g_panel.destroy();
}
