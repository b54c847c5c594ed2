// The list screens' header readers: single missions through the data search path, map packs through
// gzip (plain packs read the same), with their titles, descriptions (from the mission's language file
// when it has one), minimaps, identities and limits; a container of another kind or version gives 0.
#include "engine/bytes/byte_writer.h"
#include "engine/file/file.h"
#include "menu/net/header_chunks.h"
#include "menu/net/mission_extra_info.h"
#include "menu/net/mission_list_entry.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/mission/container_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Five pixels for a map of 96 x 64: the tests expect as many pixels as the chunk holds, whatever
// the map's size.
const std::vector<uint16_t> MINI_PIXELS = {0x001F, 0x07E0, 0xF800, 0xFFFF, 0x1234};

// Runs a writer on a fresh ByteWriter and hands over the bytes, so a chunk's contents can be built
// in place as an argument.
template <typename Writer> Bytes encoded(Writer write) {
    ByteWriter out;
    write(out);
    return out.take();
}

Bytes miniBytes() {
    return encoded([](ByteWriter& out) {
        for (uint16_t pixel : MINI_PIXELS)
            out.writeU16(pixel);
    });
}

// The text key is the same in every mission; the language files below spell it out with _DESC
// behind it. The flag and the file name are set apart, so a test can give a name and leave the
// flag at 0.
MissionExtraInfo extraInfo(const std::string& title, uint32_t hasLanguageFile,
                           const std::string& languageFile) {
    return {.season = 1,
            .textKey = "MIS_BRIDGE",
            .title = title,
            .hasLanguageFile = hasLanguageFile,
            .languageFile = languageFile};
}

// A mission's header chunks, behind chunks the readers skip.
ContainerFile mission(uint32_t magic, const MissionExtraInfo& extra, const Bytes& description,
                      uint32_t version = CONTAINER_VERSION) {
    ContainerFile file{.magic = magic, .version = version, .chunks = {}};
    // A chunk ahead of those the readers want, so they have to find theirs by name and not by
    // position.
    file.chunks.push_back(makeContainerChunk("P-RHOMBS", patternBytes(64, 5)));
    file.chunks.push_back(makeContainerChunk(
        "P-INFO",
        encoded([](ByteWriter& out) { writePlanInfo(out, {.mapNumber = 12, .width = 96, .height = 64}); })));
    file.chunks.push_back(makeContainerChunk(
        "I-MISXINF", encoded([&](ByteWriter& out) { writeMissionExtraInfo(out, extra); })));
    file.chunks.push_back(makeContainerChunk("I-DESC", description));
    // Stays last in a plain mission: the odd-size minimap test changes file.chunks.back() and
    // relies on it.
    file.chunks.push_back(makeContainerChunk("P-MINI", miniBytes()));
    return file;
}

// A mission with the multiplayer magic plus the two chunks only map packs have, its identity and
// its player limits.
ContainerFile mapPack(uint32_t version = CONTAINER_VERSION) {
    ContainerFile file =
        mission(CONTAINER_MAGIC_MULTI, extraInfo("River duel", 0, ""), bytesOf("Two banks."), version);
    MapPackIdentity identity;
    for (size_t at = 0; at < identity.size(); ++at)
        identity[at] = static_cast<uint8_t>(at * 17 + 1);
    file.chunks.push_back(
        makeContainerChunk("I-GUID", encoded([&](ByteWriter& out) { writeMapPackIdentity(out, identity); })));
    file.chunks.push_back(makeContainerChunk(
        "I-LIMITS", encoded([](ByteWriter& out) {
            writePlayerLimits(
                out, {.minimumPlayers = 2, .maximumPlayers = 4, .minimumTeams = 2, .maximumTeams = 2});
        })));
    return file;
}

class MissionListEntryTest : public FileTest {
  protected:
    // Mounts are dropped after each test, so the next one does not find this one's data folder on
    // the search path.
    ~MissionListEntryTest() override { unmountAll(); }

