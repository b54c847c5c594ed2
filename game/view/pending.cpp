// Placeholders of the battlefield view, interface and sound, until they are built.
#include "game/view/view.h"

#include "engine/frame/module_frame.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/message_box/message_box.h"

// The sound device has no stereo panning switch yet: the setting is written, the sound unchanged.
#include "game/view/menu/menu_settings.h"

void setSoundStereoPanning(bool) {}
