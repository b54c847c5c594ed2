/*
 * Puts sprite packs into the menu's shared slots, queues region events and searches the drawn
 * screen for a colour. The slots outlive a test, so the destructor empties every one.
 */
#include "tests/menu/widgets/choice_widget_fixture.h"

#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"

ChoiceWidgetTest::ChoiceWidgetTest() {
    mount();
}

ChoiceWidgetTest::~ChoiceWidgetTest() {
    for (int id = 0; id < MENU_PACK_COUNT; ++id)
        menuPack(static_cast<MenuPackId>(id)).free();
}

void ChoiceWidgetTest::usePack(MenuPackId id, const std::vector<PackPiece>& pieces) {
    data(MENU_PACK_NAMES[id], menuPackFile(pieces));
    mount();
    SpritePack& pack = menuPack(id);
    // Frames left from an earlier load must not satisfy the count check below, which stands in for
    // the ignored result of load.
    pack.free();
    (void)pack.load(MENU_PACK_NAMES[id], true);
    ASSERT_EQ(pack.count(), static_cast<int32_t>(pieces.size()));
}

void ChoiceWidgetTest::regionEvent(uint32_t id, uint32_t bit, int32_t x, int32_t y, bool leftHeld) {
    // The button state is global and stays as set here until something changes it.
    mouseInput.leftButton = leftHeld ? 1 : 0;
    InputEvents::push(id, bit, x, y);
}

bool ChoiceWidgetTest::ringHolds(uint32_t source) const {
    InputEvent event{};
    // Popping with 0 only peeks, so the event stays queued.
    return InputEvents::pop(&event, 0) != 0 && event.source == source;
}

Places ChoiceWidgetTest::placesOf(uint16_t colour) const {
    Places places;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            if (pixel(x, y) == colour)
                places.emplace_back(x, y);
    return places;
}
