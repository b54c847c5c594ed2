/*
 * Runs whole multiplayer sessions between EnetDirectPlay machines over loopback, in one process
 * and one thread. create() opens a session on a free port and join() connects further machines to
 * it, so create() has to come first. Nothing moves by itself: traffic advances only while machines
 * are pumped or asked to Receive, so the tests act and then call settle(), which drains each queue
 * into that machine's inbox until a condition holds. Checks then read the inboxes, with system
 * messages told apart from user messages by their sender. A further fixture damages plain sends
 * from a seed, and the last test speaks the wire records through raw ENet.
 */
#include "platform/dplay/enet_direct_play.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Loopback traffic arrives at once; this bounds the polling rounds a step may take so that a broken
// exchange fails the test instead of hanging it.
constexpr int ROUND_LIMIT = 200000;

// One message as Receive() delivered it. System messages have DPID_SYSMSG as sender and carry
// their type in the first 32-bit word.
struct Received {
    DPID from = 0;
    DPID to = 0;
    std::vector<uint8_t> bytes;
};

// The sender is checked as well as the type, since a user message may begin with the same number.
// reader.ok() rules out messages too short to hold a type.
bool isSystem(const Received& message, DWORD type) {
    ByteReader reader(message.bytes.data(), message.bytes.size());
    return message.from == DPID_SYSMSG && reader.readU32() == type && reader.ok();
}

// Expects the layout type, player type, player id, each 32 bits. Call it only on messages that
// passed isSystem() for a player being created or destroyed.
DPID systemPlayer(const Received& message) {
    ByteReader reader(message.bytes.data(), message.bytes.size());
    reader.readU32();
    EXPECT_EQ(reader.readU32(), DPPLAYERTYPE_PLAYER);
    return reader.readU32();
}

// Repeatable test bytes: the same size and salt give the same content, and another salt gives
// other content, so a mixed-up message is noticed. The byte is taken from bits 16 to 23 because
// the lowest bits of such a generator repeat after a short period.
std::vector<uint8_t> pattern(size_t size, uint32_t salt) {
    std::vector<uint8_t> bytes(size);
    uint32_t value = salt * 2654435761u + 1;
    for (uint8_t& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(value >> 16);
    }
    return bytes;
}

// One creator and any number of joined machines on loopback, all in this process; every machine
// keeps what it received in arrival order.
class DirectPlaySession : public ::testing::Test {
  protected:
    void TearDown() override {
        for (EnetDirectPlay* machine : machines_) {
            machine->Close();
            // Zero means that the fixture held the last reference, so nothing kept the machine
            // alive behind its back.
            EXPECT_EQ(machine->Release(), 0u);
        }
    }

    EnetDirectPlay* create(DWORD maxPlayers = 0) {
        auto* machine = static_cast<EnetDirectPlay*>(createEnetDirectPlay());
        machines_.push_back(machine);
        // machines_ and inboxes_ grow together: the inbox of a machine is found by the machine's
        // index.
        inboxes_.emplace_back();
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The real
        // number is known only once the session is open and is kept in port_ for join().
        EXPECT_EQ(machine->InitializeConnection("127.0.0.1:0"), DP_OK);
        DPSessionDesc desc;
        desc.flags = DPSESSION_KEEPALIVE;
        desc.maxPlayers = maxPlayers;
        std::snprintf(desc.name, sizeof desc.name, "%s", "loopback room");
        desc.user[0] = 0x11223344;
        desc.user[3] = 0xA5A5A5A5;
        EXPECT_EQ(machine->Open(&desc, DPOPEN_CREATE), DP_OK);
        port_ = machine->localPort();
        EXPECT_NE(port_, 0);
        return machine;
    }

    EnetDirectPlay* join() {
        auto* machine = static_cast<EnetDirectPlay*>(createEnetDirectPlay());
        machines_.push_back(machine);
        inboxes_.emplace_back();
        const std::string address = "127.0.0.1:" + std::to_string(port_);
        EXPECT_EQ(machine->InitializeConnection(address.c_str()), DP_OK);
        HRESULT result = DPERR_CONNECTING;
        // Open() answers DPERR_CONNECTING until the handshake is done, so it is asked again. The
        // creator has to be pumped between the tries, as it answers from this same thread.
        for (int round = 0; round < ROUND_LIMIT && result == DPERR_CONNECTING; ++round) {
            pumpAll();
            result = machine->Open(nullptr, DPOPEN_JOIN);
        }
        EXPECT_EQ(result, DP_OK);
        return machine;
    }

