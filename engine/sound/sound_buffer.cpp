/*
 * Gives up the DirectSound reference once; the null pointer makes a repeated call do nothing.
 */
#include "engine/sound/sound.h"
#include "platform/dsound/dsound.h"

void SoundBuffer::release() {
    if (buffer != nullptr) {
        buffer->Release();
        buffer = nullptr;
    }
}
