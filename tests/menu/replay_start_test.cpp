// The replay start: the start record writers record only while the flag is 0 and only when setting 170
// allows; "mplay_info" is written with its empty entries blanked; a loaded replay plays back (flag 2)
// and an 'M' replay sets the SessionSetup from its record; damaged replays and names that leave their
// folder are refused with nothing changed; the flag reaches the SessionSetup when the module unloads.
#include "engine/bytes/byte_reader.h"
#include "engine/frame/module_chain.h"
#include "engine/settings/settings.h"
#include "exchange/player_map.h"
#include "menu/net/replay_start.h"
#include "platform/win32/string_table.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/mission/replay_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A relative path: it serves readFile below the test folder and the tested code below the working
// folder, which the fixture makes the same place.
constexpr const char* REPLAYER = "XCHNG/STATE/replayer";

// The tick, turn, seed and network values differ from those the fixture puts in the shared setup,
// so a test can tell restored values from ones left alone. The six options are 100 to 105, each
// different, so a mixed-up order would show.
SessionSetup recordedSession() {
    SessionSetup session{};
    session.network = 1;
    for (uint32_t i = 0; i < 6; ++i)
        session.flagsOptions[i] = 100 + i;
    session.tickMs = 44;
    session.turnTicks = 4;
    session.seed = 0x12345678;
    return session;
}

// Two real players and a third entry without an id that still carries a name, nation, team and
// colour. These leftovers are what the mplay_info must blank and the start record must keep.
NetworkStartSetup duelSetup(const std::string& path = "maps\\DUEL.kmm") {
    NetworkStartSetup setup;
    setup.mapPackPath = path;
    setup.players.localIndex = 1;
    setup.players.players[0] = {.name = "north", .id = 0x1002, .nation = 4, .team = 0, .colour = 0xF800};
    setup.players.players[1] = {.name = "south", .id = 0x2002, .nation = 1, .team = 1, .colour = 0x07E0};
    setup.players.players[2] = {
        .name = "ghost", .id = START_PLAYER_NO_ID, .nation = 3, .team = 1, .colour = 0x1234};
    return setup;
}

// A replay as the game leaves it: the start record, then the recorded turns.
Bytes replayOf(const MissionStartRecord& record) {
    // The turns follow the record directly, with no gap. The tests compare them as plain bytes, to
    // see that a loaded replay arrives in the replayer file whole.
    Bytes bytes = writeMissionStartRecord(record);
    ReplayWriter turns(false);
    turns.camera(10, 20, 0).pack(0, 1, {1, 2, 3}).camera(30, 40, 12);
    bytes.insert(bytes.end(), turns.bytes().begin(), turns.bytes().end());
    return bytes;
}

// The defaults give the record that a start with duelSetup and recordedSession should produce; a
// test of a damaged replay passes its own session or path to spoil one part.
MissionStartRecord networkRecord(const SessionSetup& session = recordedSession(),
                                 const std::string& path = "maps\\DUEL.kmm") {
    MissionStartRecord record;
    setNetworkStart(record, duelSetup(path), session);
    return record;
}

// A host with its string table and ini file, the test's folder as the working folder with its exchange
// folder, and the menu module just loaded.
class ReplayStartTest : public FileTest {
  protected:
    // The shared setup gets recognisable values (tick 35, turn 5, seed 99, loadSave 1, difficulty
    // 2) before any test, to show what a replay overwrites. The host context has to be in place
    // before the settings are read, and registering the flag store last puts the flag at 0
    // whatever the test before left.
    ReplayStartTest() : previous_(std::filesystem::current_path()) {
        strings_.parse(
            "45 = Game\n53 = SaveFolder\n156 = MissionsPath\n157 = MapFolder\n170 = RecordReplays\n");
        shared_.resources = strings_.handle();
        shared_.setup.tickMs = 35;
        shared_.setup.turnTicks = 5;
        shared_.setup.loadSave = 1;
        shared_.setup.seed = 99;
        shared_.setup.difficulty = 2;
        context_.shared = &shared_;
        std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", path("zqhost.ini").c_str());
        saved_ = hostContext;
        hostContext = &context_;
        std::filesystem::current_path(root_);
        // The exchange folder and its folders belong to the installation.
        for (const char* folder : {"XCHNG/TOGAME", "XCHNG/FROMGAME", "XCHNG/STATE"})
            makeFolder(folder);
        settings("1");
        registerReplayFlagStore();
    }
    ~ReplayStartTest() override {
        // This runs before the destructor of FileTest, so the process is out of the test folder by
        // the time the base class ends.
        std::filesystem::current_path(previous_);
        useIniFile = 0;
        // The earlier context comes back here because context_ is destroyed with the fixture.
        hostContext = saved_;
    }
    // The ini file has to be written first: readUseIniFile looks for the switch in its debug
    // section. A test may call this again to turn recording on or off midway.
    void settings(const std::string& recordReplays) {
        writeFile(
            "zqhost.ini",
            "[debug]\nuseinifile=1\n[Game]\nSaveFolder=saves\\\nMissionsPath=missions\\\nMapFolder=maps\\\n"
            "RecordReplays=" +
                recordReplays + "\n");
        readUseIniFile();
    }
    // SaveFolder is "saves\\" in the ini file, so loadReplay and loadSaveReplay find the file by
    // its bare name.
    void saveReplay(const std::string& name, const Bytes& bytes) { writeFile("saves/" + name, bytes); }

