#pragma once
// What the unit kinds keep in a savegame beside the units' own records: the train consists.
class SaveIn;
class SaveOut;

// The train consists in list order: u32 count, then per consist its key (list position + 1), the keys
// of its depot arrival and of its head and tail wagons, and five value words (direction, stop point,
// speed, top speed, acceleration). Loading makes them anew in the saved order and keeps the keys; the
// relocation maps them. False when a write failed or the load is refused.
[[nodiscard]] bool saveTrainConsists(SaveOut& out);
[[nodiscard]] bool loadTrainConsists(SaveIn& in);
[[nodiscard]] bool relocateTrainConsists();
