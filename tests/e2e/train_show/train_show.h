#pragma once
// Where the end-to-end program's hook puts its train and its gunboat on the demo map (map pixels), and
// whose they are: the train the local player's, on the railway's row heading east with its engine at
// the head; the gunboat the local player's too (an enemy's would hide in the fog), on the river stretch
// west of the bridge.
#include "tools/demo/demo_folder.h"

#include <cstdint>

constexpr uint32_t TRAIN_SHOW_TRAIN_OWNER = 0;
constexpr uint32_t TRAIN_SHOW_SHIP_OWNER = 0;
constexpr int32_t TRAIN_SHOW_CELL = 32;
// The engine's centre: far enough east of the line's first cell for the two wagons behind it.
constexpr int32_t TRAIN_SHOW_TRAIN_HEAD_X =
    (DEMO_RAILWAY_FIRST_X + 14) * TRAIN_SHOW_CELL + TRAIN_SHOW_CELL / 2;
constexpr int32_t TRAIN_SHOW_TRAIN_Y = DEMO_RAILWAY_ROW * TRAIN_SHOW_CELL + TRAIN_SHOW_CELL / 2;
constexpr int32_t TRAIN_SHOW_SHIP_X = 20 * TRAIN_SHOW_CELL;
constexpr int32_t TRAIN_SHOW_SHIP_Y = DEMO_SHIP_CHANNEL_Y;
