#pragma once
// MenuTextFile: a whole text file read into memory through the file index and addressed by line
// (lines end at a line feed); tabs become blanks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MenuTextFile {
  public:
    // Frees the old text and reads the named file; a null name only clears. False when the file
    // cannot be read (the text stays empty).
    bool load(const char* name);
    // Copies line i (up to its line feed, carriage return or the end) into out, cut to size - 1
    // bytes and terminated; false (and an empty text) for a line past the count.
    bool line(int32_t index, char* out, size_t size) const;

    int32_t lineCount() const { return static_cast<int32_t>(lineStarts_.size()); }
    size_t size() const { return text_.size(); }
    const char* text() const { return text_.c_str(); }

  private:
    std::string text_;
    std::vector<size_t> lineStarts_;
};
