// Placeholders of the sound buffer layer, until it is built.
#include "engine/sound/sound.h"

void setSoundDevice(SoundDevice*) {}
