/*
 * Copies a text, fetched through the module's find callback, into the caller's buffer, cut to
 * bufferMax - 1 characters and terminated; an absent id leaves an empty string and returns 0.
 */
#include "platform/win32/win32.h"

#include <cstring>

int LoadStringA(HMODULE module, UINT id, char* buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0)
        return 0;
    buffer[0] = '\0';
    if (module == nullptr || module->find == nullptr)
        return 0;
    const char* text = module->find(module, id);
    if (text == nullptr)
        return 0;
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(bufferMax - 1))
        length = static_cast<size_t>(bufferMax - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
