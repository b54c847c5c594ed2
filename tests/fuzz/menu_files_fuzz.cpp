// Fuzz target of the menu screens' own files: the briefing's files from the exchange folder (texts,
// map picture and the four animated parts, loaded in the display's format and drawn on the 800 x 600
// draw back-end as the briefing screen draws them), the ratings folder's hall-of-fame tables,
// "Campaign.seq" and the credits, plain and hidden. Nothing may read or write out of bounds, hang, or
// hand out more than its reader promises: at most five texts, only parts whose every sprite lies whole
// inside their data, table rows that are the file's bytes, campaign entries of one line and credit lines
// shorter than 64 bytes.
//
// The first byte of the input chooses the data (MenuFile); the rest is the data. The briefing's is a
// folder input (see fuzz_folder.h) whose default file is "mis_desc"; a rating table's may be packed by
// the target (see packInputBytes).
#include "tests/fuzz/frame_walk.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/menu_fuzz_screen.h"

#include "draw/draw.h"
#include "draw/sprite_frame.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"
#include "menu/menu_host.h"
#include "menu/screens/briefing_content.h"
#include "menu/screens/briefing_texts.h"
#include "menu/screens/campaign_seq.h"
#include "menu/screens/credits_screen.h"
#include "menu/screens/credits_secret.h"
#include "menu/widgets/rating_table.h"
#include "platform/win32/string_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {

enum class MenuFile : uint8_t { BRIEFING, RATING_TABLE, CAMPAIGN_SEQ, CREDITS, COUNT };

constexpr char RATINGS_SUBFOLDER[] = "ratings";
constexpr char RATING_NAME[] = "fuzz.rts";
constexpr char SETTINGS_FILE[] = "zqhost.ini";
// Every part is animated through this many cycles: a frame per step, so a cycle takes at most as many
// steps as the part has records.
constexpr int32_t PART_CYCLES = 2;

// The menu's screen: the 800 build's descriptor with a 5-5-5 display, so that the map picture and the
// parts' colours are converted; the host's strings name the ratings folder's setting, read from an
// ini file in the scratch folder.
ScreenDesc& menuScreen() {
    static SharedRecord shared{};
    static HostContext context{};
    static StringTable strings;
    static ScreenDesc* screen = [] {
        strings.parse("45 = Game\n52 = Software\\\\ZQFuzz\\\\Game\n56 = RatingsPath\n");
        shared.resources = strings.handle();
        std::snprintf(context.iniPath, sizeof context.iniPath, "%s/%s", fuzzFolder().c_str(), SETTINGS_FILE);
        useIniFile = 1;
        return openMenuFuzzScreen(shared, context);
    }();
    return *screen;
}

void writeOrAbort(std::string_view name, const uint8_t* data, size_t size) {
    if (writeFuzzFile(name, data, size).empty())
        std::abort();
}

// A sprite the part accepted, walked as the 7-bit run drawer walks it.
void walkPartSprite(const std::vector<uint8_t>& data, int32_t offset) {
    if (offset < 0 || static_cast<size_t>(offset) >= data.size())
        std::abort();
    const uint8_t* item = data.data() + offset;
    const size_t room = data.size() - static_cast<size_t>(offset);
    const size_t frameSize = checkSpriteFrame(item, room, SpriteEncoding::RLE7);
    if (frameSize == 0 || frameSize > room)
        std::abort();
    fuzz_walk::walkAcceptedFrame(item, frameSize, SpriteEncoding::RLE7);
}

// Runs a part's animation as the screen does, a frame per step: each cycle ends within a step per
// record, and the frame it stands at is always one of its records.
void animatePart(BriefingPart& part, uint32_t& now) {
    const size_t records = part.records().size();
    for (int32_t cycle = 0; cycle < PART_CYCLES; ++cycle) {
        size_t steps = 0;
        while (!part.animate(now)) {
            now += BRIEFING_FRAME_MS;
            if (++steps > records || part.frameStart() >= records)
                std::abort();
        }
        now += BRIEFING_FRAME_MS;
        if (part.frameStart() != 0)
            std::abort();
    }
    // A frame drawn again before its time is up stays where it is.
    part.restart();
    (void)part.animate(now);
    (void)part.animate(now);
}

