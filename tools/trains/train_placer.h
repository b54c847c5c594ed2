#pragma once
// Trains and ships put on the map the way the depot arrival brings them: each wagon created, set up
// from a record at full health and ammunition, crewed with its description's crew soldiers, added to
// its consist and put on the map nose to tail behind the wagon ahead. A test tool for as long as only
// the depot arrival and savegames bring huge units into a battle.
#include <cstdint>
#include <string>
#include <vector>

struct TrainConsist;

// The wagons named, head first, for the owner: the head's centre at map pixel (x, y), the train heading
// in `direction` (TRAIN_TOWARD_*). Null, with nothing left on the map, when a name is no huge unit's
// description or a wagon cannot be made.
TrainConsist* placeTrain(const std::vector<std::string>& names, uint32_t owner, int32_t x, int32_t y,
                         uint32_t direction);
