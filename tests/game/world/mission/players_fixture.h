#pragma once
// A test game folder for the players table: a few plane and unit descriptions written by the
// description writer, mounted and loaded, and the folder made the working folder so that the players
// files written there by the mission writer are found. The table and the descriptions are freed after
// each test.
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/player_files.h"

#include <memory>
#include <string>
#include <vector>

class Desc;
class UnitDesc;

class PlayersTest : public FileTest {
  protected:
    PlayersTest();
    ~PlayersTest() override;

    std::string gameFolder() const { return root_ + "/game"; }
    // Writes the players files; asserts success.
    void writeSingle(const SinglePlayers& players, ExchangeCut cut = ExchangeCut::whole());
    void writeNetwork(const NetworkPlayers& players, ExchangeCut mplayInfoCut = ExchangeCut::whole(),
                      ExchangeCut misPlayersCut = ExchangeCut::whole());
    // Error box lines of the debug log with the tag, without the tag.
    std::vector<std::string> errors(const std::string& tag) const;

    // The descriptions of the folder, by name.
    const Desc* avia(const char* name) const;
    const UnitDesc* unit(const char* name) const;

  private:
    std::unique_ptr<WorkingFolder> working_;
};

// A record whose plane groups all name the plane "scout" without planes, and whose cargo is empty.
SinglePlayerRecord singlePlayer(const std::string& name, uint8_t side, uint8_t nation = 0);
// A nation block with the entry direction whose plane groups all name "scout" without planes.
NationBlockRecord nationBlock(uint8_t entryDirection);
// A room slot taken by a player.
StartPlayerRecord startPlayer(const std::string& name, uint8_t nation, uint8_t team, uint16_t colour = 0);
// Network players with every nation block valid and every room slot empty.
NetworkPlayers emptyRoom();
// The planes of a group in list order, by state.
std::vector<uint16_t> planeStates(const struct PlayerPlaneGroup& group);