void fuzzBriefing(const uint8_t* data, size_t size) {
    (void)writeFuzzFolder(data, size, BRIEFING_TEXT_FILE);
    BriefingContent content;
    const ScreenDesc& screen = menuScreen();
    loadBriefing(fuzzFolder() + "/", content, &screen);
    if (content.texts.size() > static_cast<size_t>(BRIEFING_MAX_TEXTS))
        std::abort();
    for (const std::string& text : content.texts) {
        if (text.empty() || text.find(BRIEFING_TEXT_CUT) != std::string::npos)
            std::abort();
    }
    int32_t loadedParts = 0;
    for (const BriefingPart& part : content.parts) {
        if (part.loaded())
            ++loadedParts;
        else if (!part.records().empty() || !part.spriteData().empty())
            std::abort();
        for (const BriefingRecord& record : part.records())
            walkPartSprite(part.spriteData(), record.spriteOffset);
    }
    if (loadedParts != content.partCount || (!content.loaded && content.partCount != 0))
        std::abort();
    if (content.loaded) {
        // The map picture is one whole direct-colour frame, drawn where the screen draws it.
        const std::vector<uint8_t>& map = content.mapSprite;
        if (map.empty() || checkSpriteFrame(map.data(), map.size(), SpriteEncoding::DIRECT) == 0)
            std::abort();
        g_menuScreen->draw.drawSpriteRle7Direct(BRIEFING_MAP_X, BRIEFING_MAP_Y,
                                                reinterpret_cast<const SpriteFrame*>(map.data()));
    }
    // The first step of each part is already due, so each step moves on a frame.
    uint32_t now = BRIEFING_FRAME_MS;
    for (BriefingPart& part : content.parts)
        animatePart(part, now);
    content.clear();
    if (content.loaded || content.partCount != 0 || !content.texts.empty() || !content.mapSprite.empty())
        std::abort();
}

void checkSameRows(const PlayerResult* expected, const RatingTable& table) {
    for (int32_t i = 0; i < RATING_TABLE_ROWS; ++i) {
        if (std::memcmp(&expected[i], &table.row(i), sizeof(PlayerResult)) != 0)
            std::abort();
    }
}

// The table as a file of the ratings folder: read, a result inserted, written back and read again.
void loadRatingTable(const std::vector<uint8_t>& file, const PlayerResult* decoded, bool knownContent) {
    const std::string settings =
        std::string("[Game]\nRatingsPath=") + fuzzFolder() + "/" + RATINGS_SUBFOLDER + "/\n";
    writeOrAbort(SETTINGS_FILE, reinterpret_cast<const uint8_t*>(settings.data()), settings.size());
    writeOrAbort(std::string(RATINGS_SUBFOLDER) + "\\" + RATING_NAME, file.data(), file.size());
    RatingTable table;
    table.load(RATING_NAME);
    if (std::strcmp(table.name(), RATING_NAME) != 0 || !table.isEmptyRow(RATING_OUTSIDE_ROW))
        std::abort();
    if (knownContent)
        checkSameRows(decoded, table);

    // A victory scored from the table's own rows goes in after the rows that score at least as much.
    PlayerResult winner{};
    std::memcpy(winner.name, "Fuzz", 5);
    winner.menuOutcome = RATING_OUTCOME_VICTORY;
    winner.score = table.row(RATING_TABLE_ROWS / 2).score;
    winner.rank = 7;
    const int32_t row = table.insert(winner);
    if (row < 0 || row > RATING_OUTSIDE_ROW || std::memcmp(&table.row(row), &winner, sizeof winner) != 0)
        std::abort();
    if (row > 0 && table.row(row - 1).score < winner.score)
        std::abort();
    PlayerResult kept[RATING_TABLE_ROWS];
    for (int32_t i = 0; i < RATING_TABLE_ROWS; ++i)
        kept[i] = table.row(i);
    table.save();
    if (table.name()[0] != '\0' || !table.isEmptyRow(0))
        std::abort();
    table.load(RATING_NAME);
    checkSameRows(kept, table);
    table.load("");
}

