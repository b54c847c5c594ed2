#pragma once
// The overview map ('TMAP', layer 25): while the overview key is held, a full-screen picture of the
// whole map prepared with the mission ("XCHNG\TOGAME\mis_mini1024"), darkened where the local side
// cannot see, with the frame of the view, the planes, the game mode's marks and the units drawn over
// it; a left press and move on it moves the view there. OverviewMap::load, unload, show, hide and the
// drawing operations of the other parts (view.h) work on the one window.
#include "game/view/screen/window.h"
#include "game/world/map/map_exchange.h"

#include <cstdint>
#include <vector>

constexpr const char* OVERVIEW_FILE = TOGAME_MIS_MINI1024;
// The file: u32 width, u32 height, u32 row size (at least 3 x width), then height rows from the top,
// each width pixels of 3 bytes (blue, green, red) and padding up to the row size.
constexpr uint32_t OVERVIEW_HEADER_BYTES = 12;
constexpr uint32_t OVERVIEW_PIXEL_BYTES = 3;
// The whole picture is redrawn in the tick whose low six bits are this (the minimap's phase).
constexpr uint32_t OVERVIEW_REFRESH_MASK = 63;
constexpr uint32_t OVERVIEW_REFRESH_PHASE = 45;
// The user colour of the view frame.
constexpr int32_t OVERVIEW_VIEW_FRAME_COLOUR = 97;
// Brightness of a cell the local side does not see: with at least OVERVIEW_SEEN_NEIGHBOURS of its
// four neighbours seen, and with fewer.
constexpr float OVERVIEW_NEAR_SEEN_SHADE = 0.8f;
constexpr float OVERVIEW_UNSEEN_SHADE = 0.5f;
constexpr int32_t OVERVIEW_SEEN_NEIGHBOURS = 2;
// A window of the whole screen takes a hint from the panel's callback (which gives it none).
constexpr int32_t OVERVIEW_HINT = -1;

class OverviewMapWindow final : public Window {
  public:
    void tick(uint32_t tickRan, uint32_t modalAbove) override;
    void onMouse(const InputEvent& event) override;
    void drawContents() override;
    void onMapScrolled(int32_t dx, int32_t dy) override;

    // Map cells per picture pixel: 2 x map width / window width.
    float cellsPerPixel() const;
    // World pixels per picture pixel (at least 1).
    int32_t worldPixelsPerPixel() const;
    // The picture pixel (x, y) from the loaded picture: blue, green, red; null outside it.
    const uint8_t* pictureAt(int32_t x, int32_t y) const;
    // Writes a pixel of the window picture inside the clip rectangle.
    void putPixel(int32_t x, int32_t y, uint16_t colour);

    bool isOpen = false;
    bool loaded = false;
    int32_t screenWidth = 0; // at loading
    int32_t screenHeight = 0;
    int32_t offset = 0; // rows from the window's top to the picture's first row
    bool dragging = false;
    std::vector<uint8_t> picture; // screenWidth x screenHeight x 3, rows bottom-up

  private:
    void drawTerrain();
    void drawViewFrame();
    void drawUnits();
    void invalidateViewFrame(int32_t cameraX, int32_t cameraY);
};

// The overview picture of a screen size from the file's picture (sourceWidth x sourceHeight pixels
// of 3 bytes, bottom-up): scaled down to the screen's width when wider, the map diamond's rows
// placed from the row `offset` = (height - width / 2) / 2 on; rows that would fall outside the screen
// are left out and samples beyond the source take its last column or row.
std::vector<uint8_t> scaleOverviewPicture(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                                          int32_t width, int32_t height);

namespace OverviewMap {
// The one overview window.
OverviewMapWindow& window();
} // namespace OverviewMap

// What the overview asks of the planes and the game mode: the planes' marks and the mode's marks,
// with the picture's origin (the map's top corner) and its scale.
namespace AviaList {
void plotOnMinimap(int32_t originX, int32_t originY, int32_t worldPixelsPerPixel);
} // namespace AviaList
void gameModeDrawOnMinimap(int32_t originX, int32_t originY, float cellsPerPixel);
