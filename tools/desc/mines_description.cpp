/*
 * Turns the mine settings into lines of a key and its value, and writes them as one file.
 */
#include "tools/desc/mines_description.h"

#include "tools/desc/desc_writer.h"

std::vector<std::string> minesDescriptionLines(const MinesDescription& mines) {
    std::vector<std::string> lines = {"- mines"};
    const auto number = [&](const char* key, int32_t value) {
        // The brackets make the right side a std::string first; without them two character
        // pointers would be added, which does not compile. Zero is written like any other number,
        // while an empty name gives no line.
        lines.push_back(key + (" " + std::to_string(value)));
    };
    const auto name = [&](const char* key, const std::string& value) {
        if (!value.empty())
            lines.push_back(key + (" " + quoteWord(value)));
    };
    number("vor", mines.vor);
    name("shot", mines.shot);
    name("shotauto", mines.shotAuto);
    name("shotsold", mines.shotSold);
    number("damage", mines.damage);
    number("level", mines.level);
    number("destroyobjs", mines.destroyObjs);
    number("radius", mines.radius);
    number("expldelay", mines.explDelay);
    return lines;
}

bool writeMinesDescription(const DescWriter& writer, const MinesDescription& mines) {
    return writer.writeLines(MINES_DESCRIPTION_FILE, minesDescriptionLines(mines));
}
