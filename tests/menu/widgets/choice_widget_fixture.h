#pragma once
// What the choice widget tests share: the widget fixture, and the menu's named packs ("ramka.pck",
// "speedbar.pck", ...) written by the menu art's pack writer into the data folder and loaded into their
// slots, each frame a plain rectangle of one colour at its own offset.
#include "tests/menu/widgets/widget_fixture.h"

#include <cstdint>
#include <utility>
#include <vector>

struct PackPiece {
    int32_t x, y, w, h;
    uint32_t rgb; // 0xRRGGBB
};

// The bytes of a pack file of these frames (made with tools/menu_art's writer).
Bytes menuPackFile(const std::vector<PackPiece>& pieces);

using Told = std::vector<std::pair<uint32_t, int32_t>>;
using Places = std::vector<std::pair<int32_t, int32_t>>;

class ChoiceWidgetTest : public WidgetTest {
  protected:
    ChoiceWidgetTest();
    ~ChoiceWidgetTest() override;

    // Writes the pack file under the slot's name, mounts the data folder and loads the slot from it.
    void usePack(MenuPackId id, const std::vector<PackPiece>& pieces);
    // A region event as the engine queues it: the mouse relative to the region, the left button as the
    // mouse handler left it.
    void regionEvent(uint32_t id, uint32_t bit, int32_t x, int32_t y, bool leftHeld);
    // Whether the ring still holds an event of that source at its head.
    bool ringHolds(uint32_t source) const;
    // Every screen position that holds the colour, row by row.
    Places placesOf(uint16_t colour) const;
};
