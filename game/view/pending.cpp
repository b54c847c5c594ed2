// Placeholders of the battlefield view, interface and sound, until they are built.
#include "game/view/view.h"

#include "engine/frame/module_frame.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/message_box/message_box.h"
#include "game/view/overview_map/overview_map.h"

// The sound device has no stereo panning switch yet: the setting is written, the sound unchanged.
#include "game/view/menu/menu_settings.h"

void setSoundStereoPanning(bool) {}

// Without game-mode marks the minimap draws only the map, the view frame, the units, the planes,
// the input mode's marks and the chat line's point.
void gameModeDrawOnPanelMap(int32_t) {}
// Likewise the overview map shows no game-mode marks.
void gameModeDrawOnMinimap(int32_t, int32_t, float) {}
