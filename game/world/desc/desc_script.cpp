/*
 * Reads statements through a stack of open files, where files_[0] is the top-level file and depth_
 * indexes the one being read, -1 meaning none. open resets the stack and fills its bottom, and
 * readLine pushes includes, pops finished files and hands out split lines with their "$" words
 * replaced. readDescStatements wraps that loop for callers that only supply a parser.
 */
#include "game/world/desc/desc_script.h"

#include "engine/file/file_system.h"
#include "engine/file/resource_stream.h"
#include "engine/file/stream.h"
#include "engine/log/error_box.h"
#include "engine/text/text.h"
#include "engine/text/tokenizer.h"

#include <cctype>
#include <cstring>

namespace {
constexpr char DESC_TEXTS_FILE[] = "desc.lng";

// The cast matters: tolower is undefined for negative values, which characters above 127 may have
// as plain char.
void lowerInPlace(char* text) {
    for (; *text != '\0'; ++text)
        *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}
} // namespace

DescScript::DescScript() = default;

DescScript::~DescScript() {
    reset();
}

bool DescScript::open(const char* fileName, const Stream& dataFiles) {
    // Drops a file still open from an earlier use. Since depth_ rises to 0 only after a successful
    // open, readLine returns false after a failed one.
    reset();
    if (!texts_) {
        texts_ = std::make_unique<TextTable>();
        texts_->load(DESC_TEXTS_FILE, dataFiles);
    }
    fileName_ = fileName;
    includeOpens_ = 0;
    std::unique_ptr<Stream> stream = dataFiles.fileSystem().newStream();
    if (!stream || !stream->open(fileName, OPEN_READ))
        return false;
    files_[0] = std::move(stream);
    depth_ = 0;
    boxLimit_ = std::make_unique<ErrorBoxLimit>(DESC_SCRIPT_BOXED_ERRORS);
    return true;
}

void DescScript::reset() {
    // Closes from the innermost file outwards. With depth_ at -1 nothing runs, so repeated calls
    // do no harm.
    for (int i = depth_; i >= 0; --i)
        files_[i].reset();
    depth_ = -1;
    boxLimit_.reset();
}

// Works on words already split, so a text containing spaces still fills a single word.
void DescScript::replaceTexts(Tokenizer& words) const {
    for (int i = 0; i < words.count; ++i) {
        if (words.text[i][0] != '$')
            continue;
        const char* text = texts_ ? texts_->find(words.text[i] + 1) : nullptr;
        // A missing name leaves an empty word, and a long text is cut to what a word holds: the
        // statement's caller refuses what it cannot use.
        if (text == nullptr)
            text = "";
        std::strncpy(words.text[i], text, TOKENIZER_WORD_SIZE - 1);
        words.text[i][TOKENIZER_WORD_SIZE - 1] = '\0';
        std::memcpy(words.lowerText[i], words.text[i], TOKENIZER_WORD_SIZE);
        lowerInPlace(words.lowerText[i]);
    }
}

bool DescScript::readLine(Tokenizer& words, char* rawLine) {
    char* line = rawLine != nullptr ? rawLine : line_;
    while (depth_ >= 0) {
        if (files_[depth_]->readLine(line, DESC_LINE_SIZE) < 0) {
            // At the end of an include, reading resumes in the including file after its include
            // line. Ending the top-level file takes depth_ to -1 and ends the loop.
            files_[depth_].reset();
            --depth_;
            continue;
        }
        if (line[0] == '-')
            continue;
        // The last usable index is 63, so 63 includes can nest below the top-level file. The open
        // count never drops when an include closes.
        if ((line[0] == '#' || line[0] == '@') && depth_ + 1 < DESC_SCRIPT_MAX_FILES &&
            includeOpens_ < DESC_SCRIPT_MAX_INCLUDE_OPENS) {
            // Only includes that open count: a missing one adds no lines, so it cannot multiply them.
            std::unique_ptr<Stream> include = files_[0]->fileSystem().newStream();
            // Everything after the marker is the file name. Once pushed, the include is read
            // before the rest of the current file.
            if (include && include->open(line + 1, OPEN_READ)) {
                files_[++depth_] = std::move(include);
                ++includeOpens_;
            }
            continue;
        }
        words.split(line);
        if (words.count == 0)
            continue;
        replaceTexts(words);
        return true;
    }
    return false;
}

bool readDescStatements(const char* fileName, bool (*parse)(const Tokenizer& words), const char* errorTag,
                        const char* errorFormat) {
    DescScript script;
    ResourceStream dataFiles;
    if (!script.open(fileName, dataFiles))
        return false;
    Tokenizer words;
    while (script.readLine(words)) {
        // The script stays open here, so its box limit covers these reports: the sixth refused
        // statement is only logged.
        if (!parse(words))
            showError(errorTag, errorFormat, words.text[0]);
    }
    return true;
}
