#include "tools/menu_art/menu_layout.h"

namespace {

constexpr int32_t ROW_LEFT = 70; // the lower row of list pages: action left, back right
constexpr int32_t ROW_RIGHT = 490;
constexpr int32_t ROW_TOP = 516;
constexpr int32_t ROW_WIDTH = 240;
constexpr int32_t BIG = 40; // height of a button in the large font
constexpr int32_t SMALL = 28;

constexpr MenuRect arrowAt(int32_t x, int32_t y) {
    return {x, y, MENU_ARROW_WIDTH, MENU_ARROW_HEIGHT};
}

// Main menu: seven buttons in a column under the title.
constexpr MenuRect MAIN[] = {{60, 112, 250, BIG}, {60, 160, 250, BIG}, {60, 208, 250, BIG},
                             {60, 256, 250, BIG}, {60, 304, 250, BIG}, {60, 352, 250, BIG},
                             {60, 400, 250, BIG}};
// Player choice (and the replay player choice): four large buttons under the name field, three small
// ones below them.
constexpr MenuRect PLAYERS[] = {{50, 150, 260, BIG},  {50, 196, 260, BIG},   {50, 242, 260, BIG},
                                {50, 288, 260, BIG},  {50, 352, 260, SMALL}, {50, 386, 260, SMALL},
                                {50, 420, 260, SMALL}};
// Nation choice: five nations, the campaign missions, back.
constexpr MenuRect NATIONS[] = {{60, 105, 260, BIG}, {60, 151, 260, BIG}, {60, 197, 260, BIG},
                                {60, 243, 260, BIG}, {60, 289, 260, BIG}, {60, 351, 260, BIG},
                                {60, 413, 260, BIG}};
// Pages with a list on the left: the action and back below it.
constexpr MenuRect LOWER_ROW[] = {{ROW_LEFT, ROW_TOP, ROW_WIDTH, BIG}, {ROW_RIGHT, ROW_TOP, ROW_WIDTH, BIG}};
// Multiplayer: create, join, load, back in the lower row; new, rename, delete under the profile list;
// the connection chooser's arrow.
constexpr MenuRect MULTIPLAYER[] = {{30, 520, 180, BIG},   {220, 520, 180, BIG},  {410, 520, 180, BIG},
                                    {600, 520, 180, BIG},  {460, 474, 88, SMALL}, {554, 474, 88, SMALL},
                                    {648, 474, 88, SMALL}, arrowAt(285, 98)};
// Game room: ready (or start) and leave, the nation, team and score check arrows.
constexpr MenuRect ROOM[] = {
    {420, 520, 160, BIG}, {600, 520, 160, BIG}, arrowAt(245, 99), arrowAt(380, 99), arrowAt(290, 328)};
// Join address and modem: connect and back, add and remove under the list.
constexpr MenuRect ADDRESSES[] = {{ROW_LEFT, ROW_TOP, ROW_WIDTH, BIG},
                                  {ROW_RIGHT, ROW_TOP, ROW_WIDTH, BIG},
                                  {473, 470, 115, SMALL},
                                  {598, 470, 115, SMALL}};
constexpr MenuRect PHONE_BOOK[] = {{ROW_LEFT, ROW_TOP, ROW_WIDTH, BIG},
                                   {ROW_RIGHT, ROW_TOP, ROW_WIDTH, BIG},
                                   {460, 470, 135, SMALL},
                                   {600, 470, 135, SMALL}};
// Options: OK and back, the arrows of the difficulty and detail choosers.
constexpr MenuRect OPTIONS[] = {{ROW_LEFT, ROW_TOP, ROW_WIDTH, BIG},
                                {ROW_RIGHT, ROW_TOP, ROW_WIDTH, BIG},
                                arrowAt(300, 157),
                                arrowAt(300, 213)};
// Ratings and network statistics: back, and the arrow of the chooser at the top left.
constexpr MenuRect RATINGS[] = {{ROW_RIGHT, ROW_TOP, ROW_WIDTH, BIG}, arrowAt(285, 99)};
// Mission end: continue, again, main menu under the results.
constexpr MenuRect RESULTS[] = {{70, 430, 235, 36}, {70, 472, 235, 36}, {70, 514, 235, 36}};

constexpr MenuButtonColumn COLUMNS[] = {
    {"main_bt.pck", MAIN},     {"sp1_bt.pck", PLAYERS},    {"sp2_bt.pck", NATIONS},
    {"sp3_bt.pck", LOWER_ROW}, {"load_bt.pck", LOWER_ROW}, {"mp1_bt.pck", MULTIPLAYER},
    {"mp2_bt.pck", ROOM},      {"mp3_bt.pck", ADDRESSES},  {"mp4_bt.pck", PHONE_BOOK},
    {"op_bt.pck", OPTIONS},    {"rg_bt.pck", RATINGS},     {"rs_bt.pck", RESULTS},
};

// The briefing's map fills the middle; the buttons sit in its lower corners, the parts at the upper
// right, under their caption.
constexpr MenuRect BRIEFING_TEXT[] = {
    {605, 530, 180, 36}, {15, 530, 180, 36}, {15, 478, 180, 36}, {605, 478, 180, 36}};
constexpr MenuRect BRIEFING_PARTS[] = {
    {600, 190, 40, 40}, {647, 190, 40, 40}, {694, 190, 40, 40}, {741, 190, 40, 40}};

// In the message box panel (200, 170)-(600, 310), under its text.
constexpr MenuRect MESSAGE_BOX[] = {{225, 264, 150, 36}, {425, 264, 150, 36}, {325, 264, 150, 36}};

} // namespace

std::span<const MenuButtonColumn> menuButtonColumns() {
    return COLUMNS;
}
std::span<const MenuRect> briefingTextButtons() {
    return BRIEFING_TEXT;
}
std::span<const MenuRect> briefingPartButtons() {
    return BRIEFING_PARTS;
}
std::span<const MenuRect> messageBoxButtons() {
    return MESSAGE_BOX;
}