    void pumpAll() {
        for (EnetDirectPlay* machine : machines_) {
            machine->pump();
        }
    }

    // A machine that is not in the list yields machines_.size(), which is no valid inbox index, so
    // pass only machines from create() or join().
    size_t indexOf(EnetDirectPlay* machine) const {
        return static_cast<size_t>(std::find(machines_.begin(), machines_.end(), machine) -
                                   machines_.begin());
    }

    // Drains every machine's queue the way the game's driver does: grow the buffer to the size the
    // too-small answer reports and ask again.
    void drainAll() {
        for (size_t i = 0; i < machines_.size(); ++i) {
            for (;;) {
                DPID from = 0, to = 0;
                // size goes in as the buffer's capacity and comes out as the length of the
                // message, or as the length needed.
                DWORD size = static_cast<DWORD>(buffer_.size());
                HRESULT result = machines_[i]->Receive(&from, &to, DPRECEIVE_ALL, buffer_.data(), &size);
                if (result == DPERR_BUFFERTOOSMALL) {
                    // Without real growth the loop would repeat the same request for ever.
                    ASSERT_GT(size, buffer_.size());
                    buffer_.resize(size);
                    continue;
                }
                if (result != DP_OK) {
                    ASSERT_EQ(result, DPERR_NOMESSAGES);
                    break;
                }
                // Copies only the first size bytes; the rest of the shared buffer may hold parts
                // of an earlier, longer message.
                inboxes_[i].push_back(Received{from, to, {buffer_.begin(), buffer_.begin() + size}});
            }
        }
    }

    // Polls until the condition holds (or the round limit fails the test).
    void settle(const std::function<bool()>& done) {
        // No pump() is needed here, because Receive() moves a machine's network along too. The
        // condition is tested after a drain, so what has already arrived counts. On failure only
        // settle() returns, and the test continues with its own checks.
        for (int round = 0; round < ROUND_LIMIT; ++round) {
            drainAll();
            if (done()) {
                return;
            }
        }
        FAIL() << "the session did not settle";
    }

    // The reference is good until the next create() or join(), which may move the inboxes.
    std::vector<Received>& inbox(EnetDirectPlay* machine) { return inboxes_[indexOf(machine)]; }

    // Returns copies, so a result stays valid when the inbox is drained further or cleared.
    std::vector<Received> userMessages(EnetDirectPlay* machine) {
        std::vector<Received> result;
        for (const Received& message : inbox(machine)) {
            if (message.from != DPID_SYSMSG) {
                result.push_back(message);
            }
        }
        return result;
    }

    // Keeps the order of arrival and any repeats, which some tests compare.
    std::vector<DPID> systemPlayers(EnetDirectPlay* machine, DWORD type) {
        std::vector<DPID> ids;
        for (const Received& message : inbox(machine)) {
            if (isSystem(message, type)) {
                ids.push_back(systemPlayer(message));
            }
        }
        return ids;
    }

    DPID player(EnetDirectPlay* machine, const char* name, DWORD flags = 0) {
        DPID id = DPID_UNKNOWN;
        EXPECT_EQ(machine->CreatePlayer(&id, name, flags), DP_OK);
        return id;
    }

    // Waits until every machine sees the expected number of players.
    void settlePlayers(DWORD count) {
        settle([&] {
            // Asks each machine for its own view, not just the creator, so that no later step runs
            // before the news has reached all of them. A machine that has closed can no longer
            // satisfy this.
            for (EnetDirectPlay* machine : machines_) {
                DPSessionDesc desc;
                if (machine->GetSessionDesc(&desc) != DP_OK || desc.currentPlayers != count) {
                    return false;
                }
            }
            return true;
        });
    }

    std::vector<EnetDirectPlay*> machines_;
    std::vector<std::vector<Received>> inboxes_;
    // Starts small on purpose, so that longer messages take the path through the too-small answer.
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(16);
    uint16_t port_ = 0;
};

