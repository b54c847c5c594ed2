#pragma once
// The DirectSound buffer layer on the host's device.
struct SoundDevice;

// Hands the host's device record to the buffer layer.
void setSoundDevice(SoundDevice* device);