    // Writes a container into the data folder.
    void data(const std::string& name, const ContainerFile& file,
              ContainerCompression compression = ContainerCompression::PLAIN) const {
        std::string error;
        ASSERT_TRUE(writeContainer(path("data/" + name), file, compression, error)) << error;
    }
    void mount() const { ASSERT_TRUE(mountDirectory(path("data/").c_str(), "")); }

    // A single mission's entry read through the data search path.
    MissionListEntry single(const ContainerFile& file) {
        // Writes to the same path each time and mounts again, so a test that calls this more than
        // once calls unmountAll in between. The header check is an EXPECT because the function
        // returns a value.
        data("missions/bridge.ksm", file);
        mount();
        MissionListEntry entry;
        EXPECT_EQ(readSingleMissionHeader("missions\\bridge.ksm", entry), 1);
        return entry;
    }
};

TEST_F(MissionListEntryTest, SingleMissionEntryFromTheDataSearchPath) {
    const MissionListEntry entry =
        single(mission(CONTAINER_MAGIC_SINGLE, extraInfo("The bridge", 0, ""), bytesOf("Hold the bridge.")));
    EXPECT_EQ(entry.mapNumber, 12u);
    EXPECT_EQ(entry.mapWidth, 96u);
    EXPECT_EQ(entry.mapHeight, 64u);
    EXPECT_EQ(entry.title, "The bridge");
    EXPECT_EQ(entry.description, "Hold the bridge.");
    EXPECT_EQ(entry.miniMap, MINI_PIXELS);
    EXPECT_TRUE(isSingleMissionFile("missions\\bridge.ksm"));
    // A name that is not on the search path answers false, like a file of another kind.
    EXPECT_FALSE(isSingleMissionFile("missions\\other.ksm"));
}

TEST_F(MissionListEntryTest, ZeroSizeDescriptionAndEmptyTitleGiveNone) {
    // The description chunk is there but has no bytes; that gives an empty text and does not stop
    // the rest of the header from being read.
    const MissionListEntry entry = single(mission(CONTAINER_MAGIC_SINGLE, extraInfo("", 0, ""), {}));
    EXPECT_EQ(entry.title, "");
    EXPECT_EQ(entry.description, "");
    EXPECT_EQ(entry.mapWidth, 96u);
}

TEST_F(MissionListEntryTest, LanguageFileDescriptionReplacesTheChunk) {
    // The text is found under the mission's key with _DESC added. The first line shares the key's
    // front part but ends in _TXT0, so matching the front alone would pick the wrong text. The
    // file lies at the root of the data folder, not beside the mission in missions.
    writeFile("data/bridge.lng", "MIS_BRIDGE_TXT0 a phrase\nMIS_BRIDGE_DESC Hold it until dusk.\n");
    const MissionListEntry entry = single(mission(
        CONTAINER_MAGIC_SINGLE, extraInfo("The bridge", 1, "bridge.lng"), bytesOf("Hold the bridge.")));
    EXPECT_EQ(entry.description, "Hold it until dusk.");
}

TEST_F(MissionListEntryTest, LanguageFileIsReadOnlyWhenTheFlagIsSet) {
    // The file exists, holds the key and is named in the mission; only the flag of 0 keeps the
    // chunk's description in place.
    writeFile("data/bridge.lng", "MIS_BRIDGE_DESC Hold it until dusk.\n");
    const MissionListEntry entry = single(mission(
        CONTAINER_MAGIC_SINGLE, extraInfo("The bridge", 0, "bridge.lng"), bytesOf("Hold the bridge.")));
    EXPECT_EQ(entry.description, "Hold the bridge.");
}

TEST_F(MissionListEntryTest, MissingLanguageFileOrTextKeepsTheChunk) {
    // Two ways to fall back: a named file that does not exist, and one that exists without the
    // mission's key. Neither makes the header read fail.
    writeFile("data/other.lng", "SOMETHING_ELSE text\n");
    const MissionListEntry missing = single(mission(
        CONTAINER_MAGIC_SINGLE, extraInfo("The bridge", 1, "absent.lng"), bytesOf("Hold the bridge.")));
    EXPECT_EQ(missing.description, "Hold the bridge.");
    // single() mounts the data folder again, so the first mount goes first.
    unmountAll();
    const MissionListEntry without = single(mission(
        CONTAINER_MAGIC_SINGLE, extraInfo("The bridge", 1, "other.lng"), bytesOf("Hold the bridge.")));
    EXPECT_EQ(without.description, "Hold the bridge.");
}

