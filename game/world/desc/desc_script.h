#pragma once
// The reader of every description-style text file: delivers one statement at a time, split into
// words, after skipping '-' comments, following '#' and '@' includes and replacing "$name" words by
// the texts of "desc.lng". Includes are bounded twice: at most 64 files are open at once, and at most
// 256 includes are opened in all while one top-level file is read, since a few lines that include
// their own file would otherwise nest into some 2^63 statements. An include line past either bound is
// not opened but delivered as a statement, which its caller normally refuses.
// While a top-level file is open, only the first few errors reported (by whoever reports them) show a
// box; the rest go to the debug log only, so a damaged file cannot bury the player in boxes.
#include <cstdint>
#include <memory>
#include <string>

class ErrorBoxLimit;
class Stream;
class TextTable;
struct Tokenizer;

constexpr int DESC_SCRIPT_MAX_FILES = 64;
constexpr int DESC_SCRIPT_MAX_INCLUDE_OPENS = 256; // per top-level file
constexpr int DESC_LINE_SIZE = 256;                // 255 characters and the terminator
constexpr int DESC_SCRIPT_BOXED_ERRORS = 5;        // per top-level file; later ones are logged only

class DescScript {
  public:
    DescScript();
    ~DescScript();
    DescScript(const DescScript&) = delete;
    DescScript& operator=(const DescScript&) = delete;

    // Opens the top-level file on a new stream of the data file system that `dataFiles` belongs to;
    // the first open loads "desc.lng". False, silently, when the file cannot be opened.
    [[nodiscard]] bool open(const char* fileName, const Stream& dataFiles);
    // The next statement into `words`; false at the end of the top-level file or with no file open.
    // The raw line, as read and before "$" replacement, goes to `rawLine` (256 bytes) when given.
    [[nodiscard]] bool readLine(Tokenizer& words, char* rawLine = nullptr);
    // Closes every open file and ends its error box limit; the texts stay loaded.
    void reset();
    const char* fileName() const { return fileName_.c_str(); }
    int depth() const { return depth_; }
    // Includes opened since the top-level file was opened.
    int includeOpens() const { return includeOpens_; }

  private:
    void replaceTexts(Tokenizer& words) const;

    std::unique_ptr<TextTable> texts_;
    std::string fileName_;
    int depth_ = -1;
    int includeOpens_ = 0;
    std::unique_ptr<Stream> files_[DESC_SCRIPT_MAX_FILES];
    std::unique_ptr<ErrorBoxLimit> boxLimit_; // while a top-level file is open
    char line_[DESC_LINE_SIZE] = {};
};

// Reads every statement of a settings file of the data files with the parser. A refused statement is
// reported under the tag with the error format, its first word as written standing for "%s", and
// reading goes on. False, silently, only when the file cannot be opened.
[[nodiscard]] bool readDescStatements(const char* fileName, bool (*parse)(const Tokenizer& words),
                                      const char* errorTag, const char* errorFormat);
