#pragma once
// Zipline: one window of the zipline strip. The first window shows the selected unit itself (a house
// by its building's name and bar, a vehicle by its short name and status bars); every further window
// shows one occupant by its icon, or its short name when its kind has none, with its group digit,
// place digit, seat mark and status bars. A right click asks for the occupant to get out, a left
// click picks it; both go to the input mode as control events, which queues the command.
#include "game/units/soldier_record.h"
#include "game/units/unit_status.h"
#include "game/view/screen/window.h"

#include <cstdint>

struct Font;

// Pictures of the interface icon table the strip uses.
constexpr int32_t ZIPLINE_ICON_UNIT = 0; // its size is the strip's unit
constexpr int32_t ZIPLINE_ICON_NAME_UNIT = 247;
constexpr int32_t ZIPLINE_ICON_NAME_OCCUPANT = 248;
constexpr int32_t ZIPLINE_ICON_FRAME_PLAIN = 249;
constexpr int32_t ZIPLINE_ICON_FRAME_ICON = 250;
constexpr int32_t ZIPLINE_ICON_SEAT_OTHER = 253;
constexpr int32_t ZIPLINE_ICON_SEAT_CREW = 254;

// The badge: what the window stands for and where its occupant is.
constexpr uint32_t ZIPLINE_BADGE_SELF = 1u << 28;      // the unit's own window
constexpr uint32_t ZIPLINE_BADGE_ABANDONED = 1u << 24; // a house given up
constexpr uint32_t ZIPLINE_BADGE_PLACE_MASK = 0xFFFFF;
constexpr uint32_t ZIPLINE_BADGE_JOURNEY = 1u << 12;            // a portal journey's share in the low byte
constexpr uint32_t ZIPLINE_BADGE_LEVEL_SELECTED = 1u << 4;      // the picked place of a house
constexpr uint32_t ZIPLINE_BADGE_JOURNEY_SELECTED = 1u << 8;    // the picked place on a journey
constexpr uint32_t ZIPLINE_BADGE_PICKED = 0x10000;              // picked, neither placed nor travelling
constexpr uint32_t ZIPLINE_LEFT_CLICK_BITS = 0xFFFF0000u;       // a left click's value over the record id

// Layers: the unit's window, then one above the other for the occupants.
constexpr int32_t LAYER_ZIPLINE = 320;
constexpr int32_t LAYER_ZIPLINE_OCCUPANT = 321;
constexpr const char* ZIPLINE_TAG = "zipline";

class Zipline : public Window {
  public:
    // A window on the tagged heap; null when memory runs out. dispose takes it off the screen and
    // frees it.
    static Zipline* make();
    static void dispose(Zipline* window);

    void drawContents() override;
    int32_t hintAt(int32_t atX, int32_t atY, HintAnswer* answer) override;
    void onMouse(const InputEvent& event) override;

    OccupantInfo info{};
    uint32_t badge = 0;
    // The unit's own window: its title (a vehicle's short name, a building's name) and, for a
    // building, the bar's health over its span.
    const char* title = nullptr;
    bool building = false;
    int64_t buildingHealth = 0;
    int64_t buildingSpan = 0;
    // What the tooltip shows while the pointer is over the window.
    UnitStatusInfo status{};

  private:
    void drawPicture(int32_t& barLength);
    void drawBars(int32_t barLength);
    void drawBar(int32_t y, int32_t height, int32_t barLength, int64_t filled, int32_t entry);
    void drawPlace();
    void drawSeatMark();
    void drawIcon(int32_t index);
};

// The tooltip record of an occupant entry: its name, values in thousandths and percentages.
UnitStatusInfo ziplineStatus(const OccupantInfo& info);