TEST_F(MissionListEntryTest, LanguageFileNameThatIsNoPlainNameIsNotOpened) {
    // The file the name reaches exists and holds the key: only the name keeps it out.
    writeFile("data/sub/bridge.lng", "MIS_BRIDGE_DESC From another folder.\n");
    // One name each with a backslash, a slash, a step to the parent folder and a drive colon. The
    // mission is still read, with the chunk's own description.
    for (const char* name :
         {"sub\\bridge.lng", "sub/bridge.lng", "..\\data\\sub\\bridge.lng", "c:bridge.lng"}) {
        SCOPED_TRACE(name);
        unmountAll();
        const MissionListEntry entry = single(
            mission(CONTAINER_MAGIC_SINGLE, extraInfo("The bridge", 1, name), bytesOf("Hold the bridge.")));
        EXPECT_EQ(entry.description, "Hold the bridge.");
    }
}

TEST_F(MissionListEntryTest, MapPackGzipAndPlainReadTheSame) {
    std::string error;
    ASSERT_TRUE(writeContainer(path("duel.kmm"), mapPack(), ContainerCompression::GZIP, error)) << error;
    ASSERT_TRUE(writeContainer(path("plain.kmm"), mapPack(), ContainerCompression::PLAIN, error)) << error;
    // Makes sure the two files really differ on disk; otherwise the loop would test the same form
    // twice.
    ASSERT_NE(readFile("duel.kmm"), readFile("plain.kmm"));
    for (const char* name : {"duel.kmm", "plain.kmm"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isMultiplayerPack(path(name).c_str()));
        MapListEntry entry;
        ASSERT_EQ(readMapPackHeader(path(name).c_str(), entry), 1);
        EXPECT_EQ(entry.mapNumber, 12u);
        EXPECT_EQ(entry.mapWidth, 96u);
        EXPECT_EQ(entry.mapHeight, 64u);
        EXPECT_EQ(entry.title, "River duel");
        EXPECT_EQ(entry.description, "Two banks.");
        EXPECT_EQ(entry.miniMap, MINI_PIXELS);
        EXPECT_EQ(entry.identity[0], 1);
        // 15 * 17 + 1 is 256, so the last identity byte is 0 after the cast, as mapPack() wrote
        // it.
        EXPECT_EQ(entry.identity[15], static_cast<uint8_t>(15 * 17 + 1));
        EXPECT_EQ(entry.limits.minimumPlayers, 2u);
        EXPECT_EQ(entry.limits.maximumPlayers, 4u);
        EXPECT_EQ(entry.limits.minimumTeams, 2u);
        EXPECT_EQ(entry.limits.maximumTeams, 2u);
    }
}

TEST_F(MissionListEntryTest, MapPackWithoutIdentityAndLimitsReadsZeros) {
    std::string error;
    ASSERT_TRUE(writeContainer(
        path("bare.kmm"), mission(CONTAINER_MAGIC_MULTI, extraInfo("Bare", 0, ""), bytesOf("No limits.")),
        ContainerCompression::GZIP, error));
    MapListEntry entry;
    // Values from an earlier use of the entry: since the file has no chunk to overwrite them, the
    // reader must clear them itself. The missing chunks are no error and the result stays 1.
    entry.limits.maximumPlayers = 99;
    entry.identity.fill(0xAA);
    ASSERT_EQ(readMapPackHeader(path("bare.kmm").c_str(), entry), 1);
    EXPECT_EQ(entry.identity, MapPackIdentity{});
    EXPECT_EQ(entry.limits.maximumPlayers, 0u);
    EXPECT_EQ(entry.title, "Bare");
}

