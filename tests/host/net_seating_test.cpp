// The seating of a network game over DirectPlay on loopback, each machine in a thread of its own: the
// creator takes the map's first entry and each joiner the next; every machine ends with the same ids
// and the creator's start. A creator nobody joins, and a joiner nobody seats, give up at their limit;
// a seat message that is not exactly one seat for an occupied entry is refused.
#include "host/net_seating.h"
#include "platform/dplay/enet_direct_play.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace {

constexpr auto LIMIT = std::chrono::seconds(20);
// For tests that expect the wait to fail: they always sit through the whole limit, so it is short.
// LIMIT is only an upper bound for waits that should succeed.
constexpr auto SHORT_LIMIT = std::chrono::milliseconds(200);

// Occupies just the given entries; the others stay as MplayInfo leaves them. Entry 5 gets the id
// 105, a value the tests can tell from the ids the session hands out.
MplayInfo mapOf(std::initializer_list<int> entries) {
    MplayInfo map;
    for (int entry : entries) {
        map.players[static_cast<size_t>(entry)].id = 100 + static_cast<uint32_t>(entry); // the writer's ids
        map.players[static_cast<size_t>(entry)].name = "player " + std::to_string(entry);
    }
    return map;
}

// Builds the same start at every call, so the creator's thread and expectSameStart each use a copy
// of their own and share nothing.
MenuSav room() {
    MenuSav start;
    start.speed = 7;
    start.options = {8, 10, 2, 300, 60, 500};
    start.seed = 0x5EED0001;
    start.latencyMs = 100;
    start.scrambled = 1;
    return start;
}

// One machine: its DirectPlay object, what seating answered and what it said.
struct Machine {
    // The machine owns this object and gives it back in its destructor, so a Machine must not be
    // copied: both copies would release the same object.
    EnetDirectPlay* play = static_cast<EnetDirectPlay*>(createEnetDirectPlay());
    NetSeats seats;
    std::string error;
    bool seated = false;
    ~Machine() {
        play->Close();
        play->Release();
    }
};