    std::filesystem::path previous_;
    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
    HostContext* saved_ = nullptr;
};

TEST_F(ReplayStartTest, ASingleStartIsRecordedAtTheHeadOfANewReplayer) {
    writeFile(REPLAYER, Bytes(2000, 0xAA)); // a replay of an earlier game
    startSingleReplay("HILL.ksm");
    EXPECT_EQ(replayFlag(), REPLAY_RECORDING);
    const Bytes replayer = readFile(REPLAYER);
    // The size must be exactly one record: the old 2000 bytes are dropped, not overwritten from
    // the front with a rest left behind.
    ASSERT_EQ(replayer.size(), MISSION_START_RECORD_BYTES);
    EXPECT_EQ(replayer[0], 'S');
    // The name starts right after the kind byte; building the string stops at the zero that ends
    // the name in its field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(replayer.data() + 1)), "HILL.ksm");
}

TEST_F(ReplayStartTest, AStartThatCannotBeWrittenIsNotRecordingAndLeavesTheNextStartOpen) {
    // The folder is still empty, so a plain remove takes it away. A file under the same name then
    // makes it impossible to create the replayer below it.
    std::filesystem::remove(path("XCHNG/STATE"));
    writeFile("XCHNG/STATE", Bytes{1}); // a file where the folder belongs
    startSingleReplay("HILL.ksm");
    EXPECT_EQ(replayFlag(), REPLAY_NONE);
    // The record in memory is filled even though its write failed; the flag alone tells that
    // nothing is being recorded.
    EXPECT_EQ(missionStartRecord().kind, 'S');
    std::filesystem::remove(path("XCHNG/STATE"));
    // The test does not make the STATE folder again, so this start has to create it. It is
    // accepted because the failed one left the flag at 0.
    startCampaignReplay(1, 2, 3);
    EXPECT_EQ(replayFlag(), REPLAY_RECORDING);
    EXPECT_EQ(readFile(REPLAYER)[0], 'C');
}

TEST_F(ReplayStartTest, WithReplaysOffNothingIsWrittenTheFlagStays0AndTheCampaignBytesAreFilled) {
    settings("0");
    EXPECT_FALSE(replaysEnabled());
    // Switching replays off stops the file and the flag, not the filling of the record: kind and
    // payload hold the start all the same.
    startCampaignReplay(2, 5, 1);
    EXPECT_EQ(replayFlag(), REPLAY_NONE);
    EXPECT_FALSE(exists(REPLAYER));
    const MissionStartRecord& record = missionStartRecord();
    EXPECT_EQ(record.kind, 'C');
    EXPECT_EQ(record.payload[0], 2);
    EXPECT_EQ(record.payload[1], 5);
    EXPECT_EQ(record.payload[2], 1);
    // With the flag still 0 the next start is taken.
    startSingleReplay("HILL.ksm");
    EXPECT_EQ(missionStartRecord().kind, 'S');
    EXPECT_FALSE(exists(REPLAYER));
}

TEST_F(ReplayStartTest, ACampaignStartIsRecordedWithItsThreeNumbers) {
    // Three different numbers, so the checks on bytes 1 to 3 also fix their order behind the kind.
    startCampaignReplay(3, 1, 2);
    EXPECT_EQ(replayFlag(), REPLAY_RECORDING);
    const Bytes replayer = readFile(REPLAYER);
    ASSERT_EQ(replayer.size(), MISSION_START_RECORD_BYTES);
    EXPECT_EQ(replayer[0], 'C');
    EXPECT_EQ(replayer[1], 3);
    EXPECT_EQ(replayer[2], 1);
    EXPECT_EQ(replayer[3], 2);
}

