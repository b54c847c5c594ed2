/*
 * Keeps the injected failures, the call counts and the list of living surfaces that the DirectDraw
 * objects and the tests share. Tests set values here, the objects read them through ddrawHooks,
 * and surfaces enter and leave the list in their constructor and destructor.
 */
#include "platform/ddraw/ddraw_local.h"

#include <algorithm>
#include <vector>

namespace {

DDrawHooks hooks;

// Every surface alive, so that a test can lose them all.
std::vector<SoftwareSurface*>& liveSurfaces() {
    static std::vector<SoftwareSurface*> surfaces;
    return surfaces;
}

} // namespace

DDrawHooks& ddrawHooks() {
    return hooks;
}

void ddrawRegisterSurface(SoftwareSurface* surface) {
    liveSurfaces().push_back(surface);
    hooks.counts.liveSurfaces++;
}

void ddrawUnregisterSurface(SoftwareSurface* surface) {
    auto& surfaces = liveSurfaces();
    surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), surface), surfaces.end());
    hooks.counts.liveSurfaces--;
}

void ddrawTestReset() {
    // The live counts survive the reset because objects still alive will subtract themselves
    // later: with two surfaces alive, clearing the count would end at -2.
    DDrawTestCounts kept;
    kept.liveObjects = hooks.counts.liveObjects;
    kept.liveSurfaces = hooks.counts.liveSurfaces;
    hooks = DDrawHooks{};
    hooks.counts = kept;
}

DDrawTestCounts ddrawTestCounts() {
    return hooks.counts;
}

void ddrawTestSetBusyLocks(int count) {
    hooks.busyLocks = std::max(count, 0);
}

void ddrawTestLoseSurfaces() {
    for (SoftwareSurface* surface : liveSurfaces())
        surface->lose();
}

void ddrawTestFailRestore(bool fail) {
    hooks.failRestore = fail;
}
void ddrawTestFailCreate(bool fail) {
    hooks.failCreate = fail;
}
void ddrawTestFailCooperativeLevel(bool fail) {
    hooks.failCooperativeLevel = fail;
}
void ddrawTestFailDisplayMode(bool fail) {
    hooks.failDisplayMode = fail;
}
void ddrawTestFailCreateSurface(bool fail) {
    hooks.failCreateSurface = fail;
}

// Rows keep whole pixels, so the padding is rounded down to an even count.
void ddrawTestSetPitchPadding(int32_t bytes) {
    // The clamp comes first, then the low bit is dropped: -5 gives 0, 7 gives 6 and 5000 gives
    // 4096.
    hooks.pitchPadding = std::clamp(bytes, 0, 4096) & ~1;
}

const uint16_t* ddrawTestPixels(IDirectDrawSurface* surface, int32_t* pitchBytes) {
    // The cast is unchecked, so the surface must come from this layer. The returned memory belongs
    // to the surface and ends with its Release.
    auto* software = static_cast<SoftwareSurface*>(surface);
    if (software == nullptr)
        return nullptr;
    if (pitchBytes != nullptr)
        *pitchBytes = software->pitch();
    return software->pixels();
}
