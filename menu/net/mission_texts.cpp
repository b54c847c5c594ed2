// A mission's language file over the texts the container brought: the description and the phrases'
// texts are replaced where the file has them, keys and order stay.
//
//   mis_phrases2: u32 count, then count entries of {u32 key length, key bytes, u32 text length, text
//   bytes}, no terminating zeros.
//
// Trust: the phrases file is read whole before anything is written; a count or length that the
// file's bytes cannot hold refuses it and leaves it as it was.
#include "menu/net/mission_texts.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/file_stream.h"
#include "engine/file/file_system.h"
#include "engine/file/resource_stream.h"
#include "engine/file/stream_copy.h"
#include "menu/net/exchange_paths.h"
#include "engine/file/plain_file_name.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr const char* DESCRIPTION_FILE = "mis_desc";
constexpr const char* PHRASES_FILE = "mis_phrases2";
// The smallest entry: two lengths with no bytes after them.
constexpr size_t SMALLEST_PHRASE_BYTES = 8;

struct Phrase {
    std::string key;
    std::string text;
};

// One counted string; false when its length runs past the bytes.
bool readCounted(ByteReader& in, std::string& text) {
    const uint32_t length = in.readU32();
    if (!in.ok() || length > in.remaining())
        return false;
    text.resize(length);
    return in.readBytes(text.data(), length);
}

// Every entry of the file's bytes; false when the count or a length is more than the bytes hold.
bool decodePhrases(const std::vector<uint8_t>& bytes, std::vector<Phrase>& phrases) {
    ByteReader in(bytes.data(), bytes.size());
    const uint32_t count = in.readU32();
    if (!in.ok() || count > in.remaining() / SMALLEST_PHRASE_BYTES)
        return false;
    phrases.resize(count);
    for (Phrase& phrase : phrases)
        if (!readCounted(in, phrase.key) || !readCounted(in, phrase.text))
            return false;
    return true;
}

void writeCounted(ByteWriter& out, const std::string& text) {
    out.writeU32(static_cast<uint32_t>(text.size()));
    out.writeBytes(text.data(), text.size());
}

std::vector<uint8_t> encodePhrases(const std::vector<Phrase>& phrases) {
    ByteWriter out;
    out.writeU32(static_cast<uint32_t>(phrases.size()));
    for (const Phrase& phrase : phrases) {
        writeCounted(out, phrase.key);
        writeCounted(out, phrase.text);
    }
    return out.take();
}

bool readWholeFile(const char* fileName, const Stream& prototype, std::vector<uint8_t>& bytes) {
    const std::unique_ptr<Stream> file = prototype.fileSystem().newStream();
    if (fileName == nullptr || file->open(fileName, OPEN_READ) == 0)
        return false;
    const bool read = readStreamToEnd(*file, bytes);
    file->close();
    return read;
}

bool writeWholeFile(const char* fileName, const Stream& prototype, const std::vector<uint8_t>& bytes) {
    const std::unique_ptr<Stream> file = prototype.fileSystem().newStream();
    if (file->open(fileName, OPEN_CREATE) == 0)
        return false;
    const auto size = static_cast<int32_t>(bytes.size());
    const bool written = bytes.empty() || file->write(bytes.data(), static_cast<uint32_t>(size)) == size;
    file->close();
    return written;
}

// The description of the table, written without a terminating zero, when it has one.
void replaceDescription(const TextTable& table, const std::string& textKey) {
    const std::string name = textKey + "_DESC";
    const char* text = table.find(name.c_str());
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    (void)writeWholeFile(togamePath(DESCRIPTION_FILE).c_str(), FileStream(),
                         std::vector<uint8_t>(text, text + length));
}
} // namespace

void applyMissionTexts(const MissionExtraInfo& info) {
    // The name comes from the container: only a plain name is looked up among the data.
    if (info.hasLanguageFile == 0 || !isPlainFileName(info.languageFile))
        return;
    TextTable table;
    if (table.load(info.languageFile.c_str(), ResourceStream()) == 0)
        return;
    replaceDescription(table, info.textKey);
    (void)rewritePhrases(table, info.textKey.c_str(), togamePath(PHRASES_FILE).c_str(), FileStream());
}

int rewritePhrases(const TextTable& table, const char* textKey, const char* fileName,
                   const Stream& prototype) {
    std::vector<uint8_t> bytes;
    std::vector<Phrase> phrases;
    if (textKey == nullptr || !readWholeFile(fileName, prototype, bytes) || !decodePhrases(bytes, phrases))
        return 0;
    for (size_t i = 0; i < phrases.size(); ++i) {
        const std::string name = std::string(textKey) + "_TXT" + std::to_string(i);
        if (const char* text = table.find(name.c_str()))
            phrases[i].text = text;
    }
    return writeWholeFile(fileName, prototype, encodePhrases(phrases)) ? 1 : 0;
}
