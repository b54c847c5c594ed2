#pragma once
// Recording stand-ins for everything the session drives, so its order and its decisions can be
// checked without the subsystems behind them.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern std::vector<std::string> fakeCalls;
// Results of the fakes by call name: 0 makes a success step fail; missing names succeed (1).
extern std::map<std::string, int> fakeResults;
// Integer settings by their name; missing names give the caller's default.
extern std::map<std::string, int> fakeSettings;
// Tags of the blocks allocated on the tagged heap; an allocation whose tag is here fails.
extern std::vector<std::string> fakeAllocTags;
extern std::vector<std::string> fakeFailingAllocs;

// What the fake savegame reader does after it noted its call (its result is the reader's); none: it
// answers by fakeResults.
extern std::function<bool()> fakeSaveGameRead;
// Texts the fake map load notes as things the start went on without.
extern std::vector<std::string> fakeMapNotes;

// The play mode the session last asked the players to be loaded in.
enum class PlayMode : uint8_t;
extern PlayMode fakePlayMode;

void resetFakeWorld();
// The calls recorded from the first call named `from` on (all calls when it was not made).
std::vector<std::string> callsFrom(const std::string& from);
bool called(const std::string& name);
