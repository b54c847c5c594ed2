// Phrases.
//
// "XCHNG\TOGAME\mis_phrases2" (little-endian): u32 n, then n records of
//   u32 a, a bytes   the sound scheme's name
//   u32 b, b bytes   the text
// Neither string carries a terminator. The count and every length are checked against the bytes
// left before anything is allocated: a record takes at least its two lengths, and a length past the
// end of the file (0xFFFFFFFF among them, whose terminator would not fit) fails the load.
#include "game/world/mission/phrases.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/file/stream_fields.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "game/flow/flow.h"
#include "game/flow/savegame.h"
#include "game/units/session_values.h"
#include "game/view/view.h"
#include "game/world/mission/mission.h"
#include "game/world/mission/phrases_local.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr char MIS_PHRASES_FILE[] = "XCHNG\\TOGAME\\mis_phrases2";
constexpr char NO_PHRASES_FILE[] = "no togame.misphrases2";
constexpr char TOO_MANY_PHRASES[] = "too many phrases (%u) in togame.misphrases2";
constexpr char SHORT_PHRASES_FILE[] = "short togame.misphrases2 at phrase %u";
constexpr char NO_PHRASE_MEMORY[] = "no memory for %u phrases";

constexpr char TABLE_TAG[] = "phrases";
constexpr char TEXT_TAG[] = "phrase_text";

constexpr uint32_t FILE_RECORD_MIN = 4 + 4; // the two lengths of an empty record
// A saved phrase without a text: the sound reference and the text length.
constexpr uint32_t SAVED_PHRASE_MIN = SOUND_REF_SAVE_SIZE + 4;

constexpr int32_t NO_PLACE = -1;
constexpr int32_t MESSAGE_WINDOW_PAGE = 8; // of "menu.dat"
constexpr int32_t BLINK_MARK = 0;

// A text of length bytes on the tagged heap, one byte longer and terminated; null when it cannot be
// allocated.
char* newText(const uint8_t* bytes, size_t length) {
    if (length >= UINT32_MAX)
        return nullptr;
    auto* text = static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(length + 1), TEXT_TAG));
    if (text == nullptr)
        return nullptr;
    if (length > 0)
        std::memcpy(text, bytes, length);
    text[length] = '\0';
    return text;
}

void freeTable() {
    for (uint32_t i = 0; i < g_phrases.count; ++i)
        g_phrases.phrases[i].freeText();
    KZ_mem_free(g_phrases.phrases);
    g_phrases = {};
}

// Looks the scheme up quietly and without loading it: "none" and an unknown name both leave no sound.
void findPhraseSound(SoundRef& sound, const std::string& name) {
    sound.clear();
    SoundScheme* scheme = nullptr;
    if (SoundSystem::findScheme(name.c_str(), &scheme, 0, 1) != 0)
        sound.scheme = scheme;
}

void playPhraseVoice(const SoundRef& sound) {
    if (sound.scheme != nullptr)
        SoundSystem::playVoice(sound.scheme, sound.volume, sound.delay);
}

// One record of "mis_phrases2" into an empty phrase; false when a length passes the end.
bool readFileRecord(ByteReader& in, Phrase& phrase) {
    const uint32_t nameLength = in.readU32();
    if (!in.ok() || nameLength > in.remaining())
        return false;
    std::string name(nameLength, '\0');
    if (!in.readBytes(name.data(), nameLength))
        return false;
    // The name ends at its first zero byte, as a terminated string would.
    name.resize(std::strlen(name.c_str()));
    findPhraseSound(phrase.sound, name);
    const uint32_t textLength = in.readU32();
    if (!in.ok() || textLength > in.remaining())
        return false;
    std::vector<uint8_t> text(textLength);
    if (!in.readBytes(text.data(), textLength))
        return false;
    phrase.freeText();
    phrase.text = newText(text.data(), text.size());
    return phrase.text != nullptr;
}

bool failLoad(const char* format, uint32_t value) {
    freeTable();
    showError(MIS_PHRASE_TAG, format, value);
    return false;
}
} // namespace

PhraseTable g_phrases = {};

void addPhraseLines(const char* text, int32_t x, int32_t y, const PhraseLineSink& addLine) {
    if (text == nullptr)
        return;
    std::string line;
    for (const char* at = text; *at != '\0';) {
        const size_t length = std::strcspn(at, "\r\n");
        line.assign(at, length);
        addLine(x, y, line.c_str());
        x = NO_PLACE;
        y = NO_PLACE;
        at += length;
        if (*at == '\r')
            ++at;
        if (*at == '\n')
            ++at;
    }
}

