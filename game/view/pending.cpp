// Placeholders of the battlefield view, interface and sound, until they are built.
#include "game/view/view.h"
#include "game/view/interface/zipline_strips.h"

#include "engine/frame/module_frame.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/message_box/message_box.h"
#include "game/view/overview_map/overview_map.h"

// The sound device has no stereo panning switch yet: the setting is written, the sound unchanged.
#include "game/view/menu/menu_settings.h"

void setSoundStereoPanning(bool) {}

// No spy plane flies yet, so none has an order.
bool AviaList::localSpyHasOrder() {
    return false;
}
// No flying plane can be made yet: no sortie can take off, so the plane-group buttons are not offered.
bool AviaList::canLaunchSorties() {
    return false;
}
// Flying planes do not show their order queue yet: the minimap marks none.
int32_t AviaList::queuedOrders(const Avia&, PlaneOrderMark*, int32_t) {
    return 0;
}
// Without plane dots and game-mode marks the minimap draws only the map, the view frame, the units,
// the input mode's marks and the chat line's point.
void AviaList::plotOnPanelMap(int32_t, int32_t, int32_t) {}
void gameModeDrawOnPanelMap(int32_t) {}
// Likewise the overview map shows no plane crosses and no game-mode marks.
void AviaList::plotOnMinimap(int32_t, int32_t, int32_t) {}
void gameModeDrawOnMinimap(int32_t, int32_t, float) {}

// Flying planes do not know their description yet: none is heard.
#include "game/view/sound/sound_system.h"

const SoundRef* planeLoopSound(const Avia&) {
    return nullptr;
}

// No zipline windows yet: there are no occupant strips to rebuild.

void createZiplines() {}
