#pragma once
// What the game keys' tests of the battlefield share: the recording screen with the map view opened on
// a map of a given size, the minimap attached to a panel window so that alerts can blink on it, and a
// clock the test sets.
#include "game/flow/net.h"
#include "game/view/map_view/map_view.h"
#include "game/view/panel/minimap.h"
#include "game/view/panel/panel.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "platform/win32/win32.h"
#include "tests/game/view/screen_test_support.h"

class BattleViewFixture : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        win32SetClock(clock);
        now = 1000;
        Net::localPlayer = 0;
        ASSERT_TRUE(panel_.create(WINDOW_ID_PANEL, {0, 560, 1023, 767}, LAYER_PANEL, -1, 0));
    }
    void TearDown() override {
        // Without "miniani" a mark has nothing to play: the next tick drops it.
        theMinimap().tick(0, 0);
        if (theMinimap().owner != nullptr)
            panel_.detachControl(theMinimap());
        panel_.destroy();
        MapView::done();
        win32SetClock(nullptr);
        mapInfo.width = 0;
        mapInfo.height = 0;
        ScreenFixture::TearDown();
    }

    // A map of the size in cells with the map view started on it and the minimap in the panel.
    void openMap(int32_t width, int32_t height) {
        mapInfo.width = width;
        mapInfo.height = height;
        clearMapLayers();
        ASSERT_TRUE(MapView::init());
        theMinimap().place(MINIMAP_X, MINIMAP_Y);
        panel_.addControl(theMinimap(), PANEL_MINIMAP_GROUP, PANEL_MINIMAP_LAYER, 0);
    }

    // The number of marks blinking on the minimap.
    static int32_t minimapMarks() {
        int32_t count = 0;
        for (const MinimapMark* mark = theMinimap().firstMark(); mark != nullptr; mark = mark->next)
            ++count;
        return count;
    }

    static DWORD clock() { return now; }
    static inline DWORD now = 0;
    static constexpr int32_t MINIMAP_X = 512;
    static constexpr int32_t MINIMAP_Y = 20;
    Window panel_;
};
