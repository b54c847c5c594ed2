#include "menu/extras/wildcard_match.h"

bool wildcardMatch(const char* mask, const char* name) {
    if (mask == nullptr || name == nullptr)
        return false;
    // The last star seen and the name position it stands at: on a mismatch the star takes one more
    // character and the rest of the mask is tried again from there.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*mask == '*') {
            while (*mask == '*')
                ++mask;
            if (*mask == '\0')
                return true;
            star = mask;
            resume = name;
            continue;
        }
        if (*mask == '?' || *mask == *name) {
            ++mask;
            ++name;
            continue;
        }
        if (star == nullptr)
            return false;
        mask = star;
        name = ++resume;
    }
    while (*mask == '*')
        ++mask;
    return *mask == '\0';
}
