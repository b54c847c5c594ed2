#pragma once
// File name masks: "?" stands for exactly one character, "*" for any run of characters (also none);
// everything else for itself, letter case included. A mask without either must equal the name.
[[nodiscard]] bool wildcardMatch(const char* mask, const char* name);