TEST_F(DirectPlaySession, JoinedMachinesGetUniqueIdsAndHearOfEveryOtherPlayer) {
    EnetDirectPlay* creator = create();
    const DPID server = player(creator, "ServerPlayer", DPPLAYER_SERVERPLAYER);
    EXPECT_EQ(server, DPID_SERVERPLAYER);
    const DPID hostPlayer = player(creator, "host");
    // All three join before a client creates a player. The elements of a braced list are evaluated
    // from left to right, so the clients get indexes 1, 2 and 3.
    std::vector<EnetDirectPlay*> clients = {join(), join(), join()};
    std::vector<DPID> ids = {server, hostPlayer};
    // The ids each machine created, by machine index; the creator is index 0.
    std::vector<std::vector<DPID>> own(machines_.size());
    own[0] = ids;
    for (EnetDirectPlay* client : clients) {
        for (int i = 0; i < 2; ++i) {
            const DPID id = player(client, ("p" + std::to_string(i)).c_str());
            ids.push_back(id);
            own[indexOf(client)].push_back(id);
        }
    }
    // Eight players: two on the creator and two on each of the three clients.
    settlePlayers(static_cast<DWORD>(ids.size()));

    const std::set<DPID> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_EQ(distinct.count(DPID_SYSMSG), 0u);
    EXPECT_EQ(distinct.count(DPID_UNKNOWN), 0u);
    // A session has room for one server player only, even when the same machine asks again.
    EXPECT_EQ(creator->CreatePlayer(&ids[0], "second server", DPPLAYER_SERVERPLAYER), DPERR_CANTCREATEPLAYER);

    // Each machine hears of the players created after it joined, except its own.
    for (size_t m = 1; m < machines_.size(); ++m) {
        // The four ids of the other two clients. The creator's two players are not among them:
        // they existed before the joins, and a newcomer gets no creation message for them.
        std::set<DPID> expected;
        for (size_t other = m + 1; other < machines_.size(); ++other) {
            expected.insert(own[other].begin(), own[other].end());
        }
        for (size_t earlier = 1; earlier < m; ++earlier) {
            expected.insert(own[earlier].begin(), own[earlier].end());
        }
        const auto heard = systemPlayers(machines_[m], DPSYS_CREATEPLAYERORGROUP);
        EXPECT_EQ(std::set<DPID>(heard.begin(), heard.end()), expected) << "machine " << m;
        // A set hides repeats, so the plain count is compared as well to catch a player announced
        // twice.
        EXPECT_EQ(heard.size(), expected.size());
    }
    const auto heardByCreator = systemPlayers(creator, DPSYS_CREATEPLAYERORGROUP);
    // The first two ids are the creator's own players, of which it gets no message.
    EXPECT_EQ(std::set<DPID>(heardByCreator.begin(), heardByCreator.end()),
              std::set<DPID>(ids.begin() + 2, ids.end()));

    // A joined machine gets the creator's description.
    DPSessionDesc desc;
    ASSERT_EQ(clients[1]->GetSessionDesc(&desc), DP_OK);
    EXPECT_STREQ(desc.name, "loopback room");
    EXPECT_EQ(desc.flags, DPSESSION_KEEPALIVE);
    EXPECT_EQ(desc.user[0], 0x11223344u);
    EXPECT_EQ(desc.user[3], 0xA5A5A5A5u);
}

TEST_F(DirectPlaySession, MessagesTravelEveryWayWithSenderAndAddressee) {
    EnetDirectPlay* creator = create();
    const DPID server = player(creator, "ServerPlayer", DPPLAYER_SERVERPLAYER);
    EnetDirectPlay* a = join();
    EnetDirectPlay* b = join();
    const DPID pa = player(a, "a");
    const DPID pb = player(b, "b");
    const DPID pc = player(creator, "host");
    settlePlayers(4);

    struct Route {
        EnetDirectPlay* sender;
        DPID from;
        EnetDirectPlay* receiver;
        DPID to;
    };
    // Covers client to creator, creator to client, client to client both ways, two players on one
    // machine, and a player writing to itself.
    const Route routes[] = {
        {a, pa, creator, server}, {creator, server, a, pa},       {a, pa, b, pb},
        {b, pb, a, pa},           {creator, pc, creator, server}, {a, pa, a, pa},
    };
    uint32_t salt = 0;
    for (DWORD flags : {DWORD{0}, DPSEND_GUARANTEED}) {
        for (const Route& route : routes) {
            // Lengths run from 100 to 111 and each message has its own salt, so one cannot be
            // taken for another.
            const auto bytes = pattern(100 + salt, salt);
            ++salt;
            const size_t before = userMessages(route.receiver).size();
            ASSERT_EQ(route.sender->Send(route.from, route.to, flags, bytes.data(),
                                         static_cast<DWORD>(bytes.size())),
                      DP_OK);
            // Waits for each message before the next is sent, so back() is surely the one just
            // sent, also for plain sends.
            settle([&] { return userMessages(route.receiver).size() > before; });
            const Received got = userMessages(route.receiver).back();
            EXPECT_EQ(got.from, route.from);
            EXPECT_EQ(got.to, route.to);
            EXPECT_EQ(got.bytes, bytes);
        }
    }
    // Nothing went astray: every receiver holds exactly the messages routed to it.
    for (EnetDirectPlay* machine : machines_) {
        size_t expected = 0;
        for (const Route& route : routes) {
            // Each route was used twice, once plain and once guaranteed. That makes 4 messages for
            // the creator, 6 for a and 2 for b, 12 in all.
            expected += route.receiver == machine ? 2 : 0;
        }
        EXPECT_EQ(userMessages(machine).size(), expected);
    }
}