TEST_F(ReplayStartTest, WhileRecordingNoOtherStartIsRecorded) {
    startSingleReplay("HILL.ksm");
    const Bytes first = readFile(REPLAYER);
    // Neither a campaign nor a network start may replace the running recording: the first start
    // keeps both the file and the record in memory until the flag is 0 again.
    startCampaignReplay(1, 1, 1);
    startMultiReplay(duelSetup());
    EXPECT_EQ(readFile(REPLAYER), first);
    EXPECT_EQ(missionStartRecord().kind, 'S');
}

TEST_F(ReplayStartTest, TheMplayInfoBlanksEmptyEntriesAndTheNetworkStartIsRecorded) {
    // The recorded network start takes its session values from the shared setup, so they are set
    // before the call; the last comparison expects a record made from the same session.
    shared_.setup = recordedSession();
    ASSERT_EQ(writeMplayInfo(duelSetup()), 1);
    const Bytes file = readFile("XCHNG/TOGAME/mplay_info");
    ASSERT_EQ(file.size(), MPLAY_INFO_BYTES);
    MplayInfo info;
    ASSERT_TRUE(readMplayInfoBytes(file, info));
    EXPECT_EQ(info.localIndex, 1);
    EXPECT_EQ(info.players[1].name, "south");
    // A real player's colour must pass unchanged, which shows that blanking is limited to entries
    // without an id.
    EXPECT_EQ(info.players[1].colour, 0x07E0);
    EXPECT_EQ(info.players[2].id, START_PLAYER_NO_ID);
    EXPECT_EQ(info.players[2].name, "");
    EXPECT_EQ(info.players[2].nation, 0);
    EXPECT_EQ(info.players[2].team, 0);
    EXPECT_EQ(info.players[2].colour, 0);
    // Only the file is blanked: the recorded start keeps the setup as it was given.
    EXPECT_EQ(replayFlag(), REPLAY_RECORDING);
    // Comparing whole records covers the third player too: networkRecord still has "ghost" with
    // nation 3 and colour 0x1234, which the file above has lost.
    EXPECT_EQ(readFile(REPLAYER), writeMissionStartRecord(networkRecord()));
}

