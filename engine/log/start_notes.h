#pragma once
// What a start went on without: a file a unit kind's graphics or a map layer came from, shown in an
// error box or written to the debug log while the battle was prepared. The session collects these
// during its start and tells the player in the message log once the battle begins, so a battle with
// missing units or a missing river says why where the player looks.
#include <string>
#include <vector>

constexpr size_t START_NOTES_MAX = 8;       // notes kept; later ones are only counted
constexpr size_t START_NOTE_TEXT_MAX = 200; // characters of one note

namespace StartNotes {
// Starts collecting, with no notes.
void begin();
// Stops collecting and forgets the notes.
void end();
// Keeps a note while collecting: control characters and line ends become blanks, repeats of a kept
// note are dropped; past START_NOTES_MAX notes are only counted. Nothing when not collecting.
void add(const char* text);
// The same for an error box's text: its title, ": " and the message.
void add(const char* title, const char* text);
// The notes kept, in the order they came, and how many more there were.
const std::vector<std::string>& notes();
size_t notesDropped();
} // namespace StartNotes
