#pragma once
// The hall of fame of a mission: the twelve best victories, each the player's full result record of
// that game, best first, in a small gzip file of the ratings folder. One table is loaded at a time;
// it is written back when the next one is loaded or when the list that shows it goes away.
#include "engine/frame/host_records.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t RATING_TABLE_ROWS = 12;
// The rows in memory: the table and, after it, the place of a result that did not enter it.
constexpr int32_t RATING_ROWS = RATING_TABLE_ROWS + 1;
constexpr int32_t RATING_OUTSIDE_ROW = RATING_TABLE_ROWS;
constexpr uint32_t RATING_RECORD_SIZE = 124;
constexpr uint32_t RATING_FILE_SIZE = RATING_TABLE_ROWS * RATING_RECORD_SIZE;
constexpr uint32_t RATING_NAME_SIZE = 256;
// The result's outcome that may enter a table.
constexpr uint32_t RATING_OUTCOME_VICTORY = 1;
constexpr uint32_t RATING_OUTCOME_DEFEAT = 2;
// The kind letters of the file names.
constexpr char RATING_KIND_SINGLE = 's';
constexpr char RATING_KIND_CAMPAIGN = 'c';
// The host string id of the ratings folder's setting.
constexpr uint32_t STR_SETTING_RATINGS_FOLDER = 56;

// "r", the difficulty letter ("e", "t", "h" for 0 to 2; -1 takes the difficulty setting) and the
// kind letter ("s" single mission, "c" campaign mission); in a static buffer.
const char* ratingFileName(char kind, int32_t difficulty);
// The table of a single mission: the mission's name without its extension, ".", the suffix of kind
// "s" (at difficulty 1 the names end in ".rts").
std::string singleRatingFileName(const std::string& mission, int32_t difficulty);
// The table of a campaign mission: campaign and mission as three digits each, ".", the suffix of kind "c".
std::string campaignRatingFileName(int32_t campaign, int32_t mission, int32_t difficulty);
// The ratings folder: the setting, or "ratings" beside the profiles root; ends in a separator.
std::string ratingsFolder();

// The record as the file holds it, field by field little-endian.
void decodeRatingRecord(const uint8_t* bytes, PlayerResult& result);
void encodeRatingRecord(const PlayerResult& result, uint8_t* bytes);
// The table's rows 0 to 11 (RATING_TABLE_ROWS records at `rows`) from a file's uncompressed bytes: the
// first RATING_FILE_SIZE bytes count, and what a short file lacks reads as zero (empty rows).
void decodeRatingFile(const uint8_t* bytes, size_t size, PlayerResult* rows);

class RatingTable {
  public:
    // Saves the current table, then reads the named one (up to 1488 bytes; missing rows stay empty).
    // An empty name, or one that does not fit, leaves an empty table without a name.
    void load(const char* fileName);
    // Writes rows 0 to 11 when a name is set (a failure goes to the debug log), then forgets the name
    // and every row.
    void save();
    // Places a copy of the result and answers its row: 0 to 11 inside the table, 12 outside.
    int32_t insert(const PlayerResult& result);

    const PlayerResult& row(int32_t index) const { return rows_[index]; }
    bool isEmptyRow(int32_t index) const { return rows_[index].name[0] == '\0'; }
    const char* name() const { return name_; }

  private:
    void clearRows();

    PlayerResult rows_[RATING_ROWS] = {};
    char name_[RATING_NAME_SIZE] = {};
};

// The menu's one table.
extern RatingTable ratingTable;
