#pragma once
// Our stand-in for the multimedia command strings (MCI) of the "cdaudio" device and for the mixer
// control of the CD input line. The disc is the "music" folder of the game folder: track N is the
// PCM WAV file there whose name is the number N ("2.wav", "02.wav"); no folder means no disc. A
// playing track goes to the DirectSound object handed to mciSetAudioOutput (the host's), scaled
// by the CD line's volume; without one it plays silently for its length.
#include "platform/dsound/dsound.h"
#include "platform/win32/win32.h"

#include <cstdint>

using MCIERROR = DWORD;
using MMRESULT = UINT;

// Command string results: 0 success, every other value an error.
constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 6;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr MCIERROR MCIERR_DEVICE_OPEN = MCIERR_BASE + 9;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
constexpr MCIERROR MCIERR_BAD_INTEGER = MCIERR_BASE + 14;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
constexpr MCIERROR MCIERR_FILE_READ = MCIERR_BASE + 92;

// Runs one command string of the "cdaudio" device: "open cdaudio [shareable] alias A", "set A time
// format tmsf", "play A [from T] [to T]", "stop A", "pause A", "resume A", "status A mode" (reply
// "playing", "stopped" or "paused"), "status A number of tracks", "close A"; a trailing "wait" is
// accepted. The reply (zero-terminated, cut to replyLength) is empty when there is none.
MCIERROR mciSendStringA(const char* command, char* reply, UINT replyLength, HWND callback);

// Where tracks are heard: the host's DirectSound object, or null for silent play.
void mciSetAudioOutput(IDirectSound* output);
// Where the device says why it refused a track (one line without its line break): the module's
// debug log, or null for nowhere. It may be called on whichever thread sends the command.
using MciLogOutput = void (*)(const char* line);
void mciSetLogOutput(MciLogOutput output);

// Mixer: one device (0) with a CD input line of two channels and one volume control.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIXERR_INVALLINE = 1024;
constexpr MMRESULT MIXERR_INVALCONTROL = 1025;

constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC = 0x1005;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
constexpr uint32_t MIXER_VOLUME_MAX = 65535;

struct MixerCaps {
    char name[32] = {};
    DWORD destinations = 0;
};

// A line found by its component type.
struct MixerLine {
    DWORD componentType = 0; // in: the kind of line wanted
    DWORD lineId = 0;        // out
    DWORD channels = 0;      // out
    DWORD controls = 0;      // out: how many controls the line has
};

// A control of a line found by its type.
struct MixerControl {
    DWORD lineId = 0;      // in
    DWORD controlType = 0; // in
    DWORD controlId = 0;   // out
    DWORD minimum = 0;     // out
    DWORD maximum = 0;     // out
};

// The per-channel values of a control: channels values at values.
struct MixerControlDetails {
    DWORD controlId = 0;
    DWORD channels = 0;
    DWORD* values = nullptr;
};

MMRESULT mixerGetDevCapsA(UINT device, MixerCaps* caps);
MMRESULT mixerGetLineInfoA(UINT device, MixerLine* line);
MMRESULT mixerGetLineControlsA(UINT device, MixerControl* control);
MMRESULT mixerGetControlDetailsA(UINT device, MixerControlDetails* details);
MMRESULT mixerSetControlDetails(UINT device, const MixerControlDetails* details);
