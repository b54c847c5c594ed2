/*
 * Keeps named texts in one buffer of fixed size and finds them through an open-addressed hash
 * table. load() reads a file line by line: add() enters a name with the current end of the buffer
 * as its offset, then appendText() writes the text there with its escapes expanded, and later
 * lines may extend it. The buffer is never resized, so pointers from find() stay valid across
 * later loads, while clear() blanks what they point at. A full buffer ends the load early.
 */
#include "engine/file/file.h"
#include "engine/log/debug_log.h"
#include "engine/text/text.h"
#include "engine/text/tokenizer.h"
#include "platform/win32/byte_order_mark.h"

#include <cstring>
#include <zlib.h>

TextTable textTable;

namespace {
constexpr int LNG_LINE_SIZE = 4096;

bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// A character without a case here stands for itself, so an escaped quote or backslash gives just
// that character. A digit gives the byte of its value and only one digit is taken: \12 writes byte
// 1, then the character 2.
char simpleEscape(char c) {
    switch (c) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    default:
        return c >= '0' && c <= '9' ? static_cast<char>(c - '0') : c;
    }
}
} // namespace

// Names made of the same letters share the low half of the sum and so start probing at the same
// slot: "AB" gives 0x00C40083 and "BA" 0x00C50083, both slot 131 of 4096.
uint32_t textNameHash(const char* name) {
    return static_cast<uint32_t>(
        adler32(0, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name))));
}

TextTable::TextTable() {
    clear();
}

void TextTable::clear() {
    buffer_.assign(TEXT_BUFFER_SIZE, '\0');
    used_ = 0;
    full_ = false;
    slots_.assign(TEXT_SLOTS_AT_START, Slot{});
    count_ = 0;
}

bool TextTable::put(char c) {
    // The last byte stays for the terminator of a text cut at the end of the buffer.
    if (used_ + 1 >= TEXT_BUFFER_SIZE) {
        full_ = true;
        return false;
    }
    buffer_[used_++] = c;
    return true;
}

uint32_t TextTable::appendText(const char* line, uint32_t continuation) {
    if (used_ >= TEXT_BUFFER_SIZE) {
        full_ = true;
        return 0;
    }
    while (isBlankOrTab(*line))
        ++line;
    if (*line == '\0' && continuation)
        put('\n');
    uint32_t continues = 0;
    for (const char* p = line; *p != '\0'; ++p) {
        if (*p != '\\') {
            put(*p);
            continue;
        }
        if (p[1] == '\0') {
            continues = 1;
            break;
        }
        ++p;
        if (*p == 'x') {
            // Takes every hex digit that follows and keeps the low eight bits: \x141 runs through
            // 0x01, 0x14 and 0x41 and writes "A".
            int value = 0;
            while (hexDigit(p[1]) >= 0)
                value = (value * 16 + hexDigit(*++p)) & 0xFF;
            put(static_cast<char>(value));
        } else {
            put(simpleEscape(*p));
        }
    }
    // The terminator always fits: put() keeps its byte free.
    buffer_[used_++] = '\0';
    if (used_ >= TEXT_BUFFER_SIZE)
        full_ = true;
    return continues;
}

bool TextTable::add(const char* name, uint32_t hash, uint32_t textOffset) {
    // Growing once no slot is free guarantees an empty slot, without which the unbounded probe
    // below might not end.
    if (count_ >= slots_.size())
        grow();
    uint32_t mask = static_cast<uint32_t>(slots_.size()) - 1;
    for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.text == 0xFFFFFFFF) {
            slot = Slot{hash, textOffset, name};
            ++count_;
            return true;
        }
        // Names are compared, not only their hashes: different names may share a hash.
        if (slot.hash == hash && slot.name == name)
            return false;
    }
}

// Doubling keeps the slot count a power of two, which the masks rely on. The stored hashes place
// the entries again without reading the names.
void TextTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    uint32_t mask = static_cast<uint32_t>(slots_.size()) - 1;
    for (Slot& slot : old) {
        if (slot.text == 0xFFFFFFFF)
            continue;
        uint32_t i = slot.hash & mask;
        while (slots_[i].text != 0xFFFFFFFF)
            i = (i + 1) & mask;
        slots_[i] = std::move(slot);
    }
}

const char* TextTable::find(const char* name) const {
    uint32_t hash = textNameHash(name);
    uint32_t mask = static_cast<uint32_t>(slots_.size()) - 1;
    // The probe limit ends the search for an absent name when every slot is taken, as add() grows
    // the table only on the next call.
    for (uint32_t probes = 0, i = hash & mask; probes < slots_.size(); ++probes, i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.text == 0xFFFFFFFF)
            return nullptr; // slots are never emptied, so the name would have been placed here
        if (slot.hash == hash && slot.name == name)
            return buffer_.data() + slot.text;
    }
    return nullptr;
}

uint32_t TextTable::load(const char* fileName, const Stream& prototype) {
    std::unique_ptr<Stream> stream = prototype.fileSystem().newStream();
    if (!stream || !stream->open(fileName, OPEN_READ))
        return 0;
    std::vector<char> line(LNG_LINE_SIZE);
    bool haveText = false;  // a text was added that continuation lines extend
    bool continues = false; // the last line ended with a backslash
    full_ = false;
    for (bool first = true; !full_ && stream->readLine(line.data(), LNG_LINE_SIZE) >= 0; first = false) {
        const char* text = first ? skipByteOrderMark(line.data()) : line.data();
        if (continues && haveText) {
            --used_; // the next line joins without a blank
            continues = appendText(text, 0) != 0;
            continue;
        }
        if (text[0] == '\0' || isBlankOrTab(text[0])) {
            if (!haveText)
                continue;
            buffer_[used_ - 1] = ' '; // the previous text's end becomes one blank
            // After "one", an empty line gives "one", the blank and a line break.
            continues = appendText(text, 1) != 0;
            continue;
        }
        size_t nameLength = 0;
        while (text[nameLength] != '\0' && !isBlankOrTab(text[nameLength]))
            ++nameLength;
        std::string name(text, nameLength);
        // The name goes in before its text because used_ is still the offset where that text will
        // begin; a repeated name leaves the buffer untouched.
        if (!add(name.c_str(), textNameHash(name.c_str()), used_)) {
            continues = false; // the entry and the text on its line are ignored
            continue;
        }
        continues = appendText(text + nameLength, 0) != 0;
        haveText = true;
    }
    if (full_)
        logf("text table full: %s cut short\n", fileName);
    return 1;
}