void Phrase::say(int32_t x, int32_t y) const {
    playPhraseVoice(sound);
    addPhraseLines(text, x, y, [](int32_t lineX, int32_t lineY, const char* line) {
        messageLog.addf(lineX, lineY, "%s", line);
    });
}

void Phrase::showWindow(int32_t x, int32_t y) const {
    if (Replay::mode() == Replay::MODE_PLAYBACK)
        return;
    playPhraseVoice(sound);
    if (!isNetworkGame())
        pauseForMenuWindow();
    setMissionDescriptionText(text != nullptr ? text : "");
    if (MenuWindow* window = newMenuWindow(); window != nullptr)
        loadMenuPage(window, MESSAGE_WINDOW_PAGE);
    if (x != NO_PLACE && y != NO_PLACE)
        Minimap::blinkAtCell(x, y, BLINK_MARK);
}

void Phrase::save(SaveOut& out) const {
    sound.save(out, 0);
    const size_t length = text != nullptr ? std::strlen(text) + 1 : 0;
    out.u32(static_cast<uint32_t>(length));
    out.bytes(text, length);
}

bool Phrase::load(SaveIn& in) {
    freeText();
    if (!sound.load(in))
        return false;
    const uint32_t length = in.u32();
    if (!in.within(length, streamLengthBound(in.stream(), SAVED_PHRASE_TEXT_MAX), "phrase text length"))
        return false;
    std::vector<uint8_t> bytes(length);
    if (!in.bytes(bytes.data(), bytes.size()))
        return false;
    if (length == 0)
        return true;
    text = newText(bytes.data(), bytes.size());
    return text != nullptr || in.refuse("no memory for a phrase text");
}

void Phrase::freeText() {
    KZ_mem_free(text);
    text = nullptr;
}

Phrase* missionPhrase(uint32_t index) {
    return index < g_phrases.count ? &g_phrases.phrases[index] : nullptr;
}

bool resizePhrases(uint32_t count) {
    freeTable();
    if (count == 0)
        return true;
    const uint64_t bytes = uint64_t{count} * sizeof(Phrase);
    if (bytes > UINT32_MAX)
        return false;
    auto* phrases = static_cast<Phrase*>(KZ_mem_alloc(static_cast<uint32_t>(bytes), TABLE_TAG));
    if (phrases == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        phrases[i].text = nullptr;
        phrases[i].sound.clear();
    }
    g_phrases = {count, phrases};
    return true;
}

bool loadPhrases() {
    FileStream file;
    if (!file.open(MIS_PHRASES_FILE, OPEN_READ)) {
        freeTable();
        showError(MIS_PHRASE_TAG, "%s", NO_PHRASES_FILE);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readStreamToEnd(file, bytes))
        return failLoad(SHORT_PHRASES_FILE, 0);
    ByteReader in(bytes.data(), bytes.size());
    const uint32_t count = in.readU32();
    if (!in.ok())
        return failLoad(SHORT_PHRASES_FILE, 0);
    if (count > in.remaining() / FILE_RECORD_MIN)
        return failLoad(TOO_MANY_PHRASES, count);
    if (!resizePhrases(count))
        return failLoad(NO_PHRASE_MEMORY, count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!readFileRecord(in, g_phrases.phrases[i]))
            return failLoad(SHORT_PHRASES_FILE, i);
    }
    return true;
}

void savePhraseTable(SaveOut& out) {
    out.u32(g_phrases.count);
    for (uint32_t i = 0; i < g_phrases.count; ++i)
        g_phrases.phrases[i].save(out);
}

bool loadPhraseTable(SaveIn& in) {
    freeTable();
    const uint32_t count = in.u32();
    if (!in.within(count, streamLengthBound(in.stream(), UINT32_MAX) / SAVED_PHRASE_MIN, "phrase count"))
        return false;
    if (!resizePhrases(count))
        return in.refuse("no memory for the phrases");
    for (uint32_t i = 0; i < count; ++i) {
        if (!g_phrases.phrases[i].load(in)) {
            freeTable();
            return false;
        }
    }
    return true;
}

bool readMissionPhrases() {
    return loadPhrases();
}

void freePhrases() {
    // Freeing never allocates, so emptying the table cannot fail.
    (void)resizePhrases(0);
}
