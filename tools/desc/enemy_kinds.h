#pragma once
// The enemy's twins of the basic unit and aircraft kinds: the same descriptions under names of the prefix
// "ru_", whose graphics files carry the same prefix (the same pictures in the enemy's paint), and whose
// escaping crew, riders, workers and flying or landed forms are the enemy's own twins, so that nothing
// of the enemy's wears the first side's look.
#include <string>
#include <vector>

constexpr const char* ENEMY_KIND_PREFIX = "ru_";

// The enemy's twin of a kind or graphics file name.
std::string enemyKindName(const std::string& name);
// The twin's lines: "file" names the twin's graphics (a borrowed "file !x" the twin "!ru_x");
// "crew_unit", "soldonarmor", "planeform" and "unitform" name the twins of their kinds ("none" stays);
// the first side's "camouflage" becomes the enemy's. Every other line stays as it is.
std::vector<std::string> enemyKindLines(const std::vector<std::string>& lines);