TEST_F(DirectPlaySession, MessagesOf64KilobytesAndMoreArriveWhole) {
    EnetDirectPlay* creator = create();
    const DPID pc = player(creator, "host");
    EnetDirectPlay* a = join();
    EnetDirectPlay* b = join();
    const DPID pa = player(a, "a");
    const DPID pb = player(b, "b");
    settlePlayers(3);
    // 65535 is the largest length that fits in 16 bits. The sizes are the first one beyond it, one
    // more, and one far above.
    const size_t sizes[] = {65536, 65537, 300000};
    uint32_t salt = 1;
    for (DWORD flags : {DWORD{0}, DPSEND_GUARANTEED}) {
        for (size_t size : sizes) {
            const auto toClient = pattern(size, salt++);
            const auto throughHub = pattern(size, salt++);
            ASSERT_EQ(creator->Send(pc, pa, flags, toClient.data(), static_cast<DWORD>(size)), DP_OK);
            ASSERT_EQ(b->Send(pb, pa, flags, throughHub.data(), static_cast<DWORD>(size)), DP_OK);
            // Clears what earlier rounds left. The two new messages are not lost, because inboxes
            // are filled only by drainAll(), which has not run since the sends.
            inbox(a).clear();
            settle([&] { return userMessages(a).size() == 2; });
            auto got = userMessages(a);
            // The two senders' messages may arrive in either order. Sorting by sender makes it
            // fixed, with the creator's id the lower one.
            std::sort(got.begin(), got.end(),
                      [](const Received& x, const Received& y) { return x.from < y.from; });
            EXPECT_EQ(got[0].from, pc);
            EXPECT_EQ(got[0].bytes, toClient);
            EXPECT_EQ(got[1].from, pb);
            EXPECT_EQ(got[1].bytes, throughHub);
        }
    }
}

TEST_F(DirectPlaySession, ReceiveAnswersTooSmallWithTheSizeAndKeepsTheMessage) {
    EnetDirectPlay* creator = create();
    const DPID pc = player(creator, "host");
    EnetDirectPlay* a = join();
    const DPID pa = player(a, "a");
    settlePlayers(2);
    inbox(a).clear();
    const auto bytes = pattern(5000, 9);
    ASSERT_EQ(creator->Send(pc, pa, 0, bytes.data(), 5000), DP_OK);

    DWORD size = 0;
    DPID from = 0, to = 0;
    HRESULT result = DPERR_NOMESSAGES;
    for (int round = 0; round < ROUND_LIMIT && result == DPERR_NOMESSAGES; ++round) {
        creator->pump();
        // Receive() advances a, while the creator has to be pumped by hand. With no buffer and
        // size 0, the first answer other than DPERR_NOMESSAGES should be the too-small one.
        result = a->Receive(&from, &to, DPRECEIVE_ALL, nullptr, &size);
    }
    ASSERT_EQ(result, DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, 5000u);

    // One byte short of the message, and filled with a marker to show that a refused call writes
    // no partial data.
    std::vector<uint8_t> buffer(4999, 0xEE);
    size = 4999;
    EXPECT_EQ(a->Receive(&from, &to, DPRECEIVE_ALL, buffer.data(), &size), DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(4999, 0xEE)); // nothing written

    buffer.assign(6000, 0);
    size = 6000;
    // Peeking delivers the message but leaves it queued. The next call gets it again and removes
    // it, and the last one finds the queue empty.
    ASSERT_EQ(a->Receive(&from, &to, DPRECEIVE_ALL | DPRECEIVE_PEEK, buffer.data(), &size), DP_OK);
    EXPECT_EQ(size, 5000u);
    // Set anew before each call, because the call before replaced the capacity with the length
    // 5000.
    size = 6000;
    ASSERT_EQ(a->Receive(&from, &to, DPRECEIVE_ALL, buffer.data(), &size), DP_OK);
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(from, pc);
    EXPECT_EQ(to, pa);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), buffer.begin()));
    size = 6000;
    EXPECT_EQ(a->Receive(&from, &to, DPRECEIVE_ALL, buffer.data(), &size), DPERR_NOMESSAGES);
}

