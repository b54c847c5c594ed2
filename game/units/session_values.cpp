// The session values the unit core reads, from the menu's setup and the session's start.
#include "game/units/session_values.h"

#include "engine/frame/module_frame.h"

uint32_t g_experienceCap = UNIT_EXPERIENCE_CAP;

uint32_t sessionDifficulty() {
    if (hostContext == nullptr || hostContext->shared == nullptr)
        return DIFFICULTY_NORMAL;
    return hostContext->shared->setup.difficulty;
}

bool isNetworkGame() {
    return hostContext != nullptr && hostContext->shared != nullptr &&
           hostContext->shared->setup.network != 0;
}
