// The replay file: what recording appends, and what play-back makes of a recording written here
// record by record (camera records waiting for their tick, paused turns, the end of the recording, a
// cut or missing file), and the copy saved beside a savegame.
#include "engine/bytes/byte_writer.h"
#include "engine/frame/module_frame.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/session/session.h"
#include "game/world/map/map.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/replay_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The engine's log lines of this program.
const char MODULE_LOG_PREFIX[] = "ReplayTest: ";

namespace {
namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// The exact bytes a peer is handed, once, when play-back has no more recorded packs for it. The
// next turnPack call for that peer then returns false, so the tests look for this pack first and
// for a refusal after it.
const Bytes LEAVE = {0, 0, 0x03, 0x20, 0x01};

// A recording as the game writes it: the head, then records.
class RecordingWriter {
  public:
    // The filler 0x7F lets the play-back tests run over a head of arbitrary content. A test that
    // compares a recorded file must overwrite these bytes with the head it put on disk itself,
    // because recording leaves that head as it was.
    RecordingWriter() { out_.writeBytes(std::string(Replay::HEAD_BYTES, '\x7F').data(), Replay::HEAD_BYTES); }
    // A camera record takes 16 bytes: a 4-byte tag, x, y and the tick. The saved-copy test counts
    // on this size. Returning the writer lets a recording be chained in file order.
    RecordingWriter& camera(int32_t x, int32_t y, uint32_t tick) {
        out_.writeBytes("SOP>", 4);
        out_.writeI32(x);
        out_.writeI32(y);
        out_.writeU32(tick);
        return *this;
    }
    // Eleven bytes stand before the pack's own: tag 4, pause word 4, peer 1, length 2. The cast
    // keeps only the low 16 bits of the size, so this helper must be given packs of at most 65535
    // bytes.
    RecordingWriter& pack(uint32_t pause, uint8_t peer, const Bytes& bytes) {
        out_.writeBytes("TKP>", 4);
        out_.writeU32(pause);
        out_.writeU8(peer);
        out_.writeU16(static_cast<uint16_t>(bytes.size()));
        out_.writeBytes(bytes.data(), bytes.size());
        return *this;
    }
    // A drop record is 6 bytes and carries no tick. Its place between the pack records is the only
    // thing that tells when the drop happened.
    RecordingWriter& drop(uint8_t peer, uint8_t reason) {
        out_.writeBytes("DRP>", 4);
        out_.writeU8(peer);
        out_.writeU8(reason);
        return *this;
    }
    // The reference is good only while the writer lives. Callers that chain on a temporary writer
    // either use the bytes within the same expression or copy them into a Bytes of their own.
    const Bytes& bytes() const { return out_.bytes(); }