TEST_F(DirectPlaySession, BroadcastReachesEveryOtherPlayerOnce) {
    EnetDirectPlay* creator = create();
    const DPID server = player(creator, "ServerPlayer", DPPLAYER_SERVERPLAYER);
    EnetDirectPlay* a = join();
    EnetDirectPlay* b = join();
    const DPID pa1 = player(a, "a1");
    const DPID pa2 = player(a, "a2");
    const DPID pb = player(b, "b");
    settlePlayers(4);
    for (EnetDirectPlay* machine : machines_) {
        inbox(machine).clear();
    }
    const auto bytes = pattern(64, 3);
    ASSERT_EQ(a->Send(pa1, DPID_ALLPLAYERS, DPSEND_GUARANTEED, bytes.data(), 64), DP_OK);
    // Of the four players only the sender pa1 gets nothing. The other three each get one message,
    // even pa2 on the sender's own machine.
    settle([&] {
        return userMessages(creator).size() == 1 && userMessages(a).size() == 1 &&
               userMessages(b).size() == 1;
    });
    // The addressee is the receiving player's own id, not DPID_ALLPLAYERS.
    EXPECT_EQ(userMessages(creator)[0].to, server);
    EXPECT_EQ(userMessages(a)[0].to, pa2);
    EXPECT_EQ(userMessages(b)[0].to, pb);
    for (EnetDirectPlay* machine : machines_) {
        EXPECT_EQ(userMessages(machine)[0].from, pa1);
        EXPECT_EQ(userMessages(machine)[0].bytes, bytes);
    }
}

TEST_F(DirectPlaySession, RefusedSendsAndDestroysNameTheBadPlayer) {
    EnetDirectPlay* creator = create(3);
    const DPID server = player(creator, "ServerPlayer", DPPLAYER_SERVERPLAYER);
    EnetDirectPlay* a = join();
    const DPID pa = player(a, "a");
    settlePlayers(2);
    const uint8_t byte = 7;
    struct Case {
        const char* name;
        EnetDirectPlay* sender;
        DPID from;
        DPID to;
    };
    // The first row names an existing player, but one that belongs to the creator: a machine may
    // speak only for its own players.
    const Case cases[] = {
        {"sender of another machine", a, server, pa},
        {"unknown addressee", a, pa, 0x7777},
        {"sender unknown", creator, 0x12345678, server},
        {"sender is the system", creator, DPID_SYSMSG, pa},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sender->Send(c.from, c.to, 0, &byte, 1), DPERR_INVALIDPLAYER) << c.name;
    }
    // Both players are valid here, so the error is about the missing data for a length of 1.
    EXPECT_EQ(a->Send(pa, server, 0, nullptr, 1), DPERR_INVALIDPARAMS);
    // A machine may not destroy a player that another machine owns.
    EXPECT_EQ(a->DestroyPlayer(server), DPERR_INVALIDPLAYER);
    // The session holds three players at most.
    player(creator, "host");
    // Server, a and host fill the limit of three. Waiting here makes sure that a knows of the
    // third player before it asks for a fourth.
    settlePlayers(3);
    DPID extra = 0;
    EXPECT_EQ(a->CreatePlayer(&extra, "fourth", 0), DPERR_CANTCREATEPLAYER);
}

