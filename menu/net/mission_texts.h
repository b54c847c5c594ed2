#pragma once
// A mission's own language file rewrites its description and phrases in the exchange folder.
#include "engine/file/stream.h"
#include "engine/text/text.h"
#include "menu/net/mission_extra_info.h"

// Only when the language-file flag is set: "mis_desc" from "%s_DESC" and "mis_phrases2" from
// "%s_TXT%d" (text key of the mission).
void applyMissionTexts(const MissionExtraInfo& info);
// Rewrites the phrases file: 1, or 0 when it cannot be read whole or written.
int rewritePhrases(const TextTable& table, const char* textKey, const char* fileName, const Stream& prototype);
