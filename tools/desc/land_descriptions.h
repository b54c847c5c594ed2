#pragma once
// Writes the land descriptions "land\<name>" of a game folder, one for each of the twelve land types:
// the type's sprite list ("level", or "level1" and "level2" for the cliffs) and whatever lines a
// caller adds for a type (the stage values of the house and bridge types, damaged lines for tests).
// With no lines added every type loads on a map without land objects.
#include <array>
#include <string>
#include <vector>

class DescWriter;

constexpr size_t LAND_DESCRIPTION_TYPES = 12;

// Lines added after the level lines, by land type index (the type byte of a land object).
using LandDescriptionLines = std::array<std::vector<std::string>, LAND_DESCRIPTION_TYPES>;

// The file name of a land type's description: "land\" and the type's name.
std::string landDescriptionFile(size_t typeIndex);
// The lines of a type's description: a comment, its level lines, then the added lines.
std::vector<std::string> landDescriptionLines(size_t typeIndex, const std::vector<std::string>& added);
// Writes the twelve files; false when one cannot be written.
bool writeLandDescriptions(const DescWriter& writer, const LandDescriptionLines& added = {});
