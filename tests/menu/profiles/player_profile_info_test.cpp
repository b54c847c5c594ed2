// A profile's info file: the 123 bytes of the room's player record in a gzip stream, each text in its
// field without a terminator when it fills it, read back bounded by the field's width.
#include "engine/bytes/byte_writer.h"
#include "engine/file/gz_file_stream.h"
#include "menu/profiles/name_list.h"
#include "menu/profiles/player_profile.h"
#include "tests/menu/profiles/profiles_fixture.h"

#include <filesystem>
#include <string>
#include <zlib.h>

namespace {
using PlayerProfileInfoTest = ProfilesTest;

// The content of a gzip file of the test folder; empty when it cannot be read.
Bytes gunzip(const std::string& file) {
    Bytes bytes;
    gzFile in = gzopen(file.c_str(), "rb");
    if (in == nullptr)
        return bytes;
    uint8_t buffer[512];
    int got = 0;
    while ((got = gzread(in, buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    gzclose(in);
    return bytes;
}

// Writes the bytes as the profile's info file through the engine's gzip stream.
void writeInfoBytes(const std::string& name, const Bytes& bytes) {
    GzFileStream out;
    ASSERT_TRUE(out.open((profileFolder(name.c_str()) + "info").c_str(), OPEN_CREATE));
    ASSERT_EQ(out.write(bytes.data(), static_cast<uint32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
    ASSERT_TRUE(out.closeChecked());
}

// A record with the four texts the profile editor fills.
LobbyPlayer texts(const std::string& realname, const std::string& clan, const std::string& webAddress = "",
                  const std::string& info = "") {
    LobbyPlayer player;
    player.realname = realname;
    player.clan = clan;
    player.webAddress = webAddress;
    player.info = info;
    return player;
}

// A record that reading must overwrite whole.
LobbyPlayer stale() {
    LobbyPlayer player = texts("stale", "stale", "stale", "stale");
    player.nation = 3;
    player.team = 7;
    return player;
}

Bytes field(const std::string& text, size_t width) {
    Bytes bytes(width, 0);
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

TEST_F(PlayerProfileInfoTest, TextsAreWrittenCutToTheirFieldsAtTheirOffsets) {
    makeFolder("players/Anna");
    const LobbyPlayer written = texts(std::string(19, 'r'), std::string(20, 'c'), "www.example.org", "info");
    ASSERT_TRUE(PlayerProfile::writeInfo("Anna", written));
    const Bytes content = gunzip(path("players/Anna/info"));
    ASSERT_EQ(content.size(), 123u);
    Bytes expected = field("", 32);
    for (const Bytes& part : {field(std::string(19, 'r'), 20), field(std::string(16, 'c'), 16),
                              field("www.example.org", 25), field("info", 25), Bytes(5, 0)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(content, expected);
    EXPECT_EQ(content[51], 0); // the 19-character realname keeps its zero inside the field

    LobbyPlayer read = stale();
    PlayerProfile::readInfo("Anna", read);
    EXPECT_EQ(read.realname, std::string(19, 'r'));
    EXPECT_EQ(read.clan, std::string(16, 'c'));
    EXPECT_EQ(read.webAddress, "www.example.org");
    EXPECT_EQ(read.info, "info");
    EXPECT_EQ(read.nation, 0);
}

TEST_F(PlayerProfileInfoTest, FullFieldsOfAnotherWriterReadBoundedByTheirWidths) {
    makeFolder("players/Anna");
    ByteWriter out;
    for (const auto& [text, width] : {std::pair<std::string, size_t>{std::string(32, 'n'), 32},
                                      {std::string(20, 'r'), 20},
                                      {std::string(16, 'c'), 16},
                                      {std::string(25, 'w'), 25},
                                      {std::string(25, 'i'), 25}})
        out.writeBytes(field(text, width).data(), width);
    for (uint8_t value : {4, 5, 2, 1, 100})
        out.writeU8(value);
    writeInfoBytes("Anna", out.take());
    LobbyPlayer read;
    PlayerProfile::readInfo("Anna", read);
    EXPECT_EQ(read.name, std::string(32, 'n'));
    EXPECT_EQ(read.realname, std::string(20, 'r'));
    EXPECT_EQ(read.clan, std::string(16, 'c'));
    EXPECT_EQ(read.webAddress, std::string(25, 'w'));
    EXPECT_EQ(read.info, std::string(25, 'i'));
    EXPECT_EQ(read.nation, 4);
    EXPECT_EQ(read.colour, 5);
    EXPECT_EQ(read.team, 2);
    EXPECT_EQ(read.ready, 1);
    EXPECT_EQ(read.downloadPercent, 100);
}

TEST_F(PlayerProfileInfoTest, MissingOrShortFilesReadAsWhatTheyHold) {
    struct Case {
        const char* name;
        Bytes file; // written as the info file; none when empty
        std::string realname;
    } cases[] = {
        {"missing", {}, ""},
        {"short: the realname only",
         [] {
             Bytes bytes = field("", 32);
             const Bytes realname = field("Anna K", 20);
             bytes.insert(bytes.end(), realname.begin(), realname.begin() + 6);
             return bytes;
         }(),
         "Anna K"},
    };
    for (const Case& c : cases) {
        makeFolder("players/Anna");
        std::filesystem::remove(path("players/Anna/info"));
        if (!c.file.empty())
            writeInfoBytes("Anna", c.file);
        LobbyPlayer read = stale();
        PlayerProfile::readInfo("Anna", read);
        EXPECT_EQ(read.realname, c.realname) << c.name;
        EXPECT_EQ(read.clan, "") << c.name;
        EXPECT_EQ(read.team, 0) << c.name;
    }
}

TEST_F(PlayerProfileInfoTest, DamagedGzipReadsAsNoFile) {
    makeFolder("players/Anna");
    ASSERT_TRUE(PlayerProfile::writeInfo("Anna", texts("Anna K", "Reds")));
    Bytes bytes = readFile("players/Anna/info");
    ASSERT_GT(bytes.size(), 20u);
    bytes.resize(bytes.size() - 6); // the trailer's check value and length cut off
    bytes[bytes.size() - 3] ^= 0x55;
    writeFile("players/Anna/info", bytes);
    LobbyPlayer read = stale();
    PlayerProfile::readInfo("Anna", read);
    EXPECT_EQ(read.realname, "");
    EXPECT_EQ(read.clan, "");
}

} // namespace