TEST_F(DirectPlaySession, PlayersThatLeaveAreReportedAndCannotBeAddressed) {
    EnetDirectPlay* creator = create();
    const DPID server = player(creator, "ServerPlayer", DPPLAYER_SERVERPLAYER);
    EnetDirectPlay* a = join();
    EnetDirectPlay* b = join();
    const DPID pa1 = player(a, "a1");
    const DPID pa2 = player(a, "a2");
    const DPID pb = player(b, "b");
    settlePlayers(4);

    // One player destroyed on purpose.
    ASSERT_EQ(a->DestroyPlayer(pa2), DP_OK);
    settlePlayers(3);
    EXPECT_EQ(systemPlayers(creator, DPSYS_DESTROYPLAYERORGROUP), std::vector<DPID>{pa2});
    EXPECT_EQ(systemPlayers(b, DPSYS_DESTROYPLAYERORGROUP), std::vector<DPID>{pa2});
    // The machine that destroyed the player already knows and gets no message about it.
    EXPECT_TRUE(systemPlayers(a, DPSYS_DESTROYPLAYERORGROUP).empty());

    // A machine that leaves takes its players with it.
    ASSERT_EQ(a->Close(), DP_OK);
    // settlePlayers() would not do, since it also asks a, whose session is closed. Only the two
    // remaining machines are asked, and b plus the server player are left.
    settle([&] {
        DPSessionDesc desc;
        return creator->GetSessionDesc(&desc) == DP_OK && desc.currentPlayers == 2 &&
               b->GetSessionDesc(&desc) == DP_OK && desc.currentPlayers == 2;
    });
    // The lists are in order of arrival: pa2 was destroyed on purpose, pa1 went with its machine.
    EXPECT_EQ(systemPlayers(creator, DPSYS_DESTROYPLAYERORGROUP), (std::vector<DPID>{pa2, pa1}));
    EXPECT_EQ(systemPlayers(b, DPSYS_DESTROYPLAYERORGROUP), (std::vector<DPID>{pa2, pa1}));
    const uint8_t byte = 1;
    EXPECT_EQ(b->Send(pb, pa1, 0, &byte, 1), DPERR_INVALIDPLAYER);
    EXPECT_EQ(creator->Send(server, pa1, DPSEND_GUARANTEED, &byte, 1), DPERR_INVALIDPLAYER);
    // The departure must not disturb traffic between those who stayed.
    EXPECT_EQ(b->Send(pb, server, 0, &byte, 1), DP_OK);
}

TEST_F(DirectPlaySession, CreatorLeavingLosesTheSessionForTheOthers) {
    EnetDirectPlay* creator = create();
    const DPID server = player(creator, "ServerPlayer", DPPLAYER_SERVERPLAYER);
    EnetDirectPlay* a = join();
    EnetDirectPlay* b = join();
    const DPID pa = player(a, "a");
    player(b, "b");
    settlePlayers(3);
    ASSERT_EQ(creator->Close(), DP_OK);
    // The others learn of the loss only through the network, so both system messages are awaited
    // before the error codes are checked.
    settle([&] {
        const auto lost = [&](EnetDirectPlay* machine) {
            return std::any_of(inbox(machine).begin(), inbox(machine).end(),
                               [](const Received& m) { return isSystem(m, DPSYS_SESSIONLOST); });
        };
        return lost(a) && lost(b);
    });
    const uint8_t byte = 1;
    EXPECT_EQ(a->Send(pa, server, 0, &byte, 1), DPERR_SESSIONLOST);
    DPID id = 0;
    EXPECT_EQ(a->CreatePlayer(&id, "late", 0), DPERR_SESSIONLOST);
}

// The damage hook on one machine's plain sends: what arrives, in which order, follows from its seed.
class DirectPlayFaults : public DirectPlaySession {
  protected:
    struct Run {
        std::vector<uint32_t> arrived; // message numbers in arrival order
        DPlayFaultStats stats;
    };

    // Plays one complete session and takes it down again, so a test can call it several times.
    // Player a sends 300 numbered messages, even numbers to b and odd ones to the creator. Every
    // fourth, beginning with 3, is guaranteed; these are all odd and so go to the creator.
    Run run(const DPlayFaults& faults) {
        EnetDirectPlay* creator = create();
        const DPID pc = player(creator, "host");
        EnetDirectPlay* a = join();
        EnetDirectPlay* b = join();
        const DPID pa = player(a, "a");
        const DPID pb = player(b, "b");
        settlePlayers(3);
        // Switched on only after the session has settled, so that joining and player creation are
        // not touched.
        a->setFaults(faults);
        constexpr uint32_t COUNT = 300;
        for (uint32_t i = 0; i < COUNT; ++i) {
            ByteWriter message;
            message.writeU32(i);
            // Every fourth message goes guaranteed and must come through untouched and in order.
            const DWORD flags = i % 4 == 3 ? DPSEND_GUARANTEED : 0;
            EXPECT_EQ(a->Send(pa, i % 2 == 0 ? pb : pc, flags, message.bytes().data(), 4), DP_OK);
        }
        Run result;
        result.stats = a->faultStats();
        // Only plain sends pass through the damage hook: 300 less 75 guaranteed ones makes 225.
        EXPECT_EQ(result.stats.sent, COUNT - COUNT / 4);
        // A lost message is missing and a duplicated one comes twice; reordering does not change
        // the number. The figures are final once the sends are done, so the total can be known
        // before anything is received.
        const size_t expected = COUNT - result.stats.lost + result.stats.duplicated;
        settle([&] { return userMessages(b).size() + userMessages(creator).size() == expected; });
        // The order of receivers is fixed: all of b's messages first, then the creator's. How the
        // two streams interleave in time depends on the network and would make runs differ.
        for (EnetDirectPlay* receiver : {b, creator}) {
            uint32_t lastGuaranteed = 0;
            for (const Received& message : userMessages(receiver)) {
                ByteReader reader(message.bytes.data(), message.bytes.size());
                const uint32_t number = reader.readU32();
                result.arrived.push_back(number);
                if (number % 4 == 3) {
                    EXPECT_GE(number, lastGuaranteed);
                    lastGuaranteed = number;
                }
            }
        }
        for (EnetDirectPlay* machine : machines_) {
            machine->Close();
            EXPECT_EQ(machine->Release(), 0u);
        }
        // Leaves TearDown nothing to release twice, and lets the next run begin again at index 0.
        machines_.clear();
        inboxes_.clear();
        return result;
    }
};