TEST_F(MissionListEntryTest, OtherVersionsAreRefusedByEveryReader) {
    // Only 535 lies between the two, so a check for "at least" or "at most" that version would let
    // one of them through.
    for (uint32_t version : {534u, 536u}) {
        SCOPED_TRACE(version);
        unmountAll();
        data("missions/old.ksm",
             mission(CONTAINER_MAGIC_SINGLE, extraInfo("Old", 0, ""), bytesOf("Old text."), version));
        mount();
        std::string error;
        ASSERT_TRUE(writeContainer(path("old.kmm"), mapPack(version), ContainerCompression::GZIP, error));
        EXPECT_FALSE(isSingleMissionFile("missions\\old.ksm"));
        EXPECT_FALSE(isMultiplayerPack(path("old.kmm").c_str()));
        MissionListEntry entry;
        // A refused file must not leave the last entry's data behind: the reader returns 0 and
        // also empties the entry, so a list cannot show an old title for it.
        entry.title = "left over";
        EXPECT_EQ(readSingleMissionHeader("missions\\old.ksm", entry), 0);
        EXPECT_EQ(entry.title, "");
        EXPECT_TRUE(entry.miniMap.empty());
        MapListEntry pack;
        // The same rule for map packs, shown on a field that comes from a chunk of their own.
        pack.limits.maximumPlayers = 8;
        EXPECT_EQ(readMapPackHeader(path("old.kmm").c_str(), pack), 0);
        EXPECT_EQ(pack.title, "");
        EXPECT_EQ(pack.limits.maximumPlayers, 0u);
    }
}

TEST_F(MissionListEntryTest, AContainerOfAnotherKindIsRefused) {
    // The pack has the ending and the place of a single mission, so only the kind stored inside it
    // can give it away.
    data("missions/pack.ksm", mapPack());
    data("missions/campaign.ksm",
         mission(CONTAINER_MAGIC_CAMPAIGN, extraInfo("Campaign", 0, ""), bytesOf("A campaign mission.")));
    mount();
    MissionListEntry entry;
    // Kinds are refused in both directions: a pack and a campaign mission by the single mission
    // reader, and a single mission by the pack reader further down.
    EXPECT_EQ(readSingleMissionHeader("missions\\pack.ksm", entry), 0);
    EXPECT_EQ(readSingleMissionHeader("missions\\campaign.ksm", entry), 0);
    EXPECT_FALSE(isSingleMissionFile("missions\\pack.ksm"));
    std::string error;
    ASSERT_TRUE(
        writeContainer(path("single.kmm"),
                       mission(CONTAINER_MAGIC_SINGLE, extraInfo("Single", 0, ""), bytesOf("One player.")),
                       ContainerCompression::GZIP, error));
    EXPECT_FALSE(isMultiplayerPack(path("single.kmm").c_str()));
    MapListEntry pack;
    EXPECT_EQ(readMapPackHeader(path("single.kmm").c_str(), pack), 0);
}

TEST_F(MissionListEntryTest, AFileShorterThanTheHeaderIsNoContainer) {
    // The file ends after six bytes, inside the header, so the readers have to notice the short
    // read and not judge by the bytes that did arrive.
    writeFile("short.kmm", Bytes{0x4D, 0x4D, 0x37, 0x51, 0x17, 0x02});
    EXPECT_FALSE(isMultiplayerPack(path("short.kmm").c_str()));
    MapListEntry pack;
    EXPECT_EQ(readMapPackHeader(path("short.kmm").c_str(), pack), 0);
    // A file that does not exist gets the same answer as one that is no container.
    EXPECT_FALSE(isMultiplayerPack(path("missing.kmm").c_str()));
}

TEST_F(MissionListEntryTest, MiniMapOfAnOddSizeDropsItsLastByte) {
    ContainerFile file = mission(CONTAINER_MAGIC_SINGLE, extraInfo("Odd", 0, ""), bytesOf("Odd minimap."));
    Bytes odd = miniBytes();
    odd.push_back(0x77);
    // Eleven bytes in place of ten: five whole pixels and one byte over. The reader must neither
    // fail nor make a sixth pixel of it. back() is the minimap because mission() adds that chunk
    // last.
    file.chunks.back().data = odd;
    EXPECT_EQ(single(file).miniMap, MINI_PIXELS);
}

} // namespace