TEST_F(ReplayStartTest, ANetworkReplayRestoresTickTurnSeedAndOptionsFromItsRecord) {
    const Bytes replay = replayOf(networkRecord());
    saveReplay("duel.rep", replay);
    ReplayMission mission;
    ASSERT_TRUE(loadReplay("duel.rep", mission));
    EXPECT_EQ(replayFlag(), REPLAY_PLAYBACK);
    EXPECT_EQ(mission.kind, MISSION_KIND_NETWORK);
    // The record holds "maps\\DUEL.kmm"; the maps folder of the settings is taken off and the bare
    // file name is left.
    EXPECT_EQ(mission.mapPack, "DUEL.kmm");
    // The whole replay, turns included, is copied to the replayer file, from which it is to be
    // played back.
    EXPECT_EQ(readFile(REPLAYER), replay);
    EXPECT_EQ(shared_.setup.network, 1);
    // The fixture set this to 1, so the load clears it: a replay starts from its record, not from
    // a savegame.
    EXPECT_EQ(shared_.setup.loadSave, 0u);
    EXPECT_EQ(shared_.setup.tickMs, 44u);
    EXPECT_EQ(shared_.setup.turnTicks, 4u);
    EXPECT_EQ(shared_.setup.seed, 0x12345678u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(shared_.setup.flagsOptions[i], 100 + i);
    // The session in the record has difficulty 0, so the fixture's 2 shows that the field was left
    // alone.
    EXPECT_EQ(shared_.setup.difficulty, 2u); // not part of what the record restores
    // The loaded record also becomes the current one. Both sides are compared in their written
    // form, which covers each byte a replay file would hold.
    EXPECT_EQ(writeMissionStartRecord(missionStartRecord()), writeMissionStartRecord(networkRecord()));
}

TEST_F(ReplayStartTest, AfterAReplayIsLoadedNoStartRecordWriterRecords) {
    saveReplay("duel.rep", replayOf(networkRecord()));
    ReplayMission mission;
    ASSERT_TRUE(loadReplay("duel.rep", mission));
    const Bytes replayer = readFile(REPLAYER);
    startSingleReplay("HILL.ksm");
    startCampaignReplay(1, 2, 3);
    // The call still reports success, because the mplay_info itself is needed for playback too;
    // what the flag holds back is the new start record.
    EXPECT_EQ(writeMplayInfo(duelSetup()), 1);
    EXPECT_EQ(replayFlag(), REPLAY_PLAYBACK);
    EXPECT_EQ(readFile(REPLAYER), replayer);
    EXPECT_EQ(missionStartRecord().kind, 'M');
}

TEST_F(ReplayStartTest, SingleAndCampaignReplaysNameWhatTheMenuRebuilds) {
    MissionStartRecord single;
    setSingleStart(single, "HILL.ksm");
    // A single-mission replay that names the mission without a folder; the second one below has
    // the folder in front, and both must give the same name.
    saveReplay("hill.rep", replayOf(single));
    ReplayMission mission;
    ASSERT_TRUE(loadReplay("hill.rep", mission));
    EXPECT_EQ(mission.kind, MISSION_KIND_SINGLE);
    EXPECT_EQ(mission.singleMission, "HILL.ksm");
    EXPECT_EQ(shared_.setup.tickMs, 35u); // only an 'M' record sets the SessionSetup

    // A mission started from the list is recorded with the missions' folder before its name.
    registerReplayFlagStore();
    setSingleStart(single, "missions\\HILL.ksm");
    saveReplay("listed.rep", replayOf(single));
    ASSERT_TRUE(loadReplay("listed.rep", mission));
    EXPECT_EQ(mission.singleMission, "HILL.ksm");

    // Registering again puts the flag back to 0, as a new load of the menu module does, so this
    // replay does not start out from the playback before it.
    registerReplayFlagStore();
    MissionStartRecord campaign;
    setCampaignStart(campaign, 4, 9, 2);
    saveReplay("camp.rep", replayOf(campaign));
    ASSERT_TRUE(loadReplay("camp.rep", mission));
    EXPECT_EQ(mission.kind, MISSION_KIND_CAMPAIGN);
    EXPECT_EQ(mission.campaign, 4);
    EXPECT_EQ(mission.mission, 9);
    EXPECT_EQ(mission.set, 2);
}

TEST_F(ReplayStartTest, DamagedReplaysAndNamesOutsideTheirFoldersAreRefusedWithNothingChanged) {
    // Both sessions are valid but for one zero: a replay cannot run with ticks of no length or
    // turns of no ticks, so each zero must be refused by itself.
    SessionSetup noTick = recordedSession();
    noTick.tickMs = 0;
    SessionSetup noTurn = recordedSession();
    noTurn.turnTicks = 0;
    MissionStartRecord unterminatedName;
    unterminatedName.kind = MISSION_KIND_SINGLE;
    // The payload is filled to its end, so the name has no terminating zero anywhere in its field.
    unterminatedName.payload.fill('n');
    MissionStartRecord pathName;
    setSingleStart(pathName, "..\\..\\HILL.ksm");
    MissionStartRecord emptyName;
    setSingleStart(emptyName, "");
    MissionStartRecord belowMissions;
    // This name begins with the missions folder as a listed mission does, but what remains after
    // taking the folder off is still a path, "..\\HILL.ksm".
    setSingleStart(belowMissions, "missions\\..\\HILL.ksm");
    MissionStartRecord unterminatedPath = networkRecord();
    // The path field alone is filled without a zero. The players and session behind it stay valid,
    // so the refusal can come from nothing but the path.
    std::fill(unterminatedPath.payload.begin(), unterminatedPath.payload.begin() + START_SETUP_PATH_BYTES,
              'p');
    MissionStartRecord unknownKind = networkRecord();
    unknownKind.kind = 'X';
    // An intact replay for the last cases. One cuts it a single byte short of a record;
    // "..\\saves\\r.rep" leads back to the very file just written, so the name is the reason to
    // refuse; and "absent.rep" has no file at all.
    const Bytes whole = replayOf(networkRecord());
    struct Case {
        const char* what;
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"tick length 0", "r.rep", replayOf(networkRecord(noTick))},
        {"ticks per turn 0", "r.rep", replayOf(networkRecord(noTurn))},
        {"'S' name past its field", "r.rep", replayOf(unterminatedName)},
        {"'S' name with a path", "r.rep", replayOf(pathName)},
        {"'S' name below the missions folder", "r.rep", replayOf(belowMissions)},
        {"'S' name empty", "r.rep", replayOf(emptyName)},
        {"'M' path past its field", "r.rep", replayOf(unterminatedPath)},
        {"'M' path outside the maps folder", "r.rep",
         replayOf(networkRecord(recordedSession(), "other\\DUEL.kmm"))},
        {"'M' path below the maps folder", "r.rep",
         replayOf(networkRecord(recordedSession(), "maps\\sub\\DUEL.kmm"))},
        {"unknown kind", "r.rep", replayOf(unknownKind)},
        {"shorter than a record", "r.rep",
         Bytes(whole.begin(), whole.begin() + MISSION_START_RECORD_BYTES - 1)},
        {"replay name with a path", "..\\saves\\r.rep", whole},
        {"missing file", "absent.rep", whole},
    };
    for (const Case& c : cases) {
        saveReplay("r.rep", c.bytes);
        // Taken in each round, so that a change is blamed on the case that made it.
        const SessionSetup before = shared_.setup;
        ReplayMission mission;
        // A marker in the caller's mission: a refused load must not leave it half filled or reset.
        mission.singleMission = "kept";
        EXPECT_FALSE(loadReplay(c.name, mission)) << c.what;
        EXPECT_EQ(replayFlag(), REPLAY_NONE) << c.what;
        // The replay has to be checked before it is copied; no case may leave a replayer file, or
        // the later rounds would find it as well.
        EXPECT_FALSE(exists(REPLAYER)) << c.what;
        EXPECT_EQ(mission.singleMission, "kept") << c.what;
        EXPECT_EQ(writeSessionSetupCopy(shared_.setup), writeSessionSetupCopy(before)) << c.what;
    }
}