TEST_F(DirectPlayFaults, TheSameSeedDamagesTheSameMessages) {
    const DPlayFaults faults{
        .seed = 1234, .losePerMille = 150, .duplicatePerMille = 100, .reorderPerMille = 100};
    const Run first = run(faults);
    // The comparisons below would prove nothing if this seed caused no damage.
    EXPECT_GT(first.stats.lost, 0u);
    EXPECT_GT(first.stats.duplicated, 0u);
    EXPECT_GT(first.stats.reordered, 0u);
    const Run second = run(faults);
    EXPECT_EQ(first.arrived, second.arrived);
    EXPECT_EQ(first.stats.lost, second.stats.lost);
    EXPECT_EQ(first.stats.duplicated, second.stats.duplicated);
    EXPECT_EQ(first.stats.reordered, second.stats.reordered);

    DPlayFaults other = faults;
    other.seed = 4321;
    EXPECT_NE(run(other).arrived, first.arrived);

    // Some message overtook an earlier one from the same sender to the same addressee.
    bool overtaken = false;
    for (size_t i = 1; i < first.arrived.size(); ++i) {
        const uint32_t earlier = first.arrived[i - 1];
        const uint32_t later = first.arrived[i];
        // Equal parity means the same addressee, so the step from b's even numbers to the
        // creator's odd ones is not taken for an overtaking. A repeated number does not count
        // either, since later must be smaller.
        overtaken = overtaken || (later < earlier && later % 2 == earlier % 2);
    }
    EXPECT_TRUE(overtaken);
}

TEST_F(DirectPlayFaults, WithoutDamageEveryMessageArrivesOnceInOrder) {
    const Run clean = run(DPlayFaults{.seed = 9});
    EXPECT_EQ(clean.stats.lost + clean.stats.duplicated + clean.stats.reordered, 0u);
    std::vector<uint32_t> expected;
    // Even numbers first, then odd ones, because run() lists b's messages before the creator's.
    for (uint32_t i = 0; i < 300; i += 2) {
        expected.push_back(i);
    }
    for (uint32_t i = 1; i < 300; i += 2) {
        expected.push_back(i);
    }
    EXPECT_EQ(clean.arrived, expected);
}

