#pragma once
// The exchange folder "XCHNG" below the working folder, through which the menu and the game module
// hand each other everything beyond the SessionSetup: "TOGAME" (what the game starts from), "FROMGAME"
// (what a finished game leaves) and "STATE" (a campaign's map from mission to mission, and the replay
// being recorded). Names are Windows-style names of the platform's file layer.
#include <string>

constexpr const char* EXCHANGE_TOGAME = "XCHNG\\TOGAME\\";
constexpr const char* EXCHANGE_FROMGAME = "XCHNG\\FROMGAME\\";
constexpr const char* EXCHANGE_STATE = "XCHNG\\STATE\\";

inline std::string togamePath(const char* file) {
    return std::string(EXCHANGE_TOGAME) + file;
}
inline std::string fromgamePath(const char* file) {
    return std::string(EXCHANGE_FROMGAME) + file;
}
inline std::string statePath(const char* file) {
    return std::string(EXCHANGE_STATE) + file;
}
