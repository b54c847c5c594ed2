// The savegame's clock section: the timer at saving, the tick and turn lengths, the session's start
// time, the world's and the turn driver's ticks and the experience cap; 28 bytes. The old form of
// version 0 holds only the tick and turn lengths, the start time and the world's tick.
#include "game/session/clock_section.h"

#include "game/flow/net.h"
#include "game/flow/save_sections.h"
#include "game/session/session.h"
#include "game/units/session_values.h"
#include "platform/win32/win32.h"

#include <cstdint>

namespace {

// Experience values are 16 bits wide: a larger cap would let them wrap.
constexpr uint32_t EXPERIENCE_CAP_MOST = UINT16_MAX;

LoadedClock g_loadedClock;

// The tick and turn lengths, the start time and the world's tick, common to both forms.
void readTiming(SaveIn& in, uint32_t tickMs) {
    session.tickMs = tickMs;
    session.turnTicks = turnTicksOf(in.u32());
    session.sessionStartTime = in.u32();
    session.tickCount = in.u32();
}

} // namespace

const LoadedClock& loadedClock() {
    return g_loadedClock;
}

void restartLoadClock() {
    g_loadedClock.loadedAt = timeGetTime();
}

bool saveClockSection(SaveOut& out) {
    out.u32(timeGetTime());
    out.u32(session.tickMs);
    out.u32(session.turnTicks);
    out.u32(session.sessionStartTime);
    out.u32(session.tickCount);
    out.u32(Net::tick);
    out.u32(g_experienceCap);
    return out.ok();
}

bool loadClockSection(SaveIn& in) {
    in.section("clock");
    g_loadedClock = {};
    g_loadedClock.savedAt = in.u32();
    g_loadedClock.loadedAt = timeGetTime();
    readTiming(in, in.u32());
    g_loadedClock.savedNetTick = in.u32();
    setSavedNetTick(g_loadedClock.savedNetTick);
    Session::readLocalSettings();
    session.frameTime = timeGetTime();
    const uint32_t cap = in.u32();
    if (!in.within(cap, EXPERIENCE_CAP_MOST, "an experience cap out of range"))
        return false;
    g_experienceCap = cap;
    return in.ok();
}

// The old form knew no saving time, turn driver tick nor cap: the play time is rebased by nothing but
// a network reader's loading time, the cap is a new game's, and the settings are taken as for the
// current form rather than left from whatever ran before.
bool loadClockSectionV0(SaveIn& in, uint32_t firstWord) {
    in.section("clock");
    g_loadedClock = {};
    g_loadedClock.loadedAt = g_loadedClock.savedAt = timeGetTime();
    readTiming(in, firstWord);
    // No effect of the old form is timed on a saved driver tick: none left from an earlier load may
    // rebase them.
    setSavedNetTick(0);
    Session::readLocalSettings();
    session.frameTime = timeGetTime();
    g_experienceCap = UNIT_EXPERIENCE_CAP;
    return in.ok();
}

void shiftStartTimeAfterLoad() {
    session.sessionStartTime += g_loadedClock.loadedAt - g_loadedClock.savedAt;
}
