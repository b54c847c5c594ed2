/*
 * Answers the mixer calls for device 0, whose single line is the CD input with one volume control.
 * A caller goes from the component type to a line id, from that to a control id, and with that id
 * reads or sets the volume. The volume lives in the CdState shared with the command strings, so
 * these calls take its mutex, and a set also reaches a track already being heard.
 */
#include "platform/cdaudio/cdaudio_local.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr DWORD CD_LINE_ID = 0x10000;
constexpr DWORD CD_VOLUME_CONTROL_ID = 1;
constexpr char MIXER_NAME[] = "CD line mixer";
} // namespace

// Needs no lock and answers even when the CD line is switched off, because nothing here comes from
// CdState.
MMRESULT mixerGetDevCapsA(UINT device, MixerCaps* caps) {
    if (caps == nullptr)
        return MMSYSERR_INVALPARAM;
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    *caps = MixerCaps{};
    // The size includes the terminating zero: 14 bytes into the 32 of name.
    std::memcpy(caps->name, MIXER_NAME, sizeof(MIXER_NAME));
    caps->destinations = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoA(UINT device, MixerLine* line) {
    if (line == nullptr)
        return MMSYSERR_INVALPARAM;
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    if (!state.mixerLine || line->componentType != MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC)
        return MIXERR_INVALLINE;
    line->lineId = CD_LINE_ID;
    line->channels = CD_CHANNELS;
    line->controls = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControlsA(UINT device, MixerControl* control) {
    if (control == nullptr)
        return MMSYSERR_INVALPARAM;
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    if (!state.mixerLine || control->lineId != CD_LINE_ID)
        return MIXERR_INVALLINE;
    if (control->controlType != MIXERCONTROL_CONTROLTYPE_VOLUME)
        return MIXERR_INVALCONTROL;
    control->controlId = CD_VOLUME_CONTROL_ID;
    control->minimum = 0;
    control->maximum = MIXER_VOLUME_MAX;
    return MMSYSERR_NOERROR;
}

// Reports the volume kept in CdState, so it answers the same whether or not a track is loaded.
MMRESULT mixerGetControlDetailsA(UINT device, MixerControlDetails* details) {
    if (details == nullptr || details->values == nullptr || details->channels == 0 ||
        details->channels > CD_CHANNELS)
        return MMSYSERR_INVALPARAM;
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    if (!state.mixerLine || details->controlId != CD_VOLUME_CONTROL_ID)
        return MIXERR_INVALCONTROL;
    // One channel asked for gets the line's channels as one value.
    if (details->channels == 1) {
        details->values[0] = std::max(state.lineVolume[0], state.lineVolume[1]);
    } else {
        // Here channels is 2, since 0 was rejected and 1 was handled above.
        for (DWORD i = 0; i < details->channels; i++)
            details->values[i] = state.lineVolume[i];
    }
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(UINT device, const MixerControlDetails* details) {
    if (details == nullptr || details->values == nullptr || details->channels == 0 ||
        details->channels > CD_CHANNELS)
        return MMSYSERR_INVALPARAM;
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    if (!state.mixerLine || details->controlId != CD_VOLUME_CONTROL_ID)
        return MIXERR_INVALCONTROL;
    for (DWORD i = 0; i < CD_CHANNELS; i++) {
        // One value serves both channels: a single 30000 sets left and right to 30000, while two
        // values are taken in order.
        DWORD value = details->values[details->channels == 1 ? 0 : i];
        // Values above the maximum are cut rather than refused, so 70000 is stored as 65535 and
        // applyLineVolume gets a ratio of at most 1.
        state.lineVolume[i] = value > MIXER_VOLUME_MAX ? MIXER_VOLUME_MAX : value;
    }
    applyLineVolume(state);
    return MMSYSERR_NOERROR;
}
