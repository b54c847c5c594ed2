#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "engine/text/text.h"
#include "platform/win32/byte_order_mark.h"

#include <cstdio>
#include <cstring>

const char** gameTexts = nullptr;
uint32_t gameTextCount = 0;

namespace {
constexpr int IDS_LINE_SIZE = 1024;
constexpr int KEY_MAP_LINE_SIZE = 256;
constexpr const char* LNG_FILE = "game.lng";
constexpr const char* IDS_FILE = "game_texts.h";
constexpr const char* TEXTS_BY_NUMBER_FILE = "game_texts.dat";
constexpr const char* KEY_MAP_FILE = "key.map";

// Fills texts[number] when the array has room.
void bind(const char** texts, uint32_t capacity, uint32_t number, const char* text) {
    if (texts != nullptr && number < capacity)
        texts[number] = text;
}

// Record i of a loaded record pack runs from records[i] to records[i + 1]. Only a record that ends in
// its terminator is a text: the others become null, as does the end pointer after the last record,
// so that no text pointer leads into the next record or past the block.
void keepTerminatedTexts(uint8_t** records, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const bool terminated = records[i + 1] > records[i] && records[i + 1][-1] == '\0';
        if (!terminated)
            records[i] = nullptr;
    }
    records[count] = nullptr;
}

// Binds every line of the key map; false when the file could not be read to its end (a damaged
// pack member or gzip file reads as an early end).
[[nodiscard]] bool readKeyMap(Stream& stream) {
    char line[KEY_MAP_LINE_SIZE];
    while (stream.readLine(line, sizeof line) >= 0)
        parseKeyMapLine(line);
    return !stream.failed();
}
} // namespace

uint32_t loadTextIds(const char* fileName, const Stream& prototype, uint32_t capacity, const char** texts) {
    std::unique_ptr<Stream> stream = prototype.fileSystem().newStream();
    if (!stream || !stream->open(fileName, OPEN_READ))
        return 0;
    uint32_t end = 0;
    char line[IDS_LINE_SIZE];
    for (bool first = true; stream->readLine(line, sizeof line) >= 0; first = false) {
        char name[IDS_LINE_SIZE];
        int number = 0;
        if (std::sscanf(first ? skipByteOrderMark(line) : line, "#define%1023s%d", name, &number) != 2)
            continue;
        // A number no text table could hold is a damaged line, not a reason to allocate gigabytes.
        if (number < 0 || number >= TEXT_NUMBER_LIMIT)
            continue;
        uint32_t n = static_cast<uint32_t>(number);
        bind(texts, capacity, n, textTable.find(name));
        end = n + 1 > end ? n + 1 : end;
        // NAME[1], NAME[2]... fill the numbers after it for as long as they exist.
        for (uint32_t k = 1; n + k < static_cast<uint32_t>(TEXT_NUMBER_LIMIT); ++k) {
            char indexed[IDS_LINE_SIZE + 16];
            std::snprintf(indexed, sizeof indexed, "%s[%u]", name, k);
            const char* text = textTable.find(indexed);
            if (text == nullptr)
                break;
            bind(texts, capacity, n + k, text);
            end = n + k + 1 > end ? n + k + 1 : end;
        }
    }
    return end;
}

bool loadLanguageTexts() {
    ResourceStream prototype;
    textTable.load(LNG_FILE, prototype);

    freeLanguageTexts();
    uint32_t count = loadTextIds(IDS_FILE, prototype, 0, nullptr);
    if (count > 0) {
        gameTexts = static_cast<const char**>(KZ_mem_alloc(count * sizeof(const char*), "lng-rs2"));
        if (gameTexts != nullptr) {
            std::memset(gameTexts, 0, count * sizeof(const char*));
            loadTextIds(IDS_FILE, prototype, count, gameTexts);
            gameTextCount = count;
        }
    } else {
        uint32_t records = 0;
        uint8_t** block = KZ_rs2_load(TEXTS_BY_NUMBER_FILE, &records);
        if (block != nullptr)
            keepTerminatedTexts(block, records);
        gameTexts = const_cast<const char**>(reinterpret_cast<char**>(block));
        gameTextCount = gameTexts != nullptr ? records : 0;
    }

    // A key map in the current folder overrides the one of the data.
    FileStream local;
    if (local.open(KEY_MAP_FILE, OPEN_READ)) {
        if (!readKeyMap(local)) {
            reportDamagedFile(KEY_MAP_FILE);
            return false;
        }
    } else {
        ResourceStream data;
        if (!KZ_file_open(KEY_MAP_FILE, data, 0))
            return false;
        if (!readKeyMap(data)) {
            reportDamagedFile(KEY_MAP_FILE);
            return false;
        }
    }
    return gameTexts != nullptr;
}

void freeLanguageTexts() {
    KZ_mem_free(gameTexts);
    gameTexts = nullptr;
    gameTextCount = 0;
}
