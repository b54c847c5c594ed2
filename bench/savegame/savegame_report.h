#pragma once
// The savegame benchmark's closing report: the armoured battles' table with their load line and their
// goals against zlib, and the mixed battle per unit against the armoured battle of the same size.
// Goals are printed against the figures, never asserted.
#include "bench/savegame/battle_run.h"
#include "bench/savegame/mixed_field.h"

#include <cstdint>
#include <map>

// The armoured battles by their number of vehicles; nothing when none ran.
void printArmourReport(const std::map<int32_t, const BattleFigures*>& battles);
// A mixed battle's figures and what was put on its field before the first tick.
struct MixReportFigures {
    const BattleFigures* figures = nullptr;
    MixedFieldPlacement placed;
};
// The mixed battles by their number of units: the largest per unit against the armoured battle of as
// many vehicles, and per further unit from the smallest to the largest against the armoured battles of
// the same sizes; nothing when no mixed battle ran.
void printMixReport(const std::map<int32_t, MixReportFigures>& mix,
                    const std::map<int32_t, const BattleFigures*>& armour);