TEST_F(ReplayStartTest, ASavegamesReplayGoesOnRecordingOnlyWhileReplaysAreOn) {
    MissionStartRecord single;
    setSingleStart(single, "HILL.ksm");
    const Bytes replay = replayOf(single);
    saveReplay("save1.rrs", replay);
    // The file exists and is valid here, so the refusal comes from the setting alone.
    settings("0");
    EXPECT_FALSE(loadSaveReplay("save1.rrs"));
    EXPECT_EQ(replayFlag(), REPLAY_NONE);
    EXPECT_FALSE(exists(REPLAYER));

    settings("1");
    // A failed load must leave the flag at 0; the load after it starts from that state and
    // succeeds.
    EXPECT_FALSE(loadSaveReplay("absent.rrs"));
    EXPECT_EQ(replayFlag(), REPLAY_NONE);
    ASSERT_TRUE(loadSaveReplay("save1.rrs"));
    EXPECT_EQ(replayFlag(), REPLAY_RECORDING);
    // The replay is carried over complete, so new turns can follow those recorded before the save.
    EXPECT_EQ(readFile(REPLAYER), replay);
    startSingleReplay("OTHER.ksm"); // the savegame's recording goes on
    EXPECT_EQ(readFile(REPLAYER), replay);
}

TEST_F(ReplayStartTest, TheFlagReachesTheSessionSetupWhenTheModuleUnloadsAndStartsAgainAt0) {
    startSingleReplay("HILL.ksm");
    // The 7 is neither of the expected results, so the check can pass only if the done chain
    // really stores the flag.
    shared_.setup.replayMode = 7;
    runChain(moduleChains.doneChain, false);
    EXPECT_EQ(shared_.setup.replayMode, REPLAY_RECORDING);
    registerReplayFlagStore(); // the next load of the menu module
    EXPECT_EQ(replayFlag(), REPLAY_NONE);
    // The setup still holds the recording value from the first unload. This second run shows that
    // a flag of 0 is stored too and not skipped as nothing to report.
    runChain(moduleChains.doneChain, false);
    EXPECT_EQ(shared_.setup.replayMode, REPLAY_NONE);
}

TEST_F(ReplayStartTest, TheStartModeIsTheOutcomeWord) {
    // The word is changed between two calls, so a start mode kept from the first one would fail
    // the second check.
    shared_.outcome = OUTCOME_RESTART;
    EXPECT_EQ(startMode(), OUTCOME_RESTART);
    shared_.outcome = OUTCOME_NONE;
    EXPECT_EQ(startMode(), OUTCOME_NONE);
}

} // namespace
