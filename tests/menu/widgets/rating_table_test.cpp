/*
 * Runs the rating table against gzip files in the test's own folder: it names a file, decodes its
 * records, inserts results and reads back what was stored. The tests share one global ratingTable,
 * which keeps its name and rows between calls. Loading a name, even the empty one, first writes
 * the table held until then, so the settings that give the folder must be in place at every load
 * and save. The fixture therefore installs them first and unloads the table last.
 */
#include "engine/bytes/little_endian.h"
#include "menu/widgets/rating_table.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/menu/widgets/rating_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The default rank is not zero, so a rank that insert clears can be told from one it keeps.
PlayerResult result(const char* name, uint32_t outcome, uint32_t score, uint32_t rank = 3) {
    PlayerResult r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.menuOutcome = outcome;
    r.score = score;
    r.rank = rank;
    return r;
}

// A file's record made by hand at the layout's offsets.
void putRecord(Bytes& bytes, size_t row, const char* name, uint32_t seed) {
    // The name is copied without its end zero, so the buffer must be zeroed beforehand. Each
    // number from offset 32 on is seed * 1000 + its offset: seed 2 at offset 116 gives 2116, so a
    // value read from the wrong place or row shows.
    uint8_t* at = bytes.data() + row * RATING_RECORD_SIZE;
    std::memcpy(at, name, std::strlen(name));
    for (uint32_t offset = 32; offset < RATING_RECORD_SIZE; offset += 4)
        storeU32LE(at + offset, seed * 1000 + offset);
}

class RatingTableTest : public FileTest {
  protected:
    RatingTableTest() { useSettings("RatingsPath=" + path("ratings") + "/\n"); }
    // This body runs before settings_ is destroyed, so a table still loaded is written to the
    // test's folder and the next test starts with an empty one.
    ~RatingTableTest() override { ratingTable.load(""); }

    void useSettings(const std::string& lines) {
        // The old object must go first. With the assignment alone the new one would be built, then
        // the old one's destructor would clear the hostContext and useIniFile just set.
        settings_.reset();
        settings_ = std::make_unique<RatingSettings>(path("zqhost.ini"), lines);
    }
    // A table "full.rts" of twelve victories scored 120, 110, ... 10, loaded.
    void loadFullTable() {
        makeFolder("ratings");
        Bytes bytes(RATING_FILE_SIZE, 0);
        for (size_t row = 0; row < 12; ++row) {
            const std::string name = "P" + std::to_string(row);
            std::memcpy(bytes.data() + row * RATING_RECORD_SIZE, name.c_str(), name.size());
            // The score lies at offset 116; row 5, for example, gets 120 - 50 = 70. Fields other
            // than name and score stay zero.
            storeU32LE(bytes.data() + row * RATING_RECORD_SIZE + 116, static_cast<uint32_t>(120 - 10 * row));
        }
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(gzipFile(path("ratings/full.rts"), bytes));
        ratingTable.load("full.rts");
    }

    std::unique_ptr<RatingSettings> settings_;
};