// Runs the creator in a thread; its port becomes known once the session is open.
struct Creator {
    Machine machine;
    // Written by the creator's thread and polled by the test's thread, hence atomic. 0 means that
    // no open session has been seen yet.
    std::atomic<uint16_t> port{0};
    std::thread thread;
    Creator(const MplayInfo& map, std::chrono::milliseconds limit) {
        // The map and the limit are captured by value because the constructor returns while the
        // thread still runs, and the caller's map may be a temporary. The thread also keeps this,
        // so a Creator has to stay where it was built.
        thread = std::thread([this, map, limit] {
            SeatingCall call{.role = NetRole::CREATE,
                             .address = "127.0.0.1:0",
                             .map = map,
                             .room = room(),
                             .limit = limit,
                             .say = [this](const std::string&) {
                                 // The address asks for port 0, which lets the system pick a free
                                 // one, so the real number must be read back from the session.
                                 // Every message from the seating is a chance to do so until a
                                 // port is known.
                                 if (port == 0)
                                     port = machine.play->localPort();
                             }};
            machine.seated = seatNetworkGame(*machine.play, call, machine.seats, machine.error);
        });
    }
    // Polls once a millisecond for at most LIMIT. A result of 0 means the session never opened, so
    // callers check it before they let anyone join.
    uint16_t awaitPort() {
        const auto end = std::chrono::steady_clock::now() + LIMIT;
        while (port == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return port;
    }
    ~Creator() {
        // A failed ASSERT leaves the test early with the thread still running, and destroying a
        // joinable std::thread ends the whole process. Joining here also keeps the machine alive
        // until the seating is done with its DirectPlay object, as members are destroyed after
        // this body.
        if (thread.joinable())
            thread.join();
    }
};

// Blocks until the machine is seated or LIMIT has passed. It reports nothing itself: the caller
// reads seated and error from the machine.
void join(Machine& machine, const MplayInfo& map, uint16_t port) {
    // The joiner's start is whatever it brings: the creator's replaces it.
    SeatingCall call{.role = NetRole::JOIN,
                     .address = "127.0.0.1:" + std::to_string(port),
                     .map = map,
                     .room = MenuSav{},
                     .limit = LIMIT,
                     .say = [](const std::string&) {}};
    machine.seated = seatNetworkGame(*machine.play, call, machine.seats, machine.error);
}

void expectSameStart(const NetSeats& seats) {
    const MenuSav expected = room();
    EXPECT_EQ(seats.room.speed, expected.speed);
    EXPECT_EQ(seats.room.options, expected.options);
    EXPECT_EQ(seats.room.seed, expected.seed);
    EXPECT_EQ(seats.room.latencyMs, expected.latencyMs);
    EXPECT_EQ(seats.room.scrambled, expected.scrambled);
}

TEST(NetSeating, TwoMachinesTakeTheMapsTwoEntriesWithTheSameIdsAndTheCreatorsStart) {
    const MplayInfo map = mapOf({0, 1});
    Creator creator(map, LIMIT);
    const uint16_t port = creator.awaitPort();
    ASSERT_NE(port, 0) << "the creator never opened the session";
    Machine joiner;
    join(joiner, map, port);
    // The creator's results are plain fields written by its thread, so they may be read only after
    // this join.
    creator.thread.join();
    ASSERT_TRUE(creator.machine.seated) << creator.machine.error;
    ASSERT_TRUE(joiner.seated) << joiner.error;
    EXPECT_EQ(creator.machine.seats.localIndex, 0);
    EXPECT_EQ(joiner.seats.localIndex, 1);
    EXPECT_EQ(creator.machine.seats.ids, joiner.seats.ids);
    const auto& ids = joiner.seats.ids;
    EXPECT_NE(ids[0], ids[1]);
    for (uint32_t id : {ids[0], ids[1]}) {
        EXPECT_NE(id, START_PLAYER_NO_ID);
        EXPECT_NE(id, 100u) << "the session's ids replace the writer's";
    }
    // Entries the map leaves empty must carry the marker for no player, not an id left over from
    // somewhere.
    for (size_t i = 2; i < MPLAY_START_PLAYERS; ++i)
        EXPECT_EQ(ids[i], START_PLAYER_NO_ID) << i;
    expectSameStart(creator.machine.seats);
    expectSameStart(joiner.seats);
}

TEST(NetSeating, JoinersTakeTheEntriesAfterTheCreatorsInTheOrderTheyCame) {
    const MplayInfo map = mapOf({2, 5, 9});
    Creator creator(map, LIMIT);
    const uint16_t port = creator.awaitPort();
    ASSERT_NE(port, 0);
    Machine first, second;
    // join blocks until its seating has ended, so the second joiner gets a thread of its own and
    // both can arrive during the same seating.
    std::thread other([&] { join(second, map, port); });
    join(first, map, port);
    other.join();
    creator.thread.join();
    ASSERT_TRUE(creator.machine.seated) << creator.machine.error;
    ASSERT_TRUE(first.seated) << first.error;
    ASSERT_TRUE(second.seated) << second.error;
    EXPECT_EQ(creator.machine.seats.localIndex, 2);
    // The two joiners race, so either may get entry 5. Comparing sets accepts both orders and
    // still fails if both got the same entry, since {5} is not {5, 9}.
    EXPECT_EQ((std::set<int32_t>{first.seats.localIndex, second.seats.localIndex}),
              (std::set<int32_t>{5, 9}));
    EXPECT_EQ(first.seats.ids, creator.machine.seats.ids);
    EXPECT_EQ(second.seats.ids, creator.machine.seats.ids);
    // A set drops duplicates, so a size of 3 proves that the three occupied entries have three
    // different ids.
    std::set<uint32_t> distinct;
    for (int entry : {2, 5, 9})
        distinct.insert(creator.machine.seats.ids[static_cast<size_t>(entry)]);
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_EQ(distinct.count(START_PLAYER_NO_ID), 0u);
}

TEST(NetSeating, ACreatorNobodyJoinsGivesUpAtItsLimit) {
    Creator creator(mapOf({0, 1}), SHORT_LIMIT);
    creator.thread.join();
    EXPECT_FALSE(creator.machine.seated);
    // The map has two entries and the creator fills one itself, so it waits for 1 player and has 0
    // when the limit ends.
    EXPECT_NE(creator.machine.error.find("only 0 of 1 players joined"), std::string::npos)
        << creator.machine.error;
}

TEST(NetSeating, AMapWithoutPlayersOpensNoGame) {
    // A default MplayInfo has no occupied entry. The port stays 0 because it is filled in only
    // from an open session.
    Creator creator(MplayInfo{}, SHORT_LIMIT);
    creator.thread.join();
    EXPECT_FALSE(creator.machine.seated);
    EXPECT_EQ(creator.port, 0) << "no session was opened";
}

TEST(NetSeating, AJoinerWithoutACreatorGivesUpAtItsLimit) {
    // A session of a third machine that never seats anyone: the joiner is admitted but waits in vain.
    Machine host;
    DPSessionDesc desc;
    // The session is opened directly, without seatNetworkGame, so there is a host to connect to
    // but nobody who would send a seat.
    ASSERT_FALSE(dpFailed(host.play->InitializeConnection("127.0.0.1:0")));
    ASSERT_FALSE(dpFailed(host.play->Open(&desc, DPOPEN_CREATE)));
    std::atomic<bool> done{false};
    // The host must be pumped for as long as the joiner tries, as nothing else here drives its
    // connection. The flag has to be set before service.join(), or the loop would never end.
    std::thread service([&] {
        while (!done) {
            host.play->pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Machine joiner;
    SeatingCall call{.role = NetRole::JOIN,
                     .address = "127.0.0.1:" + std::to_string(host.play->localPort()),
                     .map = mapOf({0, 1}),
                     .room = MenuSav{},
                     .limit = SHORT_LIMIT,
                     .say = [](const std::string&) {}};
    joiner.seated = seatNetworkGame(*joiner.play, call, joiner.seats, joiner.error);
    done = true;
    service.join();
    EXPECT_FALSE(joiner.seated);
    EXPECT_NE(joiner.error.find("no seat came"), std::string::npos) << joiner.error;
}

TEST(NetSeating, ASeatMessageReadsBackAsSent) {
    NetSeats seats;
    seats.localIndex = 3;
    // All entries are emptied first so that only 0 and 3 are occupied. Entry 3 needs an id because
    // it is the local one, and a seat for an empty entry is refused.
    seats.ids.fill(START_PLAYER_NO_ID);
    seats.ids[0] = 2;
    seats.ids[3] = 0x00010002;
    seats.room = room();
    const std::vector<uint8_t> bytes = seatMessage(seats);
    ASSERT_EQ(bytes.size(), SEAT_MESSAGE_BYTES);
    NetSeats read;
    ASSERT_TRUE(readSeatMessage(bytes, read));
    EXPECT_EQ(read.localIndex, 3);
    EXPECT_EQ(read.ids, seats.ids);
    expectSameStart(read);
}

TEST(NetSeating, ASeatMessageThatIsNotOneSeatForAnOccupiedEntryIsRefused) {
    NetSeats seats;
    seats.localIndex = 1;
    seats.ids.fill(START_PLAYER_NO_ID);
    seats.ids[0] = 2;
    seats.ids[1] = 0x00010002;
    seats.room = room();
    const std::vector<uint8_t> good = seatMessage(seats);
    // Builds a message from a copy of the valid seats with one field changed. Each such case
    // therefore breaks a single rule, and a refusal can be put down to that rule.
    auto changed = [&](auto change) {
        NetSeats copy = seats;
        change(copy);
        return seatMessage(copy);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> otherTag = good;
    // Flipping every bit of the first byte makes it differ from the right one whatever that is.
    otherTag[0] ^= 0xFF;
    const Case cases[] = {
        {"empty", {}},
        {"one byte short", {good.begin(), good.end() - 1}},
        {"one byte long",
         [&] {
             auto longer = good;
             longer.push_back(0);
             return longer;
         }()},
        {"another tag", otherTag},
        {"entry -1", changed([](NetSeats& s) { s.localIndex = -1; })},
        {"entry 12", changed([](NetSeats& s) { s.localIndex = 12; })},
        {"an empty entry", changed([](NetSeats& s) { s.localIndex = 5; })},
        {"speed 15", changed([](NetSeats& s) { s.room.speed = 15; })},
    };
    for (const Case& c : cases) {
        NetSeats read;
        // 9 is neither the 1 of the valid seat nor an index used in the cases, so finding it again
        // shows that a refused message did not overwrite the caller's index.
        read.localIndex = 9;
        EXPECT_FALSE(readSeatMessage(c.bytes, read)) << c.name;
        EXPECT_EQ(read.localIndex, 9) << c.name;
    }
}

} // namespace