void fuzzRatingTable(const uint8_t* data, size_t size) {
    // The rows are the file's first 1488 bytes as they stand, zeros past its end.
    PlayerResult rows[RATING_TABLE_ROWS];
    std::memset(rows, 0xA5, sizeof rows);
    decodeRatingFile(data, size, rows);
    std::vector<uint8_t> encoded(RATING_FILE_SIZE);
    for (int32_t i = 0; i < RATING_TABLE_ROWS; ++i)
        encodeRatingRecord(rows[i], encoded.data() + i * RATING_RECORD_SIZE);
    for (size_t i = 0; i < RATING_FILE_SIZE; ++i) {
        if (encoded[i] != (i < size ? data[i] : 0))
            std::abort();
    }

    // On disk: packed by the target, or as the input stands (a gzip stream when it begins as one).
    const std::vector<uint8_t> file = packInputBytes(data, size);
    const bool packed =
        std::string_view(reinterpret_cast<const char*>(data), size).starts_with(GZIP_INPUT_PREFIX);
    const bool plain = size < 2 || data[0] != 0x1F || data[1] != 0x8B;
    if (packed) {
        const size_t prefix = GZIP_INPUT_PREFIX.size();
        decodeRatingFile(data + prefix, size - prefix, rows);
    }
    loadRatingTable(file, rows, packed || plain);
}

void fuzzCampaignSeq(const uint8_t* data, size_t size) {
    const std::vector<CampaignSeqEntry> entries = parseCampaignSeq(data, size);
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n' ? 1 : 0;
    if (entries.size() > lines)
        std::abort();
    for (const CampaignSeqEntry& entry : entries) {
        if (entry.text.find_first_of(std::string_view("\r\n\t\0", 4)) != std::string::npos ||
            entry.ratingName.find_first_of(std::string_view("\r\n\t \0", 5)) != std::string::npos)
            std::abort();
        if (entry.heading && !entry.ratingName.empty())
            std::abort();
    }
    // Read through the data search paths, the file gives the same entries.
    writeOrAbort(CAMPAIGN_SEQ_FILE, data, size);
    mountScratch();
    const std::vector<CampaignSeqEntry> read = readCampaignSeq();
    if (read.size() != entries.size())
        std::abort();
    for (size_t i = 0; i < read.size(); ++i) {
        if (read[i].text != entries[i].text || read[i].ratingName != entries[i].ratingName ||
            read[i].heading != entries[i].heading)
            std::abort();
    }
}

void checkCreditLines(const std::vector<std::string>& lines) {
    if (lines.size() > static_cast<size_t>(CREDITS_MAX_LINES))
        std::abort();
    for (const std::string& line : lines) {
        if (line.size() >= static_cast<size_t>(CREDITS_LINE_BYTES) || line.find('\n') != std::string::npos ||
            line.find('\0') != std::string::npos)
            std::abort();
    }
}

void fuzzCredits(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    // "credits.seq" as plain lines, and the hidden credits unscrambled.
    checkCreditLines(creditLines(bytes, 0));
    checkCreditLines(creditLines(bytes, CREDITS_TEXT_SCRAMBLE));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    (void)menuScreen();
    clearFuzzFolder();
    const auto kind = static_cast<MenuFile>(data[0] % static_cast<uint8_t>(MenuFile::COUNT));
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (kind) {
    case MenuFile::BRIEFING:
        fuzzBriefing(rest, restSize);
        break;
    case MenuFile::RATING_TABLE:
        fuzzRatingTable(rest, restSize);
        break;
    case MenuFile::CAMPAIGN_SEQ:
        fuzzCampaignSeq(rest, restSize);
        break;
    case MenuFile::CREDITS:
        fuzzCredits(rest, restSize);
        break;
    case MenuFile::COUNT:
        break;
    }
    unmountAll();
    return 0;
}
