/*
 * Builds a small game folder on disk, loads its plane and unit descriptions, and then lets each
 * test write players files into that folder for loadPlayers to read. The constructor works in a
 * fixed order: write the descriptions, mount the folder, load the lists, then make it the working
 * folder. The free functions build records with usable defaults, so a test changes just the fields
 * it cares about. The table, the descriptions and the mount are shared by the whole process, so
 * the destructor has to clear what the constructor and the tests loaded.
 */
#include "tests/game/world/mission/players_fixture.h"

#include "engine/file/file.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"
#include "tools/desc/desc_writer.h"

PlayersTest::PlayersTest() {
    makeFolder("game");
    DescWriter writer(gameFolder());
    EXPECT_TRUE(writer.writeList("avia", {{"spyplane", "scout"}, {"bomber", "bomber"}}));
    EXPECT_TRUE(writer.writeDesc("avia", "scout", {"turnspeed 6"}));
    EXPECT_TRUE(writer.writeDesc("avia", "bomber", {"turnspeed 4"}));
    EXPECT_TRUE(writer.writeList("units", {{"guner", "rifleman"}, {"tank", "panzer"}}));
    EXPECT_TRUE(writer.writeDesc("units", "rifleman", {}));
    EXPECT_TRUE(writer.writeDesc("units", "panzer", {}));
    mountDirectory((gameFolder() + "/").c_str(), "");
    EXPECT_TRUE(aviaKind().loadList());
    EXPECT_TRUE(unitsKind().loadList());
    working_ = std::make_unique<WorkingFolder>(gameFolder());
    // Cleared last, so that errors() reports what the test caused and not messages from this
    // setup.
    log_.clear();
}

PlayersTest::~PlayersTest() {
    // The working folder is given up first, while the test folder owned by the base class still
    // exists. The players are then freed ahead of the descriptions their planes and cargoes were
    // looked up in.
    working_.reset();
    freePlayers();
    unitsKind().freeAll();
    aviaKind().freeAll();
}

void PlayersTest::writeSingle(const SinglePlayers& players, ExchangeCut cut) {
    std::string error;
    // A failed assertion ends this helper but not the test that called it, which goes on to its
    // next line.
    ASSERT_TRUE(writeSinglePlayers(gameFolder(), players, cut, error)) << error;
}

void PlayersTest::writeNetwork(const NetworkPlayers& players, ExchangeCut mplayInfoCut,
                               ExchangeCut misPlayersCut) {
    std::string error;
    ASSERT_TRUE(writeNetworkPlayers(gameFolder(), players, mplayInfoCut, misPlayersCut, error)) << error;
}

std::vector<std::string> PlayersTest::errors(const std::string& tag) const {
    std::vector<std::string> found;
    for (const std::string& line : log_.linesStartingWith(tag + ": "))
        found.push_back(line.substr(tag.size() + 2));
    return found;
}

const Desc* PlayersTest::avia(const char* name) const {
    Desc* found = nullptr;
    // An unknown name fails the test through the expectation, but the function still returns.
    EXPECT_TRUE(aviaKind().find(name, &found, DescNone::REFUSED)) << name;
    return found;
}

const UnitDesc* PlayersTest::unit(const char* name) const {
    Desc* found = nullptr;
    EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED)) << name;
    // The cast relies on the units kind holding UnitDesc objects.
    return static_cast<const UnitDesc*>(found);
}

namespace {
// A template, because single player records and nation blocks are separate types that both have
// planeGroups.
template <class Record> void fillWithScouts(Record& record) {
    for (PlaneGroupRecord& group : record.planeGroups)
        group.type = "scout";
}
} // namespace

SinglePlayerRecord singlePlayer(const std::string& name, uint8_t side, uint8_t nation) {
    SinglePlayerRecord record;
    record.name = name;
    record.side = side;
    record.nation = nation;
    fillWithScouts(record);
    return record;
}

NationBlockRecord nationBlock(uint8_t entryDirection) {
    NationBlockRecord block;
    block.entryDirection = entryDirection;
    fillWithScouts(block);
    return block;
}

StartPlayerRecord startPlayer(const std::string& name, uint8_t nation, uint8_t team, uint16_t colour) {
    constexpr uint32_t TAKEN_SLOT_ID = 0x100; // any id but the empty slot's
    // The values are matched to the members by position, so their order must follow the
    // declaration of the record: name, id, nation, team, colour.
    return {name, TAKEN_SLOT_ID, nation, team, colour};
}

NetworkPlayers emptyRoom() {
    NetworkPlayers room;
    // Only the nation blocks need filling in, since the room slots are already empty by default.
    for (NationBlockRecord& block : room.nations)
        block = nationBlock(0);
    return room;
}

std::vector<uint16_t> planeStates(const PlayerPlaneGroup& group) {
    std::vector<uint16_t> states;
    // Follows the list from the head, so the newest plane comes first and an empty group gives an
    // empty vector.
    for (const PlayerPlane* plane = group.planes; plane != nullptr; plane = plane->next)
        states.push_back(plane->state);
    return states;
}
