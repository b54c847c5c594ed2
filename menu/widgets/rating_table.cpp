/*
 * Names, loads, sorts and writes the tables of best results. load() puts a file name behind
 * ratingsFolder() and passes the file's bytes through decodeRatingFile() into rows_; insert()
 * shifts a new result into place, and save() encodes the rows back. name_ ties the rows to their
 * file: while it is empty, save() writes nothing. Since load() begins with save(), results added
 * to the old table are written out before the new one replaces them.
 */
#include "menu/widgets/rating_table.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/gz_file_stream.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "menu/profiles/name_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

RatingTable ratingTable;

namespace {

constexpr uint32_t STR_SETTING_DIFFICULTY = 61;
constexpr int32_t DIFFICULTY_DEFAULT = 1;
constexpr char DIFFICULTY_LETTERS[] = {'e', 't', 'h'};
constexpr int32_t DIFFICULTY_CURRENT = -1;
constexpr char RATINGS_FOLDER[] = "ratings";
constexpr uint32_t CLASS_COUNTERS = 8;
constexpr char WRITE_FAILED[] = "ratings: the table \"%s\" could not be written\n";

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The file's bytes read so far stay; a short or damaged file ends the reading.
uint32_t readUpTo(GzFileStream& stream, uint8_t* buffer, uint32_t size) {
    uint32_t done = 0;
    while (done < size) {
        const int32_t got = stream.read(buffer + done, size - done);
        if (got <= 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

} // namespace

const char* ratingFileName(char kind, int32_t difficulty) {
    // The next call overwrites this buffer, so a caller has to copy the name at once, as both
    // builders below do.
    static char name[4];
    if (difficulty == DIFFICULTY_CURRENT)
        difficulty = readSettingInt(Str::fromResource(STR_SETTING_DIFFICULTY), DIFFICULTY_DEFAULT);
    // The setting comes from the user's files: a level the game does not have counts as the default.
    if (difficulty < 0 || difficulty >= static_cast<int32_t>(sizeof DIFFICULTY_LETTERS))
        difficulty = DIFFICULTY_DEFAULT;
    name[0] = 'r';
    name[1] = DIFFICULTY_LETTERS[difficulty];
    name[2] = kind;
    name[3] = '\0';
    return name;
}

std::string singleRatingFileName(const std::string& mission, int32_t difficulty) {
    // Without a dot, rfind gives npos and substr keeps the whole name. With several, the last one
    // counts: "a.b.map" at difficulty 1 becomes "a.b.rts".
    const size_t dot = mission.rfind('.');
    return mission.substr(0, dot) + "." + ratingFileName(RATING_KIND_SINGLE, difficulty);
}

// Campaign 1, mission 12 at difficulty 2 gives "001012.rhc".
std::string campaignRatingFileName(int32_t campaign, int32_t mission, int32_t difficulty) {
    char name[48];
    std::snprintf(name, sizeof name, "%03d%03d.%s", campaign, mission,
                  ratingFileName(RATING_KIND_CAMPAIGN, difficulty));
    return name;
}

std::string ratingsFolder() {
    std::string folder = readSettingStr(Str::fromResource(STR_SETTING_RATINGS_FOLDER), Str()).c_str();
    if (folder.empty()) {
        // The profiles root always ends in a separator; its parent keeps its own.
        const std::string root = profilesRoot();
        const char separator = root.back();
        // Starting at size - 2 skips the root's own closing separator: "C:\game\profiles\" is cut
        // to "C:\game\" and the folder becomes "C:\game\ratings\" with the same kind of separator.
        const size_t parentEnd = root.find_last_of("\\/", root.size() - 2);
        folder = (parentEnd == std::string::npos ? std::string() : root.substr(0, parentEnd + 1)) +
                 RATINGS_FOLDER + separator;
    }
    // The file's name follows the folder directly: a folder set without its separator still is one.
    if (!isSeparator(folder.back()))
        folder += '\\';
    return folder;
}

// The order of the reads is the file format and must mirror encodeRatingRecord(). The 23 fields of
// 32 bits take 92 of the 124 bytes, which leaves 32 for the name.
void decodeRatingRecord(const uint8_t* bytes, PlayerResult& result) {
    ByteReader reader(bytes, RATING_RECORD_SIZE);
    (void)reader.readBytes(result.name, sizeof result.name);
    result.identity = reader.readU32();
    result.menuPlaySeconds = reader.readU32();
    result.menuOutcome = reader.readU32();
    result.tableByte3 = reader.readU32();
    result.tableByte4 = reader.readU32();
    for (uint32_t i = 0; i < CLASS_COUNTERS; ++i)
        result.kills[i] = reader.readU32();
    for (uint32_t i = 0; i < CLASS_COUNTERS; ++i)
        result.losses[i] = reader.readU32();
    result.score = reader.readU32();
    result.rank = reader.readU32();
}

void encodeRatingRecord(const PlayerResult& result, uint8_t* bytes) {
    ByteWriter writer;
    writer.writeBytes(result.name, sizeof result.name);
    writer.writeU32(result.identity);
    writer.writeU32(result.menuPlaySeconds);
    writer.writeU32(result.menuOutcome);
    writer.writeU32(result.tableByte3);
    writer.writeU32(result.tableByte4);
    for (uint32_t i = 0; i < CLASS_COUNTERS; ++i)
        writer.writeU32(result.kills[i]);
    for (uint32_t i = 0; i < CLASS_COUNTERS; ++i)
        writer.writeU32(result.losses[i]);
    writer.writeU32(result.score);
    writer.writeU32(result.rank);
    std::memcpy(bytes, writer.bytes().data(), RATING_RECORD_SIZE);
}

void decodeRatingFile(const uint8_t* bytes, size_t size, PlayerResult* rows) {
    // The zero fill supplies what a short file lacks. Of 200 bytes, 124 fill row 0 and 76 go to
    // row 1: its name, the five fields after it and six kill counters, with the rest zero.
    uint8_t whole[RATING_FILE_SIZE] = {};
    if (bytes != nullptr)
        std::memcpy(whole, bytes, std::min<size_t>(size, RATING_FILE_SIZE));
    for (int32_t i = 0; i < RATING_TABLE_ROWS; ++i)
        decodeRatingRecord(whole + i * RATING_RECORD_SIZE, rows[i]);
}

void RatingTable::clearRows() {
    std::memset(rows_, 0, sizeof rows_);
}

void RatingTable::load(const char* fileName) {
    // Must come first: it writes the old rows under the old name, then clears both, so the early
    // return below leaves an empty table and row 12 keeps nothing of the old one.
    save();
    const size_t length = fileName != nullptr ? std::strlen(fileName) : 0;
    // A name cut to fit would be another file's.
    if (length == 0 || length >= RATING_NAME_SIZE)
        return;
    std::memcpy(name_, fileName, length + 1);
    uint8_t bytes[RATING_FILE_SIZE] = {};
    uint32_t read = 0;
    GzFileStream stream;
    const std::string path = ratingsFolder() + name_;
    if (stream.open(path.c_str(), OPEN_READ) != 0)
        read = readUpTo(stream, bytes, RATING_FILE_SIZE);
    // The rows past what was read, or the rest of a row, stay empty.
    decodeRatingFile(bytes, read, rows_);
}

void RatingTable::save() {
    if (name_[0] != '\0') {
        uint8_t bytes[RATING_FILE_SIZE];
        for (int32_t i = 0; i < RATING_TABLE_ROWS; ++i)
            encodeRatingRecord(rows_[i], bytes + i * RATING_RECORD_SIZE);
        const std::string path = ratingsFolder() + name_;
        GzFileStream stream;
        bool written = stream.open(path.c_str(), OPEN_CREATE | OPEN_MAKE_FOLDER) != 0;
        written = written && stream.write(bytes, RATING_FILE_SIZE) == static_cast<int32_t>(RATING_FILE_SIZE);
        // The close stands before the && so that it runs even after a failed write, and its own
        // failure counts too.
        written = stream.closeChecked() && written;
        if (!written)
            logf(WRITE_FAILED, path.c_str());
    }
    name_[0] = '\0';
    clearRows();
}

// Starts at row 12 and climbs while the score beats the row above, moving that row down; a full
// table's row 11 ends up in row 12. With scores 900, 700, 700 and then empty rows, a victory of
// 700 stops at row 3. A victory scoring 0 stays at row 12, as it does not beat even an empty row.
int32_t RatingTable::insert(const PlayerResult& result) {
    int32_t at = RATING_OUTSIDE_ROW;
    if (result.menuOutcome == RATING_OUTCOME_VICTORY) {
        // Earlier entries win ties: the new one passes only rows of a lower score.
        while (at > 0 && result.score > rows_[at - 1].score) {
            rows_[at] = rows_[at - 1];
            --at;
        }
    }
    rows_[at] = result;
    if (result.menuOutcome != RATING_OUTCOME_VICTORY)
        rows_[at].rank = 0;
    return at;
}
