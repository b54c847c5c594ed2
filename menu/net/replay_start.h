#pragma once
// The mission start record (805 bytes, at the head of "XCHNG\STATE\replayer") and the replay flag kept
// next to it for one loading of the menu module: 0 nothing recorded yet, 1 recording, 2 playing back.
// Each start record writer acts only while the flag is 0.
#include "menu/start_setup.h"

#include <cstdint>

// Integer setting 170 (default 1) is non-zero.
bool replaysEnabled();
// 'S': the single mission's container file name.
void startSingleReplay(const char* missionFile);
// 'M': the whole start setup, and the current SessionSetup.
void startMultiReplay(const NetworkStartSetup& setup);
// 'C': campaign, mission and campaign set, one byte each (the campaign start's part of prepareCampaign).
void startCampaignReplay(uint32_t campaign, uint32_t mission, uint32_t set);
// Writes "XCHNG\TOGAME\mplay_info" from the setup, then records the 'M' start: 1, or 0 when the file
// cannot be written.
int writeMplayInfo(const NetworkStartSetup& setup);
