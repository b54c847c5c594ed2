// The turn clock's start in a network game: the player map from the exchange folder becomes the peers,
// and a map that is missing, short or names no local player fails the start.
#include "engine/bytes/byte_writer.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/session/session.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/quiet_direct_play.h"
#include "tests/support/temp_folder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A transport with nothing to receive that records what is sent.
class RecordingDirectPlay final : public QuietDirectPlay {
  public:
    HRESULT Send(DPID from, DPID to, DWORD, const void*, DWORD) override {
        sends.push_back({from, to});
        return DP_OK;
    }

    struct Sent {
        DPID from;
        DPID to;
    };
    std::vector<Sent> sends;
};

struct Entry {
    int index;
    uint32_t id;
};

// Builds the bytes of a map file: the signed local index, a zero word, then one fixed-size record
// for each of the MPLAY_START_PLAYERS entries. An entry not listed in used gets
// START_PLAYER_NO_ID. If an index is listed twice the last id wins, and one outside the range is
// dropped silently.
std::vector<uint8_t> playerMap(int32_t localIndex, const std::vector<Entry>& used) {
    ByteWriter out;
    out.writeI32(localIndex);
    out.writeU32(0);
    for (int i = 0; i < MPLAY_START_PLAYERS; ++i) {
        uint32_t id = START_PLAYER_NO_ID;
        for (const Entry& entry : used)
            if (entry.index == i)
                id = entry.id;
        // The array is longer than the literal and the language fills the rest with zeros, so the
        // whole name field is written with defined bytes.
        const char name[START_PLAYER_NAME_BYTES] = "player";
        out.writeBytes(name, sizeof name);
        out.writeU32(id);
        out.writeU8(0);
        out.writeU8(0);
        out.writeU16(0);
    }
    return out.take();
}

class NetStartTest : public FileTest {
  protected:
    NetStartTest() {
        makeFolder("XCHNG/TOGAME");
        shared_.dplay = &transport_;
        session.sharedRecord = &shared_;
        session.networkGame = 1;
        session.frameTime = 1000;
    }
    // The clock stops while the session still points at shared_. The pointer is cleared before the
    // members it leads to are destroyed, and the globals don't leak into the next test.
    ~NetStartTest() override {
        Net::stop();
        session.sharedRecord = nullptr;
        session.networkGame = 0;
        Net::localPlayer = 0;
    }
    // The texts of the logged lines that carry the net driver's tag, with the tag and the two
    // characters of ": " cut off.
    std::vector<std::string> errors() const {
        std::vector<std::string> found;
        for (const std::string& line : log_.linesStartingWith(std::string(NET_DRV_TAG) + ": "))
            found.push_back(line.substr(std::strlen(NET_DRV_TAG) + 2));
        return found;
    }

    // The exchange folder is found from the game folder, the working folder of a running game.
    WorkingFolder working_{root_};
    SharedRecord shared_{};
    RecordingDirectPlay transport_;
};

TEST_F(NetStartTest, ThePlayerMapBecomesThePeersInEntryOrder) {
    // Entries 0, 3 and 5 are in use, so they become peers 0, 1 and 2 without gaps: the mask is
    // binary 111, and local entry 3 is peer 1.
    writeFile("XCHNG/TOGAME/mplay_info", playerMap(3, {{0, 0x10002}, {3, 0x20002}, {5, 0x30002}}));
    ASSERT_TRUE(Net::start());
    EXPECT_EQ(Net::localPlayer, 3u);
    EXPECT_EQ(netDrv.peerMask(), 7u);
    EXPECT_EQ(netDrv.ownIndex, 1u);
    EXPECT_EQ(netDrv.peers[2].dpid, 0x30002u);
    const std::vector<int32_t> slots(Net::slotOfPlayer, Net::slotOfPlayer + 7);
    // The two tables are inverses of each other, with -1 where an entry has no peer or a peer no
    // entry.
    EXPECT_EQ(slots, (std::vector<int32_t>{0, -1, -1, 1, -1, 2, -1}));
    const std::vector<int32_t> owners(Net::playerOfSlot, Net::playerOfSlot + 4);
    EXPECT_EQ(owners, (std::vector<int32_t>{0, 3, 5, -1}));
    EXPECT_TRUE(errors().empty());
}

struct BadStart {
    const char* name;
    bool write;
    std::vector<uint8_t> bytes;
    bool transport;
};

TEST_F(NetStartTest, AMissingOrShortMapALocalIndexOutsideTheEntriesOrNoTransportFailTheStart) {
    std::vector<uint8_t> cut = playerMap(0, {{0, 0x10002}});
    // Only the last byte of the final record is missing, so nothing but the length is wrong.
    cut.pop_back();
    const BadStart cases[] = {
        {"missing", false, {}, true},
        {"short", true, cut, true},
        {"index 12", true, playerMap(12, {{0, 0x10002}}), true},
        {"index -1", true, playerMap(-1, {{0, 0x10002}}), true},
        {"local entry empty", true, playerMap(1, {{0, 0x10002}}), true},
        {"no transport", true, playerMap(0, {{0, 0x10002}}), false},
    };
    for (const BadStart& c : cases) {
        log_.clear();
        std::remove(path("XCHNG/TOGAME/mplay_info").c_str());
        if (c.write)
            writeFile("XCHNG/TOGAME/mplay_info", c.bytes);
        shared_.dplay = c.transport ? &transport_ : nullptr;
        EXPECT_FALSE(Net::start()) << c.name;
        EXPECT_EQ(errors().size(), 1u) << c.name;
        Net::stop();
    }
    // The log is cleared at the start of each round, so it holds the last case's line here; the
    // case without a transport must stay last.
    EXPECT_EQ(errors(), (std::vector<std::string>{"no DPlay"}));
}

} // namespace
