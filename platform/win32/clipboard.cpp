/*
 * Copies SDL's clipboard text into a std::string, frees SDL's buffer and reports empty text as a
 * failure.
 */
#include "platform/win32/clipboard.h"

#include <SDL.h>

bool readClipboardText(std::string& text) {
    text.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() == SDL_FALSE)
        return false;
    char* clip = SDL_GetClipboardText();
    if (clip == nullptr)
        return false;
    text = clip;
    SDL_free(clip);
    return !text.empty();
}