TEST_F(RatingTableTest, FileNamesJoinTheDifficultyAndTheKind) {
    struct Case {
        const char* setting;
        char kind;
        int32_t difficulty;
        const char* name;
    };
    // The difficulty gives the first two letters, re, rt or rh for 0, 1 or 2, and the kind the
    // last. -1 asks for the Difficulty setting. A missing setting, a setting of 7 and an argument
    // of 3 all end at rt.
    const Case cases[] = {
        {"", 's', 1, "rts"},
        {"", 's', 0, "res"},
        {"", 'c', 2, "rhc"},
        {"", 's', -1, "rts"},
        {"Difficulty=0\n", 's', -1, "res"},
        {"Difficulty=2\n", 'c', -1, "rhc"},
        {"Difficulty=7\n", 's', -1, "rts"},
        {"", 's', 3, "rts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + c.kind + std::to_string(c.difficulty));
        useSettings(c.setting);
        EXPECT_STREQ(ratingFileName(c.kind, c.difficulty), c.name);
    }
}

TEST_F(RatingTableTest, DecodedBytesFillTheRowsAndWhatIsMissingIsEmpty) {
    const struct Case {
        size_t size;
        // A record takes 124 bytes, so 130 bytes hold one whole record and six bytes of the next.
        // The last size has room for a thirteenth record, which is filled in below but must not
        // reach the rows.
        int32_t wholeRows;
    } cases[] = {{0, 0}, {130, 1}, {RATING_FILE_SIZE, 12}, {RATING_FILE_SIZE + 300, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes bytes(c.size, 0);
        for (size_t row = 0; row < 13 && (row + 1) * RATING_RECORD_SIZE <= c.size; ++row)
            putRecord(bytes, row, "Kim", static_cast<uint32_t>(row + 1));
        PlayerResult rows[RATING_TABLE_ROWS];
        // The rows start as rubbish, so one that decoding leaves untouched fails the check for an
        // empty name and a zero rank.
        std::memset(rows, 0xAB, sizeof rows);
        decodeRatingFile(bytes.data(), bytes.size(), rows);
        for (int32_t row = 0; row < RATING_TABLE_ROWS; ++row) {
            SCOPED_TRACE(row);
            const bool whole = row < c.wholeRows;
            EXPECT_STREQ(rows[row].name, whole ? "Kim" : "");
            EXPECT_EQ(rows[row].rank, whole ? static_cast<uint32_t>(row + 1) * 1000 + 120 : 0u);
        }
    }
}

TEST_F(RatingTableTest, AMissionsFullNameJoinsItsPartAndTheSuffix) {
    // The setting decides the two calls with -1, which therefore end in res and rec; a difficulty
    // passed in wins over it.
    useSettings("Difficulty=0\n");
    EXPECT_EQ(singleRatingFileName("BRIDGE", 1), "BRIDGE.rts");
    EXPECT_EQ(singleRatingFileName("BRIDGE.ksm", 2), "BRIDGE.rhs") << "the extension is left out";
    EXPECT_EQ(singleRatingFileName("old.bridge.ksm", -1), "old.bridge.res") << "only the last one";
    // Both campaign numbers are padded with zeros to three digits.
    EXPECT_EQ(campaignRatingFileName(1, 2, 1), "001002.rtc");
    EXPECT_EQ(campaignRatingFileName(12, 345, 2), "012345.rhc");
    EXPECT_EQ(campaignRatingFileName(4, 1, -1), "004001.rec");
}

TEST_F(RatingTableTest, VictoriesClimbByScoreAndOthersStayOutside) {
    struct Case {
        const char* what;
        PlayerResult entry;
        int32_t row;
        uint32_t rank;
    };
    // A tie goes below the row it equals, so 70 lands in row 6 under row 5. Row 12 is the place
    // outside the table: a victory too low for the table keeps its rank there, while a defeat or a
    // draw lands there with rank 0, however high its score.
    const Case cases[] = {
        {"higher than every row", result("New", 1, 500), 0, 3},
        {"equal to row 5", result("New", 1, 70), 6, 3},
        {"between rows 2 and 3", result("New", 1, 95), 3, 3},
        {"a defeat", result("New", 2, 900), 12, 0},
        {"a draw", result("New", 3, 900), 12, 0},
        {"equal to row 11", result("New", 1, 10), 12, 3},
        {"below row 11", result("New", 1, 5), 12, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadFullTable();
        ASSERT_STREQ(ratingTable.row(0).name, "P0");
        ASSERT_EQ(ratingTable.insert(c.entry), c.row);
        EXPECT_STREQ(ratingTable.row(c.row).name, "New");
        EXPECT_EQ(ratingTable.row(c.row).score, c.entry.score);
        EXPECT_EQ(ratingTable.row(c.row).rank, c.rank);
        // The rows above keep their places, those below moved down by one.
        for (int32_t row = 0; row < 12; ++row) {
            if (row == c.row)
                continue;
            // With an insert at row 3, row 2 still shows P2 and row 4 shows P3.
            const int32_t old = row < c.row ? row : row - 1;
            EXPECT_STREQ(ratingTable.row(row).name, ("P" + std::to_string(old)).c_str()) << row;
        }
        // An insert inside the table pushes P11 out into row 12; one at row 12 itself leaves it in
        // row 11.
        if (c.row < 12) {
            EXPECT_STREQ(ratingTable.row(12).name, "P11");
        }
        // Unloading writes the changed table now. Left loaded, it would be written by the next
        // load, after loadFullTable had made its fresh file.
        ratingTable.load("");
    }
}

TEST_F(RatingTableTest, OnlyTheTwelveRowsOfTheTableAreStored) {
    loadFullTable();
    ASSERT_EQ(ratingTable.insert(result("Top", 1, 500)), 0);
    ratingTable.save();
    // Saving also lets the table go: the name and the rows are empty afterwards.
    EXPECT_STREQ(ratingTable.name(), "");
    EXPECT_TRUE(ratingTable.isEmptyRow(0));
    const Bytes bytes = gunzipFile(path("ratings/full.rts"));
    ASSERT_EQ(bytes.size(), RATING_FILE_SIZE);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()), "Top");
    // Top moved everyone down, so P10 with its 120 - 100 = 20 points is last in the file and P11,
    // now in row 12, is left out.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 11 * RATING_RECORD_SIZE), "P10");
    EXPECT_EQ(loadU32LE(bytes.data() + 11 * RATING_RECORD_SIZE + 116), 20u);

    // A result that stays outside is shown but never stored.
    ratingTable.load("full.rts");
    ASSERT_EQ(ratingTable.insert(result("Out", 2, 900)), 12);
    ratingTable.load("");
    EXPECT_EQ(gunzipFile(path("ratings/full.rts")), bytes);
}

TEST_F(RatingTableTest, RecordsAreReadAndWrittenLittleEndianFieldByField) {
    makeFolder("ratings");
    Bytes bytes(RATING_FILE_SIZE, 0);
    putRecord(bytes, 0, "Anna", 1);
    putRecord(bytes, 7, "Boris", 2);
    ASSERT_TRUE(gzipFile(path("ratings/m.rts"), bytes));
    ratingTable.load("m.rts");
    EXPECT_STREQ(ratingTable.name(), "m.rts");
    const PlayerResult& anna = ratingTable.row(0);
    EXPECT_STREQ(anna.name, "Anna");
    // Anna has seed 1, so each value is 1000 plus the field's offset. The eight kills run from 52
    // to 80 and the eight losses from 84 to 112.
    EXPECT_EQ(anna.identity, 1032u);
    EXPECT_EQ(anna.menuPlaySeconds, 1036u);
    EXPECT_EQ(anna.menuOutcome, 1040u);
    EXPECT_EQ(anna.kills[0], 1052u);
    EXPECT_EQ(anna.kills[7], 1080u);
    EXPECT_EQ(anna.losses[0], 1084u);
    EXPECT_EQ(anna.losses[7], 1112u);
    EXPECT_EQ(anna.score, 1116u);
    EXPECT_EQ(anna.rank, 1120u);
    EXPECT_STREQ(ratingTable.row(7).name, "Boris");
    EXPECT_EQ(ratingTable.row(7).score, 2116u);
    // Rows keep their file places: the gap between Anna and Boris is not closed up.
    EXPECT_TRUE(ratingTable.isEmptyRow(1));
    // Writing back gives the same bytes.
    ratingTable.save();
    // This also covers offsets 44 and 48, which no check above reads.
    EXPECT_EQ(gunzipFile(path("ratings/m.rts")), bytes);
}

TEST_F(RatingTableTest, AShortFileKeepsWhatItHolds) {
    makeFolder("ratings");
    Bytes bytes(RATING_FILE_SIZE, 0);
    for (size_t row = 0; row < 5; ++row)
        putRecord(bytes, row, "Player", static_cast<uint32_t>(row + 1));
    // 500 is four records of 124 bytes and four bytes more.
    bytes.resize(500);
    ASSERT_TRUE(gzipFile(path("ratings/short.rts"), bytes));
    ratingTable.load("short.rts");
    for (int32_t row = 0; row < 4; ++row) {
        EXPECT_STREQ(ratingTable.row(row).name, "Player");
        EXPECT_EQ(ratingTable.row(row).rank, static_cast<uint32_t>(row + 1) * 1000 + 120);
    }
    // Four bytes of the fifth row: the start of its name.
    EXPECT_STREQ(ratingTable.row(4).name, "Play");
    // Fields past the end of the data read as zero.
    EXPECT_EQ(ratingTable.row(4).identity, 0u);
    EXPECT_TRUE(ratingTable.isEmptyRow(5));
}

TEST_F(RatingTableTest, AMissingFileOrAnEmptyNameGivesAnEmptyTable) {
    ratingTable.load("none.rts");
    EXPECT_STREQ(ratingTable.name(), "none.rts");
    for (int32_t row = 0; row < RATING_ROWS; ++row)
        EXPECT_TRUE(ratingTable.isEmptyRow(row));
    // Loading the empty name writes the table that was loaded and takes no name.
    ratingTable.load("");
    EXPECT_STREQ(ratingTable.name(), "");
    // A table without any result is still written at full size, as zero bytes, and the ratings
    // folder is made on the way.
    EXPECT_EQ(gunzipFile(path("ratings/none.rts")), Bytes(RATING_FILE_SIZE, 0));
    // Without a name nothing is written, and a name too long to keep is not taken.
    ratingTable.insert(result("Lost", 1, 5));
    ratingTable.save();
    ratingTable.load(std::string(RATING_NAME_SIZE, 'n').c_str());
    EXPECT_STREQ(ratingTable.name(), "");
    EXPECT_TRUE(ratingTable.isEmptyRow(0));
}

TEST_F(RatingTableTest, LoadingAnotherTableWritesTheCurrentOne) {
    ratingTable.load("first.rts");
    // Against empty rows a victory takes the first one.
    ASSERT_EQ(ratingTable.insert(result("Winner", 1, 77)), 0);
    ratingTable.load("second.rts");
    EXPECT_TRUE(ratingTable.isEmptyRow(0));
    const Bytes first = gunzipFile(path("ratings/first.rts"));
    ASSERT_EQ(first.size(), RATING_FILE_SIZE);
    EXPECT_STREQ(reinterpret_cast<const char*>(first.data()), "Winner");
    EXPECT_EQ(loadU32LE(first.data() + 116), 77u);
}

TEST_F(RatingTableTest, AnEmptySettingPutsTheFolderBesideTheProfiles) {
    useSettings("ProfilesPath=" + path("games") + "\\players\\\n");
    // The last folder of the profiles path, players, is replaced by ratings.
    EXPECT_EQ(ratingsFolder(), path("games") + "\\ratings\\");
    // The folder is made when the first table is written.
    makeFolder("games");
    ratingTable.load("beside.rts");
    ratingTable.insert(result("Kim", 1, 1));
    ratingTable.save();
    EXPECT_EQ(gunzipFile(path("games/ratings/beside.rts")).size(), RATING_FILE_SIZE);
}

TEST_F(RatingTableTest, ATableThatCannotBeWrittenIsLogged) {
    writeFile("blocker", "a file where the folder's parent should be");
    // blocker is a plain file, so no folder can be made below it and the write has to fail.
    useSettings("RatingsPath=" + path("blocker") + "/sub/\n");
    ratingTable.load("lost.rts");
    ratingTable.insert(result("Kim", 1, 1));
    // Cleared here so that only what save logs is counted.
    log_.clear();
    ratingTable.save();
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].find("lost.rts"), std::string::npos) << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find("could not be written"), std::string::npos);
    // The table is let go even though the write failed.
    EXPECT_STREQ(ratingTable.name(), "");
}

} // namespace
