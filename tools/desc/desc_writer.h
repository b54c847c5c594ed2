#pragma once
// Writes the description files of a game folder: the list file and the files of each description
// kind, "desc.lng", the name lists, "misc\misc" and "misc\sounds". Names are given the Windows way
// ("units\units") and written below the folder with slashes; lines end in CR LF as the game's own
// text files do.
#include <cstdint>
#include <string>
#include <vector>

struct DescListEntry {
    std::string type; // the type word
    std::string name;
};

// One line of "hitsnames".
struct HitTypeLine {
    std::string name;
    int32_t radius;
    int32_t falloffStep;
    std::string area; // "all", "one", "one2x" or "air"
    int32_t chance;
};

class DescWriter {
  public:
    explicit DescWriter(std::string folder);

    // Any text file of the folder, one statement per line; false when it cannot be written.
    bool writeLines(const std::string& name, const std::vector<std::string>& lines) const;
    // Adds lines at the end of a text file of the folder (a fixture's variation of a description the
    // set already wrote); false when the file is missing or cannot be written.
    bool appendLines(const std::string& name, const std::vector<std::string>& lines) const;
    // "kind\kind": one "type name" line per entry.
    bool writeList(const std::string& kind, const std::vector<DescListEntry>& entries) const;
    // "kind\name".
    bool writeDesc(const std::string& kind, const std::string& name,
                   const std::vector<std::string>& lines) const;
    // "desc.lng": one "NAME text" line per entry.
    bool writeTexts(const std::vector<std::pair<std::string, std::string>>& texts) const;
    // A name list ("targettypes", "groundtypes", "boomtypes", "selunittypes", "priceptypes",
    // "soundtypes"): one name per line.
    bool writeNameList(const std::string& name, const std::vector<std::string>& names) const;
    bool writeHitTypes(const std::vector<HitTypeLine>& hitTypes) const;
    bool writeMisc(const std::vector<std::string>& lines) const { return writeLines("misc\\misc", lines); }
    bool writeSounds(const std::vector<std::string>& lines) const {
        return writeLines("misc\\sounds", lines);
    }

    // The disk path of a Windows-style name inside the folder.
    std::string pathOf(const std::string& name) const;

  private:
    std::string folder_;
};

// A word in double quotes when it holds a separator, so that it stays one word.
std::string quoteWord(const std::string& word);