  private:
    ByteWriter out_;
};

// A file that cannot be opened yields an empty result instead of an error, since the iterator of a
// failed stream equals the end iterator at once.
Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file and makes its folders first. The stream is a temporary, so it is flushed
// and closed when the statement ends, before a following Replay::open reads the file.
void writeAll(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The map that play-backs run on: camera positions lie within its pixel extent, x from
// -MAP_CELLS_HIGH * 32 to MAP_CELLS_WIDE * 32 and y from 0 to half the sum of both.
constexpr int32_t MAP_CELLS_WIDE = 64;
// With 64 by 48 cells, x runs from -48 * 32 = -1536 to 64 * 32 = 2048 and y from 0 to (2048 +
// 1536) / 2 = 1792. The bounding test spells these numbers out, so changing a size means changing
// its table too.
constexpr int32_t MAP_CELLS_HIGH = 48;

// The replay works on globals: the session record, Net::tick, mapInfo and its own open state. The
// fixture puts them into a known state around each test and runs the test with a temporary folder
// as the working folder, so that files of one test do not reach the next.
class ReplayTest : public ::testing::Test {
  protected:
    // The map size has to be set before a play-back reads camera records, because their positions
    // are bounded by it. Tick 0 lets a test give its first record any later tick.
    void SetUp() override {
        session.pauseFlags = 0;
        session.fastForward = 0;
        session.networkGame = 0;
        Net::tick = 0;
        mapInfo.width = MAP_CELLS_WIDE;
        mapInfo.height = MAP_CELLS_HIGH;
    }
    // Closing here matters even after a failed assertion: a replay that is still running keeps its
    // mode, so the next test's open would have no effect. Play-back also writes the pause word and
    // the fast-forward flag, which is why both are cleared again.
    void TearDown() override {
        mapInfo = MapInfo{};
        Replay::close();
        session.pauseFlags = 0;
        session.fastForward = 0;
    }

    // Replay::open takes no path, so the tests must place the recording exactly here, below the
    // working folder.
    fs::path replayFile() const { return fs::path(folder_.path()) / "XCHNG" / "STATE" / "replayer"; }

    // The pack play-back gives a peer; empty for "execute nothing".
    struct Given {
        // Kept apart from the bytes because a refused turn and an executed empty pack would
        // otherwise look the same.
        bool execute = false;
        Bytes bytes;
    };
    // Asks for a peer's pack as a turn would, starting from no pack at all, so whatever comes back
    // was supplied by the replay. A call moves the play-back on, so the order of calls in a test
    // has to follow the order of the records.
    static Given packFor(uint32_t peer) {
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        Given given;
        given.execute = Replay::turnPack(peer, bytes, length);
        // The bytes are copied at once, so a comparison does not depend on how long the replay
        // keeps its buffer unchanged.
        if (given.execute && bytes != nullptr)
            given.bytes.assign(bytes, bytes + length);
        return given;
    }

    // False means either that no move is waiting or that the waiting one goes elsewhere.
    static bool cameraMove(int32_t expectedX, int32_t expectedY) {
        int32_t x = 0;
        int32_t y = 0;
        return Replay::takeCameraMove(x, y) && x == expectedX && y == expectedY;
    }

    // Declared before working_, which is built from its path. Members are destroyed in reverse
    // order, so the working folder is given up before the folder itself goes.
    TempFolder folder_;
    WorkingFolder working_{folder_.path()};
};

// Two camera records are expected from one noteCamera call: the first from the call itself at tick
// 3, the second written by turnPack in front of the pack, with the same position and the pack's
// tick 7. The pause word 2 goes into the pack record.
TEST_F(ReplayTest, RecordingAppendsTheViewsScrollsAndEveryPackAfterTheCameraItWasExecutedUnder) {
    writeAll(replayFile(), Bytes(Replay::HEAD_BYTES, 0x55));
    Replay::open(Replay::MODE_RECORD);
    ASSERT_EQ(Replay::mode(), Replay::MODE_RECORD);
    Net::tick = 3;
    Replay::noteCamera(-352, 992);
    Net::tick = 7;
    session.pauseFlags = 2;
    const Bytes pack = {9, 8, 7};
    const uint8_t* bytes = pack.data();
    uint32_t length = 3;
    ASSERT_TRUE(Replay::turnPack(1, bytes, length));
    EXPECT_EQ(bytes, pack.data()) << "the executed pack is the peer's own";
    Replay::close();

    RecordingWriter expected;
    expected.camera(-352, 992, 3).camera(-352, 992, 7).pack(2, 1, pack);
    Bytes want = expected.bytes();
    std::fill(want.begin(), want.begin() + Replay::HEAD_BYTES, 0x55); // the menu's head stays
    EXPECT_EQ(readAll(replayFile()), want);
}

TEST_F(ReplayTest, APackTooLongForARecordIsLeftOutRatherThanWrittenWithAWrongLength) {
    writeAll(replayFile(), Bytes(Replay::HEAD_BYTES, 0));
    Replay::open(Replay::MODE_RECORD);
    // 0x10000 is one more than the 16-bit length field can hold; cut to 16 bits it would be
    // written as 0, and a reader would take the pack's bytes for records. The final size check
    // also shows that no camera record is left behind for the omitted pack.
    const Bytes huge(0x10000, 1);
    const uint8_t* bytes = huge.data();
    uint32_t length = static_cast<uint32_t>(huge.size());
    EXPECT_TRUE(Replay::turnPack(0, bytes, length)) << "it is still executed";
    Replay::close();
    EXPECT_EQ(readAll(replayFile()).size(), static_cast<size_t>(Replay::HEAD_BYTES));
}

TEST_F(ReplayTest, PlayBackGivesTheRecordedPacksThenOneLeavePackToEachPeer) {
    writeAll(replayFile(), RecordingWriter().pack(0, 0, {1, 1, 1}).pack(0, 1, {2, 2}).bytes());
    Replay::open(Replay::MODE_PLAYBACK);
    ASSERT_EQ(Replay::mode(), Replay::MODE_PLAYBACK);
    EXPECT_EQ(packFor(0).bytes, (Bytes{1, 1, 1}));
    EXPECT_EQ(packFor(1).bytes, (Bytes{2, 2}));
    // The file is used up here. The leave pack is counted per peer: peer 0 having received its own
    // does not use up peer 1's.
    EXPECT_EQ(packFor(0).bytes, LEAVE);
    EXPECT_EQ(packFor(1).bytes, LEAVE);
    EXPECT_FALSE(packFor(0).execute);
    EXPECT_FALSE(packFor(1).execute);
}

TEST_F(ReplayTest, CameraRecordsWaitForTheirTickAndTheViewerCanTakeTheCamera) {
    writeAll(replayFile(), RecordingWriter()
                               .camera(10, 20, 5)
                               .camera(30, 40, 8)
                               .camera(1, 1, 9)
                               .camera(2, 2, 9)
                               .camera(3, 3, 9)
                               .pack(0, 0, {4, 4, 4})
                               .camera(50, 60, 12)
                               .bytes());
    Replay::open(Replay::MODE_PLAYBACK);
    Net::tick = 2;
    Replay::pollCamera();
    EXPECT_FALSE(cameraMove(10, 20)) << "a record waits for its tick";
    Net::tick = 5;
    Replay::pollCamera();
    EXPECT_TRUE(cameraMove(10, 20));
    // Nothing is due at tick 6: the next record is for tick 8, so this poll must neither apply it
    // nor lose it.
    Net::tick = 6;
    Replay::pollCamera();
    Net::tick = 8;
    Replay::pollCamera();
    EXPECT_TRUE(cameraMove(30, 40));
    // The records written before a pack are all applied, in order, when it is executed.
    Net::tick = 9;
    EXPECT_EQ(packFor(0).bytes, (Bytes{4, 4, 4}));
    // Three records of tick 9 stood before the pack and no poll came between. Executing the pack
    // reads through them, and as each replaces the one before, only the last position is left to
    // take.
    EXPECT_TRUE(cameraMove(3, 3));

    // From here the record (50, 60) for tick 12 comes due, but its move must not reach the view.
    Replay::toggleFreeCamera();
    EXPECT_TRUE(Replay::viewerHasCamera());
    Net::tick = 12;
    Replay::pollCamera();
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(Replay::takeCameraMove(x, y)) << "the viewer holds the camera";
    Replay::close();
    EXPECT_FALSE(Replay::viewerHasCamera()) << "the flag goes with the replay";
}

// A recording is a file like any other: camera positions far outside the map (the view adds its own
// size to them) are brought to the map's edge where they are read.
TEST_F(ReplayTest, CameraPositionsOfTheFileAreBoundedToTheMap) {
    // The axes are bounded separately: (2049, -1) becomes (2048, 0). 0x7FFFFFF0 lies 15 below the
    // largest int32_t, so adding a view size of more than 15 to it unbounded would overflow.
    const struct {
        const char* name;
        int32_t x, y;
        int32_t wantX, wantY;
    } cases[] = {
        {"inside", -1000, 700, -1000, 700},
        {"the corners", -1536, 0, -1536, 0},
        {"the far corners", 2048, 1792, 2048, 1792},
        {"near the top of the range", 0x7FFFFFF0, 0x7FFFFFF0, 2048, 1792},
        {"the bottom of the range", INT32_MIN, INT32_MIN, -1536, 0},
        {"just outside", 2049, -1, 2048, 0},
    };
    ReplayWriter recording;
    // Case number i, counted from 0, is recorded for tick i + 1. The loop below raises Net::tick
    // from 0 before polling, so one record comes due per pass and the two loops must keep the same
    // order.
    uint32_t tick = 1;
    for (const auto& c : cases)
        recording.camera(c.x, c.y, tick++);
    std::string error;
    ASSERT_TRUE(writeReplayFile(folder_.path(), recording.bytes(), error)) << error;
    Replay::open(Replay::MODE_PLAYBACK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++Net::tick;
        Replay::pollCamera();
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(Replay::takeCameraMove(x, y));
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
    }
}

TEST_F(ReplayTest, TurnsThatTheRecordingPlayerHadPausedPlayBackWithoutWaiting) {
    writeAll(replayFile(), RecordingWriter().pack(1, 0, {5, 5, 5}).pack(0, 0, {6, 6, 6}).bytes());
    Replay::open(Replay::MODE_PLAYBACK);
    // The recorded pause word 1 is put into the session along with the pack. Fast-forward is
    // switched on with it, so that the paused turn does not hold up the viewer; the next pack's
    // pause word 0 undoes both.
    EXPECT_EQ(packFor(0).bytes, (Bytes{5, 5, 5}));
    EXPECT_EQ(session.pauseFlags, 1u);
    EXPECT_NE(session.fastForward, 0u);
    EXPECT_TRUE(Replay::clockStandsStill());
    EXPECT_EQ(packFor(0).bytes, (Bytes{6, 6, 6}));
    EXPECT_EQ(session.pauseFlags, 0u);
    EXPECT_EQ(session.fastForward, 0u) << "the clock runs on with the recording";
    EXPECT_FALSE(Replay::clockStandsStill());
}

TEST_F(ReplayTest, ACutOrMissingRecordingEndsThePlayBackWithLeavePacks) {
    Bytes cut = RecordingWriter().pack(0, 0, {7, 7}).pack(0, 0, {8, 8, 8, 8}).bytes();
    // The second pack's length field still says 4 while only 2 of its bytes remain. Those two must
    // not be handed out as a shorter pack.
    cut.resize(cut.size() - 2);
    writeAll(replayFile(), cut);
    Replay::open(Replay::MODE_PLAYBACK);
    EXPECT_EQ(packFor(0).bytes, (Bytes{7, 7}));
    EXPECT_EQ(packFor(0).bytes, LEAVE) << "the last complete record ends it";
    Replay::close();

    // The close above is needed first, as open does not restart a running replay. Without a file
    // the mode is still play-back, so a peer is told to leave rather than playing on with live
    // packs.
    fs::remove(replayFile());
    Replay::open(Replay::MODE_PLAYBACK);
    EXPECT_EQ(Replay::mode(), Replay::MODE_PLAYBACK);
    EXPECT_EQ(packFor(2).bytes, LEAVE);
    EXPECT_FALSE(packFor(2).execute);
}

TEST_F(ReplayTest, AStoppedPlayBackReadsNoFurtherRecord) {
    writeAll(replayFile(), RecordingWriter().pack(0, 0, {1}).pack(0, 0, {2}).pack(0, 0, {3}).bytes());
    Replay::open(Replay::MODE_PLAYBACK);
    // Handing out a pack also reads the tag of the record after it. A stop therefore takes effect
    // one record late: {2} is still played and {3} is not.
    EXPECT_EQ(packFor(0).bytes, Bytes{1});
    Replay::setStopped();
    // The record whose tag was read already is still played; nothing after it.
    EXPECT_EQ(packFor(0).bytes, Bytes{2});
    EXPECT_EQ(packFor(0).bytes, LEAVE);
}

TEST_F(ReplayTest, ADropIsRecordedWhereItHappensAndOnlyWhileRecording) {
    Replay::recordDrop(1, 1); // not recording: nothing, nowhere
    // Neither call may leave a trace: the expected file starts with the camera record of tick 11,
    // which the first turnPack writes.
    Replay::noteCamera(0, 0);
    writeAll(replayFile(), Bytes(Replay::HEAD_BYTES, 0));
    Replay::open(Replay::MODE_RECORD);
    Net::tick = 11;
    const Bytes pack = {4, 4, 4};
    const uint8_t* bytes = pack.data();
    uint32_t length = 3;
    ASSERT_TRUE(Replay::turnPack(0, bytes, length));
    Replay::recordDrop(2, 1);
    Replay::recordDrop(1, 0);
    // turnPack takes the pointer by reference, so it is set to the pack again before the second
    // call.
    bytes = pack.data();
    ASSERT_TRUE(Replay::turnPack(0, bytes, length));
    Replay::close();

    RecordingWriter expected;
    // The camera record is repeated before the second pack although neither view nor tick has
    // changed, while the two drops get none of their own.
    expected.camera(0, 0, 11).pack(0, 0, pack).drop(2, 1).drop(1, 0).camera(0, 0, 11).pack(0, 0, pack);
    Bytes want = expected.bytes();
    std::fill(want.begin(), want.begin() + Replay::HEAD_BYTES, 0);
    EXPECT_EQ(readAll(replayFile()), want);
}

TEST_F(ReplayTest, PlayBackHandsOutTheRecordedDropsBeforeTheTurnsPacks) {
    writeAll(replayFile(), RecordingWriter()
                               .pack(0, 0, {1})
                               .pack(0, 2, {2})
                               .camera(5, 6, 0)
                               .drop(2, 1)
                               .drop(1, 0)
                               .camera(7, 8, 0)
                               .pack(0, 0, {3})
                               .bytes());
    Replay::open(Replay::MODE_PLAYBACK);
    // 99 is no value of the recording, so a 2, 1 or 0 seen later must have been written by
    // nextRecordedDrop.
    uint32_t peer = 99;
    uint32_t reason = 99;
    // The question must not use up the pack it finds: the next line still receives {1}.
    EXPECT_FALSE(Replay::nextRecordedDrop(peer, reason)) << "a pack comes next";
    EXPECT_EQ(packFor(0).bytes, Bytes{1});
    EXPECT_EQ(packFor(2).bytes, Bytes{2});
    ASSERT_TRUE(Replay::nextRecordedDrop(peer, reason));
    EXPECT_EQ(peer, 2u);
    EXPECT_EQ(reason, 1u);
    EXPECT_TRUE(cameraMove(5, 6)) << "the camera record before it was applied";
    ASSERT_TRUE(Replay::nextRecordedDrop(peer, reason));
    EXPECT_EQ(peer, 1u);
    EXPECT_EQ(reason, 0u);
    // Looking for a third drop passes the camera record (7, 8) and stops at the pack, which is why
    // both are still there to be taken below.
    EXPECT_FALSE(Replay::nextRecordedDrop(peer, reason));
    EXPECT_EQ(packFor(0).bytes, Bytes{3});
    EXPECT_TRUE(cameraMove(7, 8));
    EXPECT_FALSE(Replay::nextRecordedDrop(peer, reason)) << "the end of the recording";

    // A cut drop record ends the recording, and so does one that no driver writes: a peer beyond the
    // game's or a reason other than silence and a different step.
    Replay::close();
    Bytes cut = RecordingWriter().drop(1, 1).bytes();
    cut.pop_back();
    // The first file lacks the last of the record's 6 bytes. In the others a well-formed pack {3}
    // follows the bad drop; it must not be played, so peer 0 gets the leave pack instead.
    const Bytes damaged[] = {cut, RecordingWriter().drop(16, 1).pack(0, 0, {3}).bytes(),
                             RecordingWriter().drop(1, 2).pack(0, 0, {3}).bytes(),
                             RecordingWriter().drop(1, 200).pack(0, 0, {3}).bytes()};
    for (const Bytes& file : damaged) {
        writeAll(replayFile(), file);
        Replay::open(Replay::MODE_PLAYBACK);
        EXPECT_FALSE(Replay::nextRecordedDrop(peer, reason));
        EXPECT_EQ(packFor(0).bytes, LEAVE);
        Replay::close();
    }
}

// A pack record of another peer than the one whose pack is due is never run for the due peer: the
// play-back ends there, as at the end of a recording.
TEST_F(ReplayTest, APackRecordOfAnotherPeerThanExpectedEndsThePlayBack) {
    writeAll(replayFile(),
             RecordingWriter().pack(0, 0, {1, 1, 1}).pack(0, 2, {2, 2, 2}).pack(0, 1, {3, 3, 3}).bytes());
    Replay::open(Replay::MODE_PLAYBACK);
    EXPECT_EQ(packFor(0).bytes, (Bytes{1, 1, 1}));
    // The next record belongs to peer 2. The mismatch ends the recording for the others as well:
    // peer 2 does not get its own pack afterwards, and peer 1's later record {3, 3, 3} is not
    // searched for.
    const Given wrong = packFor(1);
    EXPECT_EQ(wrong.bytes, LEAVE) << "peer 2's pack is not given to peer 1";
    EXPECT_EQ(packFor(2).bytes, LEAVE);
    EXPECT_EQ(packFor(0).bytes, LEAVE);
    EXPECT_FALSE(packFor(1).execute);
    EXPECT_FALSE(packFor(2).execute);
}

TEST_F(ReplayTest, EachSessionOpensItsOwnReplay) {
    Replay::open(5);
    EXPECT_EQ(Replay::mode(), Replay::MODE_NONE) << "an unknown mode is none";
    writeAll(replayFile(), Bytes(Replay::HEAD_BYTES, 0));
    Replay::open(Replay::MODE_RECORD);
    Replay::open(Replay::MODE_PLAYBACK);
    EXPECT_EQ(Replay::mode(), Replay::MODE_RECORD) << "a running replay keeps its mode";
    Replay::close();
    Replay::open(Replay::MODE_PLAYBACK);
    EXPECT_EQ(Replay::mode(), Replay::MODE_PLAYBACK) << "after close the next session chooses again";
}

TEST_F(ReplayTest, ASavedCopyHoldsTheRecordingSoFarAndTheRecordingGoesOn) {
    const fs::path copy = fs::path(folder_.path()) / "ALPHA.rrs";
    writeAll(copy, Bytes{1, 2, 3});
    // Not recording: an older copy of the name is deleted and nothing is saved.
    EXPECT_FALSE(Replay::saveCopy("ALPHA"));
    EXPECT_FALSE(fs::exists(copy));

    writeAll(replayFile(), Bytes(Replay::HEAD_BYTES, 0));
    Replay::open(Replay::MODE_RECORD);
    Replay::noteCamera(64, 32);
    ASSERT_TRUE(Replay::saveCopy("ALPHA"));
    const Bytes saved = readAll(copy);
    // The recording is still open here, so what was noted so far must already have reached the
    // file when the copy is made: the head and one 16-byte camera record.
    EXPECT_EQ(saved, readAll(replayFile()));
    EXPECT_EQ(saved.size(), static_cast<size_t>(Replay::HEAD_BYTES) + 16u);
    Replay::noteCamera(96, 32);
    Replay::close();
    EXPECT_EQ(readAll(replayFile()).size(), saved.size() + 16u) << "recording went on after the copy";

    // The network flag picks the extension: .rrs in single play as above, .rrm here. SetUp clears
    // the flag for the next test.
    session.networkGame = 1;
    Replay::open(Replay::MODE_RECORD);
    ASSERT_TRUE(Replay::saveCopy("BRAVO"));
    EXPECT_TRUE(fs::exists(fs::path(folder_.path()) / "BRAVO.rrm")) << "a network game's replay";
}
} // namespace
