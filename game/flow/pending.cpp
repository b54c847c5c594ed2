// Placeholders of the capture-the-flags mode until its rules and its drawing are built: the mode keeps
// no settings of its own, binds no flags, rewards nothing and draws nothing.
#include "game/flow/flow.h"

// ---- The mode's rules and script hooks ----

void CGameFlags::digestState(DigestSink&) const {}
void CGameFlags::startArrivals(const int32_t (&)[5], int32_t) {}
void CGameFlags::scriptFlagSupport(uint32_t, const int32_t (&)[5], int32_t, int32_t) {}
void CGameFlags::scriptFlagPairA(uint32_t, int32_t, int32_t) {}
void CGameFlags::scriptFlagPairB(uint32_t, int32_t, int32_t) {}
void CGameFlags::scriptFlagValue(uint32_t, int32_t) {}
void CGameFlags::setCaptureRule() {}

// ---- ............................................................ ----
// ---- (kept apart so that the two halves are replaced independently) ----
// ---- ............................................................ ----

// ---- The mode's drawing and interface ----

void CGameFlags::invalidateView() {}
void CGameFlags::drawOnMap(FListItem&) {}
int32_t CGameFlags::flagAt(int32_t, int32_t) {
    return -1;
}
void CGameFlags::panelFlagCommand(int32_t, int32_t, int32_t) {}
