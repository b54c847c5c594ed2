#pragma once
// The demo's missions as the menu finds them, in mission containers beside the demo folder's own
// exchange files:
//   data/missions/DEMO.ksm        the single mission (the folder's own)
//   maps/DUEL.kmm                 the capture-the-flags game of two players, a gzip map pack
//   data/campaign/001/            campaign set 1: "info.txt", the state of campaign 1 ("001.ksc", the
//                                 demo map), its missions 1 and 2 ("001001.ksc", "001002.ksc", each
//                                 on the whole map) and the easy variant of mission 1
//                                 ("easy/001001.ksc", in which the enemy holds still)
//   data/campaign/000/            campaign set 0, which the nation choice starts: the same containers,
//                                 and an "info.txt" entry per nation (by nation number) whose demo
//                                 player's nation starts campaign 1 at mission 1; the others cannot start
// Every mission carries its briefing (texts, overview picture, two animated parts, speech); mission 1
// of the campaign names mission 2 as its follow-up (on victory, or at its start when asked, so that a
// victory by the chat's end-game code leads on too), mission 2 none (the campaign ends).
// The folders are those of the demo's settings (zqhost.ini) for single missions, map packs and
// campaigns; the missions and the campaign are read through the data search path ("data\").
#include "tools/demo/demo_mission_logic.h"

#include <cstdint>
#include <string>

constexpr const char* DEMO_MISSION_CONTAINER = "data/missions/DEMO.ksm";
constexpr const char* DEMO_MAP_PACK = "maps/DUEL.kmm";
constexpr const char* DEMO_CAMPAIGN_FOLDER = "data/campaign/001";
constexpr const char* DEMO_MISSION_TITLE = "The river crossing";
constexpr const char* DEMO_SECOND_MISSION_TITLE = "Holding the bridge";
constexpr const char* DEMO_NATION_CAMPAIGN_FOLDER = "data/campaign/000";
// The campaign of both sets, and the nations set 0 has an entry for.
constexpr uint32_t DEMO_CAMPAIGN = 1;
constexpr uint32_t DEMO_CAMPAIGN_NATIONS = 5;

// The nation of the demo's player (owner 0 of its player files), whose campaign set 0 entry starts.
uint32_t demoPlayerNation();

// Writes the containers into an already written demo folder (writeDemoFolder); the variants that the
// map pack and the easy mission are made from are written in a scratch folder inside it and removed.
// False, with a reason, when a file cannot be written.
[[nodiscard]] bool writeDemoContainers(const std::string& folder, std::string& error,
                                       DemoFollowUpNamed named = DemoFollowUpNamed::ON_VICTORY);