// A machine that lies about players or sends broken records changes nothing on the creator.
TEST_F(DirectPlaySession, TheCreatorIgnoresRecordsThatAMachineMayNotSend) {
    EnetDirectPlay* creator = create();
    const DPID server = player(creator, "ServerPlayer", DPPLAYER_SERVERPLAYER);
    EnetDirectPlay* honest = join();
    const DPID ph = player(honest, "honest");
    settlePlayers(2);
    // Forgets the honest player's creation message, so that the lists checked at the end hold only
    // what the raw machine caused.
    inbox(creator).clear();

    // A raw ENet machine: it learns its machine number from the welcome and then speaks for others.
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address{};
    ASSERT_EQ(enet_address_set_host(&address, "127.0.0.1"), 0);
    address.port = port_;
    ENetPeer* hub = enet_host_connect(raw, &address, 2, 0);
    ASSERT_NE(hub, nullptr);
    uint16_t machine = 0;
    // Both ends are driven in turn from this thread. Zero stands for "no number yet", and a joined
    // machine does not get it.
    for (int round = 0; round < ROUND_LIMIT && machine == 0; ++round) {
        pumpAll();
        ENetEvent event;
        while (enet_host_service(raw, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ByteReader reader(event.packet->data, event.packet->dataLength);
                // A welcome begins with the byte 1, and the 16-bit machine number follows.
                if (reader.readU8() == 1) {
                    machine = reader.readU16();
                }
                // A received packet belongs to the receiver and has to be freed here, whatever its
                // kind.
                enet_packet_destroy(event.packet);
            }
        }
    }
    ASSERT_NE(machine, 0);
    // Builds a record from leading bytes and then 32-bit words. The kind goes in as the first
    // byte.
    const auto record = [](std::initializer_list<uint8_t> head, std::initializer_list<uint32_t> words) {
        ByteWriter writer;
        for (uint8_t byte : head) {
            writer.writeU8(byte);
        }
        for (uint32_t word : words) {
            writer.writeU32(word);
        }
        return writer.take();
    };
    // The upper 16 bits of a player id hold the machine number, so each machine has its own block:
    // for machine 2 this gives 0x00020002. The neighbouring block is one that this machine may not
    // use.
    const DPID ownBlock = static_cast<DPID>(machine) << 16 | 2;
    const DPID otherBlock = static_cast<DPID>(machine + 1) << 16 | 2;
    const auto playerAdd = [](DPID id, uint16_t owner) {
        ByteWriter writer;
        writer.writeU8(2);
        writer.writeU32(id);
        writer.writeU16(owner);
        writer.writeU8(0);
        return writer.take();
    };
    // Each row must be dropped without ending the connection, because the marker record still has
    // to come through it.
    const std::vector<std::vector<uint8_t>> hostile = {
        {},                                 // empty
        {2, 5},                             // player add cut short
        playerAdd(otherBlock, machine),     // a player of another machine's block
        playerAdd(otherBlock, machine + 1), // ... said to be that machine's
        playerAdd(ownBlock, 0),             // ... said to be the creator's
        playerAdd(DPID_UNKNOWN, machine),   // the id no player has
        playerAdd(ph, machine),             // an id already taken
        record({3}, {ph}),                  // removes the honest machine's player
        record({3}, {server}),              // removes the creator's player
        record({4}, {ph, server, 0xABCDu}), // speaks as the honest machine's player
        record({4}, {ownBlock, server}),    // a player it never created
        {4, 0, 0},                          // user record cut short
        record({1}, {0, 0, 0, 0}),          // a welcome sent to the creator
        record({99}, {1, 2, 3}),            // unknown kind
    };
    for (const auto& bytes : hostile) {
        // ENet copies the bytes into the packet, and a successful send hands the packet over to
        // ENet, so it is not freed here. Reliable packets on one channel arrive in the order sent,
        // which the marker below depends on.
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        ASSERT_EQ(enet_peer_send(hub, 0, packet), 0);
    }
    // A last honest record marks the end: once the creator has it, it has handled all before it.
    ASSERT_EQ(raw->peers[0].state, ENET_PEER_STATE_CONNECTED);
    const std::vector<uint8_t> marker = playerAdd(ownBlock, machine);
    ENetPacket* packet = enet_packet_create(marker.data(), marker.size(), ENET_PACKET_FLAG_RELIABLE);
    ASSERT_EQ(enet_peer_send(hub, 0, packet), 0);
    enet_host_flush(raw);
    settle([&] {
        ENetEvent event;
        // settle() drives only the machines in machines_. The raw host has to be serviced here so
        // that its packets and acknowledgements go out, and what it receives is thrown away.
        while (enet_host_service(raw, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
        return !systemPlayers(creator, DPSYS_CREATEPLAYERORGROUP).empty();
    });
    // Exactly one creation, the marker's: neither the forged ids nor the taken one were announced.
    EXPECT_EQ(systemPlayers(creator, DPSYS_CREATEPLAYERORGROUP), std::vector<DPID>{ownBlock});
    EXPECT_TRUE(systemPlayers(creator, DPSYS_DESTROYPLAYERORGROUP).empty());
    EXPECT_TRUE(userMessages(creator).empty());
    DPSessionDesc desc;
    ASSERT_EQ(creator->GetSessionDesc(&desc), DP_OK);
    // The server, the honest player and the marker's player.
    EXPECT_EQ(desc.currentPlayers, 3u);
    const uint8_t byte = 2;
    // The attempt to remove the honest player left no trace: it can still write to the server
    // player.
    EXPECT_EQ(honest->Send(ph, server, 0, &byte, 1), DP_OK);
    settle([&] { return userMessages(creator).size() == 1; });
    // Tells the creator at once without waiting for an answer. The peer belongs to raw, so it must
    // not be used after the host is destroyed.
    enet_peer_disconnect_now(hub, 0);
    enet_host_destroy(raw);
}

} // namespace
