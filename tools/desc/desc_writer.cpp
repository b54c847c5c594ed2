/*
 * Turns statements into text files below one folder. The list, description, text, name and hit
 * type methods only format their lines and pass them to writeLines, which replaces the whole file,
 * while appendLines adds to one that exists. Both get the disk path from pathOf and report failure
 * through the stream's state.
 */
#include "tools/desc/desc_writer.h"

#include <filesystem>
#include <fstream>

namespace {
constexpr char LINE_END[] = "\r\n";
constexpr char SEPARATORS[] = " \t,=\x1A";
} // namespace

DescWriter::DescWriter(std::string folder) : folder_(std::move(folder)) {}

std::string DescWriter::pathOf(const std::string& name) const {
    std::string relative = name;
    // With the folder "demo", "misc\sounds" becomes "demo/misc/sounds".
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return folder_ + "/" + relative;
}

bool DescWriter::writeLines(const std::string& name, const std::vector<std::string>& lines) const {
    std::filesystem::path file = pathOf(name);
    std::error_code error;
    // The error is not checked here: without the folder the open below fails, and the result shows
    // it.
    std::filesystem::create_directories(file.parent_path(), error);
    // Binary mode keeps LINE_END as it is; text mode on Windows would write CR CR LF.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        out << line << LINE_END;
    // Closing flushes the buffer, so a write that fails only then still turns the result false.
    out.close();
    return static_cast<bool>(out);
}

bool DescWriter::appendLines(const std::string& name, const std::vector<std::string>& lines) const {
    const std::filesystem::path file = pathOf(name);
    std::error_code error;
    // Opening for append would create a missing file, so its existence is tested first.
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    for (const std::string& line : lines)
        out << line << LINE_END;
    out.close();
    return static_cast<bool>(out);
}

bool DescWriter::writeList(const std::string& kind, const std::vector<DescListEntry>& entries) const {
    std::vector<std::string> lines;
    for (const DescListEntry& entry : entries)
        lines.push_back(entry.type + " " + entry.name);
    return writeLines(kind + "\\" + kind, lines);
}

bool DescWriter::writeDesc(const std::string& kind, const std::string& name,
                           const std::vector<std::string>& lines) const {
    return writeLines(kind + "\\" + name, lines);
}

bool DescWriter::writeTexts(const std::vector<std::pair<std::string, std::string>>& texts) const {
    std::vector<std::string> lines;
    for (const auto& [name, text] : texts)
        lines.push_back(name + " " + text);
    return writeLines("desc.lng", lines);
}

bool DescWriter::writeNameList(const std::string& name, const std::vector<std::string>& names) const {
    return writeLines(name, names);
}

bool DescWriter::writeHitTypes(const std::vector<HitTypeLine>& hitTypes) const {
    std::vector<std::string> lines;
    // {"shell", 64, 8, "all", 0} gives "shell 64 8 all 0".
    for (const HitTypeLine& hit : hitTypes)
        lines.push_back(hit.name + " " + std::to_string(hit.radius) + " " + std::to_string(hit.falloffStep) +
                        " " + hit.area + " " + std::to_string(hit.chance));
    return writeLines("hitsnames", lines);
}

std::string quoteWord(const std::string& word) {
    // An empty word is quoted too, as it would otherwise leave nothing on its line.
    if (!word.empty() && word.find_first_of(SEPARATORS) == std::string::npos)
        return word;
    return "\"" + word + "\"";
}
