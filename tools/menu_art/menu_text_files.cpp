/*
 * Builds the text of three menu files from constant tables: the button and caption lines of the
 * screens, the labels those lines refer to, and the messages. Each screen has an array whose
 * entries become consecutive lines, and BLOCKS pins each array to a fixed first line, so the order
 * of the entries decides their line numbers. menuTextFile walks BLOCKS with a running line
 * counter, fills gaps with comment lines and throws when a block runs into the next. The screen
 * lines carry only keys; the words come from LABELS under the same key, so the two tables have to
 * change together. The span getters give the same tables to callers that want the entries and not
 * the file text.
 */
#include "tools/menu_art/menu_text_files.h"

#include <stdexcept>

namespace {

// A caption line without a hotkey. The empty third field is what makes menuTextFile leave the
// hotkey out, so the line ends after the key, as in "str $MNTXT_MAIN_TITLE".
constexpr MenuBlockLine str(const char* key) {
    return {"str", key, ""};
}
// A button line with its key and hotkey, written as "btn $MNTXT_MAIN_SINGLE S". The hotkey is
// separate from the "&" in the label: a new letter has to be set here and the mark moved in
// LABELS, or the button underlines a letter that is not its hotkey. Buttons on esc or enter have
// no mark in their labels.
constexpr MenuBlockLine btn(const char* key, const char* hotkey) {
    return {"btn", key, hotkey};
}

constexpr MenuBlockLine MAIN[] = {str("MNTXT_MAIN_TITLE"),        btn("MNTXT_MAIN_SINGLE", "S"),
                                  btn("MNTXT_MAIN_MULTI", "M"),   btn("MNTXT_MAIN_OPTIONS", "O"),
                                  btn("MNTXT_MAIN_RATINGS", "R"), btn("MNTXT_MAIN_REPLAYS", "P"),
                                  btn("MNTXT_MAIN_CREDITS", "C"), btn("MNTXT_MAIN_EXIT", "esc")};
constexpr MenuBlockLine PLAYERS[] = {str("MNTXT_PLAYER_TITLE"),       str("MNTXT_PLAYER_NAME"),
                                     str("MNTXT_PLAYER_LIST"),        btn("MNTXT_PLAYER_CAMPAIGN", "C"),
                                     btn("MNTXT_PLAYER_SINGLE", "S"), btn("MNTXT_PLAYER_LOAD", "L"),
                                     btn("MNTXT_BACK", "esc"),        btn("MNTXT_PLAYER_NEW", "N"),
                                     btn("MNTXT_PLAYER_DELETE", "D"), btn("MNTXT_PLAYER_RENAME", "R")};
constexpr MenuBlockLine NATIONS[] = {str("MNTXT_NATION_TITLE"),         btn("MNTXT_NATION_JAPAN", "J"),
                                     btn("MNTXT_NATION_RUSSIA", "U"),   btn("MNTXT_NATION_BRITAIN", "B"),
                                     btn("MNTXT_NATION_AMERICA", "A"),  btn("MNTXT_NATION_GERMANY", "G"),
                                     btn("MNTXT_NATION_MISSIONS", "M"), btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine SINGLE[] = {str("MNTXT_SINGLE_TITLE"),   str("MNTXT_SINGLE_LIST"),
                                    str("MNTXT_DESCRIPTION"),    str("MNTXT_MAP_SIZE"),
                                    btn("MNTXT_START", "enter"), btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine BRIEFING[] = {str("MNTXT_BRIEF_PARTS"), btn("MNTXT_START", "enter"),
                                      btn("MNTXT_BACK", "esc"), btn("MNTXT_BRIEF_AGAIN", "B"),
                                      btn("MNTXT_BRIEF_NEXT", "N")};
constexpr MenuBlockLine LOAD[] = {
    str("MNTXT_LOAD_TITLE"),     str("MNTXT_LOAD_LIST"),     str("MNTXT_LOAD_NEWEST"), str("MNTXT_LOAD_HINT"),
    str("MNTXT_LOAD_NET_TITLE"), btn("MNTXT_LOAD", "enter"), btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine MULTIPLAYER[] = {
    str("MNTXT_MULTI_TITLE"),       str("MNTXT_MULTI_PLAYERS"),   str("MNTXT_MULTI_REALNAME"),
    str("MNTXT_MULTI_CLAN"),        str("MNTXT_MULTI_WEB"),       str("MNTXT_MULTI_INFO"),
    str("MNTXT_CONNECT_TCP"),       str("MNTXT_CONNECT_IPX"),     str("MNTXT_CONNECT_MODEM"),
    btn("MNTXT_MULTI_CREATE", "C"), btn("MNTXT_MULTI_JOIN", "J"), btn("MNTXT_MULTI_LOAD", "L"),
    btn("MNTXT_BACK", "esc"),       btn("MNTXT_PLAYER_NEW", "N"), btn("MNTXT_PLAYER_RENAME", "R"),
    btn("MNTXT_PLAYER_DELETE", "D")};
constexpr MenuBlockLine MAPS[] = {str("MNTXT_MAPS_TITLE"),  str("MNTXT_DESCRIPTION"),
                                  str("MNTXT_MAP_SIZE"),    str("MNTXT_MAP_PLAYERS"),
                                  btn("MNTXT_OK", "enter"), btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine ROOM[] = {str("MNTXT_ROOM_SPEED"),
                                  str("MNTXT_ROOM_NATION"),
                                  str("MNTXT_ROOM_TEAM"),
                                  str("MNTXT_ROOM_DISABLED"),
                                  str("MNTXT_ROOM_FLAG_TIME"),
                                  str("MNTXT_ROOM_NO_FLAGS"),
                                  str("MNTXT_ROOM_MAP"),
                                  str("MNTXT_MAP_SIZE"),
                                  str("MNTXT_MAP_PLAYERS"),
                                  str("MNTXT_ROOM_PLAYERS"),
                                  str("MNTXT_ROOM_CHAT"),
                                  str("MNTXT_ROOM_BAN"),
                                  str("MNTXT_ROOM_SLOTS"),
                                  str("MNTXT_NATION_0"),
                                  str("MNTXT_NATION_1"),
                                  str("MNTXT_NATION_2"),
                                  str("MNTXT_NATION_3"),
                                  str("MNTXT_NATION_4"),
                                  str("MNTXT_NATION_WATCHER"),
                                  str("MNTXT_TEAM_1"),
                                  str("MNTXT_TEAM_2"),
                                  str("MNTXT_TEAM_3"),
                                  str("MNTXT_TEAM_4"),
                                  str("MNTXT_ROOM_SCRAMBLE"),
                                  str("MNTXT_OFF"),
                                  str("MNTXT_ON"),
                                  str("MNTXT_ROOM_SCORE"),
                                  str("MNTXT_ROOM_SCORE_CHECK"),
                                  btn("MNTXT_ROOM_READY", "R"),
                                  btn("MNTXT_ROOM_LEAVE", "esc"),
                                  btn("MNTXT_ROOM_START", "S")};
constexpr MenuBlockLine ADDRESSES[] = {
    str("MNTXT_JOIN_TITLE"),  str("MNTXT_JOIN_LIST"),   str("MNTXT_JOIN_HINT_1"),
    str("MNTXT_JOIN_HINT_2"), str("MNTXT_JOIN_HINT_3"), btn("MNTXT_OK", "enter"),
    btn("MNTXT_BACK", "esc"), btn("MNTXT_ADD", "A"),    btn("MNTXT_REMOVE", "R")};
constexpr MenuBlockLine SESSIONS[] = {str("MNTXT_SESSIONS_TITLE"), btn("MNTXT_JOIN", "enter"),
                                      btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine MODEM[] = {str("MNTXT_MODEM_TITLE"), str("MNTXT_MODEM_NAME"),
                                   str("MNTXT_MODEM_BOOK"),  btn("MNTXT_MODEM_DIAL", "enter"),
                                   btn("MNTXT_BACK", "esc"), btn("MNTXT_ADD", "A"),
                                   btn("MNTXT_REMOVE", "R")};
constexpr MenuBlockLine OPTIONS[] = {
    str("MNTXT_OPT_TITLE"),    str("MNTXT_OPT_DIFFICULTY"), str("MNTXT_OPT_DETAIL"),
    str("MNTXT_OPT_SWITCHES"), str("MNTXT_OPT_EASY"),       str("MNTXT_OPT_NORMAL"),
    str("MNTXT_OPT_HARD"),     str("MNTXT_OPT_LOW"),        str("MNTXT_OPT_MEDIUM"),
    str("MNTXT_OPT_HIGH"),     str("MNTXT_OPT_COLOURS"),    str("MNTXT_OPT_WEATHER"),
    str("MNTXT_OPT_REPLAYS"),  str("MNTXT_OPT_NO_INTRO"),   btn("MNTXT_OK", "enter"),
    btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine RATINGS[] = {str("MNTXT_RATINGS_TITLE"), str("MNTXT_RATINGS_TABLE"),
                                     str("MNTXT_RATINGS_CAMPAIGNS"), str("MNTXT_RATINGS_SINGLE"),
                                     btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine RESULTS[] = {str("MNTXT_RESULTS_TITLE"), btn("MNTXT_RESULTS_CONTINUE", "enter"),
                                     btn("MNTXT_RESULTS_AGAIN", "A"), btn("MNTXT_RESULTS_MENU", "M")};
constexpr MenuBlockLine STATISTICS[] = {
    str("MNTXT_STATS_TITLE"),   str("MNTXT_STATS_TIME"),    str("MNTXT_STATS_SCORES"),
    str("MNTXT_STATS_DETAILS"), str("MNTXT_STATS_BALANCE"), str("MNTXT_STATS_PLAYER"),
    str("MNTXT_STATS_KILLS"),   str("MNTXT_STATS_LOSSES"),  str("MNTXT_STATS_TEAM"),
    str("MNTXT_STATS_WON"),     str("MNTXT_STATS_LOST"),    str("MNTXT_STATS_SCORE"),
    btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine CAMPAIGN[] = {str("MNTXT_CAMPAIGN_TITLE"), btn("MNTXT_START", "enter"),
                                      btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine REPLAYS[] = {str("MNTXT_REPLAYS_TITLE"), btn("MNTXT_REPLAY_PLAY", "enter"),
                                     btn("MNTXT_BACK", "esc")};
// The replay player page shares the player page's pack: its third button has no use and no label.
constexpr MenuBlockLine REPLAY_PLAYERS[] = {str("MNTXT_REPLAY_PLAYER"),      str("MNTXT_REPLAY_PLAYERS"),
                                            btn("MNTXT_REPLAY_SINGLE", "S"), btn("MNTXT_REPLAY_MULTI", "N"),
                                            btn("MNTXT_EMPTY", ""),          btn("MNTXT_BACK", "esc")};
constexpr MenuBlockLine MESSAGE_BOX[] = {str("MNTXT_YES"), str("MNTXT_NO"), str("MNTXT_OK"),
                                         str("MNTXT_CANCEL")};

constexpr MenuTextBlockSource BLOCKS[] = {
    {0, "main menu", MAIN},
    {8, "player choice", PLAYERS},
    {18, "nation choice for a campaign", NATIONS},
    {26, "single missions", SINGLE},
    {32, "briefing", BRIEFING},
    {37, "load game", LOAD},
    {44, "multiplayer", MULTIPLAYER},
    {60, "map choice", MAPS},
    {66, "game room", ROOM},
    {97, "join address", ADDRESSES},
    {106, "session list", SESSIONS},
    {109, "modem", MODEM},
    {116, "options", OPTIONS},
    {132, "ratings", RATINGS},
    {137, "mission results", RESULTS},
    {145, "network statistics", STATISTICS},
    {158, "campaign missions", CAMPAIGN},
    {161, "replays", REPLAYS},
    {164, "replay player", REPLAY_PLAYERS},
    {170, "message box", MESSAGE_BOX},
};

// Captions and labels. A label's "&" marks the letter its hotkey underlines.
constexpr MenuLanguageText LABELS[] = {
    {"MNTXT_EMPTY", ""},
    {"MNTXT_BACK", "Back"},
    {"MNTXT_OK", "OK"},
    {"MNTXT_CANCEL", "Cancel"},
    {"MNTXT_YES", "Yes"},
    {"MNTXT_NO", "No"},
    {"MNTXT_START", "Start"},
    {"MNTXT_ADD", "&Add"},
    {"MNTXT_REMOVE", "&Remove"},
    {"MNTXT_JOIN", "Join"},
    {"MNTXT_LOAD", "Load"},
    {"MNTXT_DESCRIPTION", "Description"},
    {"MNTXT_MAP_SIZE", "Map size:"},
    {"MNTXT_MAP_PLAYERS", "Players:"},
    {"MNTXT_MAIN_TITLE", "Main Menu"},
    {"MNTXT_MAIN_SINGLE", "&Single Player"},
    {"MNTXT_MAIN_MULTI", "&Multiplayer"},
    {"MNTXT_MAIN_OPTIONS", "&Options"},
    {"MNTXT_MAIN_RATINGS", "&Ratings"},
    {"MNTXT_MAIN_REPLAYS", "Re&plays"},
    {"MNTXT_MAIN_CREDITS", "&Credits"},
    {"MNTXT_MAIN_EXIT", "Exit"},
    {"MNTXT_PLAYER_TITLE", "Choose Your Player"},
    {"MNTXT_PLAYER_NAME", "Your name"},
    {"MNTXT_PLAYER_LIST", "Players"},
    {"MNTXT_PLAYER_CAMPAIGN", "&Campaign"},
    {"MNTXT_PLAYER_SINGLE", "&Single Missions"},
    {"MNTXT_PLAYER_LOAD", "&Load Game"},
    {"MNTXT_PLAYER_NEW", "&New"},
    {"MNTXT_PLAYER_DELETE", "&Delete"},
    {"MNTXT_PLAYER_RENAME", "&Rename"},
    {"MNTXT_NATION_TITLE", "Choose a Campaign"},
    {"MNTXT_NATION_JAPAN", "&Japan"},
    {"MNTXT_NATION_RUSSIA", "Soviet &Union"},
    {"MNTXT_NATION_BRITAIN", "&Britain"},
    {"MNTXT_NATION_AMERICA", "&America"},
    {"MNTXT_NATION_GERMANY", "&Germany"},
    {"MNTXT_NATION_MISSIONS", "&Missions"},
    {"MNTXT_SINGLE_TITLE", "Single Missions"},
    {"MNTXT_SINGLE_LIST", "Missions"},
    {"MNTXT_BRIEF_PARTS", "Mission parts"},
    {"MNTXT_BRIEF_AGAIN", "&Briefing"},
    {"MNTXT_BRIEF_NEXT", "&Next Page"},
    {"MNTXT_LOAD_TITLE", "Load Game"},
    {"MNTXT_LOAD_LIST", "Saved games"},
    {"MNTXT_LOAD_NEWEST", "Newest first"},
    {"MNTXT_LOAD_HINT", "Pick a game to go on with"},
    {"MNTXT_LOAD_NET_TITLE", "Load Network Game"},
    {"MNTXT_MULTI_TITLE", "Multiplayer"},
    {"MNTXT_MULTI_PLAYERS", "Players"},
    {"MNTXT_MULTI_REALNAME", "Real name"},
    {"MNTXT_MULTI_CLAN", "Clan"},
    {"MNTXT_MULTI_WEB", "Web address"},
    {"MNTXT_MULTI_INFO", "About you"},
    {"MNTXT_CONNECT_TCP", "Internet"},
    {"MNTXT_CONNECT_IPX", "Local network"},
    {"MNTXT_CONNECT_MODEM", "Modem"},
    {"MNTXT_MULTI_CREATE", "&Create"},
    {"MNTXT_MULTI_JOIN", "&Join"},
    {"MNTXT_MULTI_LOAD", "&Load"},
    {"MNTXT_MAPS_TITLE", "Choose a Map"},
    {"MNTXT_ROOM_SPEED", "Game speed"},
    {"MNTXT_ROOM_NATION", "Nation"},
    {"MNTXT_ROOM_TEAM", "Team"},
    {"MNTXT_ROOM_DISABLED", "Truce at start"},
    {"MNTXT_ROOM_FLAG_TIME", "Flags count after"},
    {"MNTXT_ROOM_NO_FLAGS", "Countdown without flags"},
    {"MNTXT_ROOM_MAP", "Map:"},
    {"MNTXT_ROOM_PLAYERS", "Players in the room"},
    {"MNTXT_ROOM_CHAT", "Chat"},
    {"MNTXT_ROOM_BAN", "Ban"},
    {"MNTXT_ROOM_SLOTS", "Slots"},
    {"MNTXT_NATION_0", "Germany"},
    {"MNTXT_NATION_1", "Japan"},
    {"MNTXT_NATION_2", "Britain"},
    {"MNTXT_NATION_3", "America"},
    {"MNTXT_NATION_4", "Soviet Union"},
    {"MNTXT_NATION_WATCHER", "Onlooker"},
    {"MNTXT_TEAM_1", "Team 1"},
    {"MNTXT_TEAM_2", "Team 2"},
    {"MNTXT_TEAM_3", "Team 3"},
    {"MNTXT_TEAM_4", "Team 4"},
    {"MNTXT_ROOM_SCRAMBLE", "Scramble saved games"},
    {"MNTXT_OFF", "Off"},
    {"MNTXT_ON", "On"},
    {"MNTXT_ROOM_SCORE", "Score"},
    {"MNTXT_ROOM_SCORE_CHECK", "Check"},
    {"MNTXT_ROOM_READY", "&Ready"},
    {"MNTXT_ROOM_LEAVE", "Leave"},
    {"MNTXT_ROOM_START", "&Start"},
    {"MNTXT_JOIN_TITLE", "Join a Game"},
    {"MNTXT_JOIN_LIST", "Addresses"},
    {"MNTXT_JOIN_HINT_1", "Type the address"},
    {"MNTXT_JOIN_HINT_2", "of the game's host"},
    {"MNTXT_JOIN_HINT_3", "or choose one"},
    {"MNTXT_SESSIONS_TITLE", "Games Found"},
    {"MNTXT_MODEM_TITLE", "Modem Game"},
    {"MNTXT_MODEM_NAME", "Name"},
    {"MNTXT_MODEM_BOOK", "Phone Book"},
    {"MNTXT_MODEM_DIAL", "Dial"},
    {"MNTXT_OPT_TITLE", "Options"},
    {"MNTXT_OPT_DIFFICULTY", "Difficulty"},
    {"MNTXT_OPT_DETAIL", "Detail"},
    {"MNTXT_OPT_SWITCHES", "Switches"},
    {"MNTXT_OPT_EASY", "Easy"},
    {"MNTXT_OPT_NORMAL", "Normal"},
    {"MNTXT_OPT_HARD", "Hard"},
    {"MNTXT_OPT_LOW", "Low"},
    {"MNTXT_OPT_MEDIUM", "Medium"},
    {"MNTXT_OPT_HIGH", "High"},
    {"MNTXT_OPT_COLOURS", "Player colours on units"},
    {"MNTXT_OPT_WEATHER", "Rain and snow"},
    {"MNTXT_OPT_REPLAYS", "Record replays"},
    {"MNTXT_OPT_NO_INTRO", "Skip the intro film"},
    {"MNTXT_RATINGS_TITLE", "Ratings"},
    {"MNTXT_RATINGS_TABLE", "Hall of Fame"},
    {"MNTXT_RATINGS_CAMPAIGNS", "Campaigns"},
    {"MNTXT_RATINGS_SINGLE", "Missions"},
    {"MNTXT_RESULTS_TITLE", "Mission Results"},
    {"MNTXT_RESULTS_CONTINUE", "Continue"},
    {"MNTXT_RESULTS_AGAIN", "Play &Again"},
    {"MNTXT_RESULTS_MENU", "&Main Menu"},
    {"MNTXT_STATS_TITLE", "Battle Statistics"},
    {"MNTXT_STATS_TIME", "Time played %d:%02d"},
    {"MNTXT_STATS_SCORES", "Scores"},
    {"MNTXT_STATS_DETAILS", "Kills and losses"},
    {"MNTXT_STATS_BALANCE", "Balance"},
    {"MNTXT_STATS_PLAYER", "Player"},
    {"MNTXT_STATS_KILLS", "Kills"},
    {"MNTXT_STATS_LOSSES", "Losses"},
    {"MNTXT_STATS_TEAM", "Team"},
    {"MNTXT_STATS_WON", "Won"},
    {"MNTXT_STATS_LOST", "Lost"},
    {"MNTXT_STATS_SCORE", "Score"},
    {"MNTXT_CAMPAIGN_TITLE", "Campaign Missions"},
    {"MNTXT_REPLAYS_TITLE", "Replays"},
    {"MNTXT_REPLAY_PLAY", "Play"},
    {"MNTXT_REPLAY_PLAYER", "Player"},
    {"MNTXT_REPLAY_PLAYERS", "Whose replays?"},
    {"MNTXT_REPLAY_SINGLE", "&Solo Games"},
    {"MNTXT_REPLAY_MULTI", "&Network Games"},
};

// The messages, shown in the message box (about 28 characters a line) or drawn on the screens. The
// lines the room adds after a player's name start with an escaped blank: a text's leading blanks are
// not kept.
constexpr MenuLanguageText MESSAGES[] = {
    {"MNTXT_UNABLE_640_480", "The display cannot show 800 x 600 pixels in 16-bit colour."},
    {"MNTXT_GONNA_EXIT", "Do you really want\\nto leave the game?"},
    {"MNTXT_CREATE_OR_JOIN", "Create a new game?\\nYes: create one. No: join one."},
    {"MNTXT_ENTER_YOUR_NAME", "Please type your name first."},
    {"MNTXT_DELETE_PLAYER", "Delete this player\\nwith all saved games?"},
    {"MNTXT_CANNOT_LOAD_SAVE", "This saved game\\ncannot be loaded."},
    {"MNTXT_EXPORT_ERROR", "The mission could not\\nbe prepared."},
    {"MNTXT_NETWORK_ERROR", "The network connection\\ncould not be opened."},
    {"MNTXT_CANNOT_JOIN", "Cannot join this game."},
    {"MNTXT_RECEIVING_GAME_INFO", "Receiving the game's settings..."},
    {"MNTXT_WAITING_OTHERS", "Waiting for the other\\nplayers... %d"},
    {"MNTXT_STARTING_IN", "The battle starts\\nin %d ms"},
    {"MNTXT_STARTED", "The battle begins!"},
    {"MNTXT_STARTING", "The host starts the battle..."},
    {"MNTXT_STARTING_GAME", "Starting the battle..."},
    {"MNTXT_ENUMERATION_ERROR", "Cannot look for games\\non this connection."},
    {"MNTXT_ENUM_NOCONNECTION", "There is no connection."},
    {"MNTXT_DIALING", "Dialling..."},
    {"MNTXT_BAD_SAVE", "You do not have the saved\\ngame of this session."},
    {"MNTXT_JOIN_REJECTED", "The host turned you away."},
    {"MNTXT_CONNECTION_LOST", "The connection is lost."},
    {"MNTXT_SERVER_STOPPED", "The host closed the game."},
    {"MNTXT_VERSION_MISMATCH", "Your version of the game\\ndiffers from the host's."},
    {"MNTXT_YOU_BANNED", "The host banned you\\nfrom this game."},
    {"MNTXT_YOU_NEED_DOWNLOAD", "You need the map\\n%s.\\nFetch it from the host?"},
    {"MNTXT_DOWNLOADING", "Fetching the map:\\n%d of %d bytes"},
    {"MNTXT_DOWNLOAD_COMPLETED", "The map has arrived."},
    {"MNTXT_WRONG_NUMBER_OF_PLAYERS", "This map does not suit\\nthis number of players."},
    {"MNTXT_WRONG_NUMBER_OF_TEAMS", "This map does not suit\\nthis number of teams."},
    {"MNTXT_CHOOSE_NATION", "Choose your nation first."},
    {"MNTXT_CHOOSE_TEAM", "Choose your team first."},
    {"MNTXT_CLOSED", "closed"},
    {"MNTXT_READY", "ready"},
    {"MNTXT_TIMEOUT", "The host does not answer."},
    {"MNTXT_LEFT_US", "\\x20has left the game"},
    {"MNTXT_WAS_BANNED", "\\x20was banned"},
    {"MNTXT_JOINED_GAME", "\\x20has joined the game"},
    {"MNTXT_HAS_WRONG_VERSION", "\\x20has another version of the game"},
    {"MNTXT_REASON_NO_MORE_PLAYERS", "The game takes no more players."},
    {"MNTXT_REASON_WRONG_VERSION", "Your version of the game differs from the host's."},
    {"MNTXT_S_GAME", "%s's game"},
    {"MNTXT_S_SAVE", "%s's saved game %s"},
    {"MNTXT_MISSION_ACCOMPLISHED", "Mission accomplished"},
    {"MNTXT_MISSION_FAILED", "Mission failed"},
    {"MNTXT_FIFTY_FIFTY", "A draw"},
    {"MNTXT_SCORE_D", "Score: %d"},
    {"MNTXT_UNITS_DESTROYED", "Enemy units destroyed"},
    {"MNTXT_UNITS_LOST", "Own units lost"},
    {"MNTXT_INFANTRY_", "Infantry"},
    {"MNTXT_TANKS_", "Tanks"},
    {"MNTXT_VEHICLES_", "Vehicles"},
    {"MNTXT_PLANES_", "Planes"},
    {"MNTXT_ANTIAIRS_", "Anti-aircraft"},
    {"MNTXT_ARTILLERY_", "Artillery"},
    {"MNTXT_HUGES_", "Trains and ships"},
    {"MNTXT_MISCS_", "Other"},
    {"MNTXT_TIME_ELAPSED", "Time: %d min %02d s"},
};

// Shared by the label file and the message file: a heading line, then one line per text in table
// order.
std::string languageFile(const char* heading, std::span<const MenuLanguageText> texts) {
    // The leading "-" makes the heading a comment line, like the filler lines of menuTextFile.
    std::string file = std::string("- ") + heading + "\n";
    // The first blank divides key from text, so a key may not contain one, while the text may. The
    // texts hold their breaks as the two characters "\n", not as a real line break, which would
    // cut the entry in two. An empty text still gives a line: MNTXT_EMPTY is written with just the
    // blank after it.
    for (const MenuLanguageText& text : texts)
        file += std::string(text.key) + " " + text.text + "\n";
    return file;
}

} // namespace

// The span views a constant table with static storage, so it stays valid for the whole run and the
// caller frees nothing. The same holds for the two getters below.
std::span<const MenuTextBlockSource> menuTextBlocks() {
    return BLOCKS;
}
// The texts come as they stand in the table, with the "&" marks still in them.
std::span<const MenuLanguageText> menuLabelTexts() {
    return LABELS;
}
// Escapes such as "\n" and "\x20" are still spelled out as characters here; whoever shows a text
// straight from this span has to turn them into a line break and a blank.
std::span<const MenuLanguageText> menuMessageTexts() {
    return MESSAGES;
}

// Writes 174 lines, numbered 0 to 173, and throws std::logic_error when the blocks do not fit
// their fixed starts, so a caller gets either the complete text or none.
std::string menuTextFile() {
    std::string file;
    // The number of the next line to write, counted from 0 like firstLine. It has to go up once
    // for each line break added to the file, or the check below compares the wrong numbers.
    int32_t line = 0;
    for (const MenuTextBlockSource& block : BLOCKS) {
        // Lines of no keyword are passed over: comments fill the room up to the block's first line.
        for (; line < block.firstLine; ++line)
            file += line + 1 == block.firstLine ? std::string("- ") + block.screen + "\n" : "-\n";
        // The filling loop stops at firstLine, so a difference here means that line is already
        // past it: the blocks before took too many lines. The message names the block that was run
        // into, while the one to look at is usually the block before it. With a ninth entry in
        // MAIN, line would be 9 against 8 and the message would name the player choice.
        if (line != block.firstLine)
            throw std::logic_error(std::string("the block of the ") + block.screen + " starts too late");
        // The "$" goes in front of the key here only; the tables and the label file hold the bare
        // key.
        for (const MenuBlockLine& entry : block.lines) {
            file += std::string(entry.keyword) + " $" + entry.key;
            // Skips the blank as well as the hotkey, so captions and the unlabelled button of the
            // replay player page end right after the key.
            if (entry.hotkey[0] != '\0')
                file += std::string(" ") + entry.hotkey;
            file += "\n";
            ++line;
        }
    }
    return file;
}

// The keys that the lines of menuTextFile refer to with "$" are defined here, once each even when
// several screens use them: MNTXT_BACK has one entry for all its buttons.
std::string menuLanguageFile() {
    return languageFile("captions and button labels of the menu", LABELS);
}

// Messages are not tied to line numbers, so entries can be added or moved freely. Their "%d" and
// "%s" fields are written out unchanged, and a new wording has to keep the number, kind and order
// of them: "%s's saved game %s" takes two strings.
std::string menuResourceFile() {
    return languageFile("messages of the menu", MESSAGES);
}
