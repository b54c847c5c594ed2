/*
 * Converts between the positions of the menu's sliders and the values the game runs on and stores.
 * menuSettingRange sets up a slider through shownValue, and applyMenuSetting goes the other way
 * when the slider reports: it changes the running game and writes the setting under the name from
 * settingName. The two directions undo each other's offsets, so a formula changed in one needs the
 * matching change in the other. The check button has a similar pair, menuCheckValue and
 * applyMenuCheck.
 */
#include "game/view/menu/menu_settings.h"

#include "engine/palette/palette.h"
#include "engine/settings/settings.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/screen_local.h"
#include "game/view/sound/sound_system.h"
#include "game/view/view.h"
#include "game/world/map/map.h"

#include <algorithm>

namespace {

constexpr int32_t TICK_BASE_MS = 60; // the speed slider's 0
constexpr int32_t TICK_STEP_MS = 4;
constexpr int32_t SCROLL_OFFSET = 8;
constexpr int32_t SCROLL_DEFAULT = 32;
constexpr int32_t VOLUME_DEFAULT = 70;
constexpr int32_t VOLUME_SILENT_BELOW = 2;
constexpr int32_t COLOUR_OFFSET = 50;
constexpr int32_t COLOUR_DEFAULT = 100;
constexpr int32_t MESSAGE_TIME_OFFSET = 2000;
constexpr float PERCENT = 100.0f;

// A slider counts from 0 to maximum; the offset to the stored value is added in applyMenuSetting
// and taken off in shownValue.
struct SliderSetting {
    int32_t id;
    int32_t maximum;
    int32_t reportDelay;
};
// The maxima fit the offsets: scrolling stores 8 to 56, the colours 50 to 200 percent, the message
// time 2000 to 32000.
constexpr SliderSetting SLIDERS[] = {
    {MENU_SLIDER_SPEED, 9, 200},
    {MENU_SLIDER_EDGE_SCROLL, 48, 10},
    {MENU_SLIDER_KEY_SCROLL, 48, 10},
    {MENU_SLIDER_GAME_VOLUME, 99, 200},
    {MENU_SLIDER_INTERFACE_VOLUME, 99, 200},
    {MENU_SLIDER_MAP_COLOURS, 150, 600},
    {MENU_SLIDER_PICTURE_COLOURS, 150, 300},
    {MENU_SLIDER_MESSAGE_TIME, 30000, 0x7fffffff},
};

bool networkGame() {
    return session.networkGame != 0;
}

// The colour scale's name takes a number: map number plus one for the map colours, so map 0 uses 1
// and each map keeps its own scale, and 0 for the pictures.
Str settingName(int32_t id) {
    switch (id) {
    case MENU_SLIDER_SPEED:
        return Str::fromResource(STR_SETTING_TICK_MS);
    case MENU_SLIDER_EDGE_SCROLL:
        return Str::fromResource(STR_SETTING_EDGE_SCROLL_SPEED);
    case MENU_SLIDER_KEY_SCROLL:
        return Str::fromResource(STR_SETTING_KEY_SCROLL_SPEED);
    case MENU_SLIDER_GAME_VOLUME:
        return Str::fromResource(STR_SETTING_GAME_VOLUME);
    case MENU_SLIDER_INTERFACE_VOLUME:
        return Str::fromResource(STR_SETTING_INTERFACE_VOLUME);
    case MENU_SLIDER_MAP_COLOURS:
        return Str::fromResource(STR_SETTING_COLOUR_SCALE, static_cast<int>(mapInfo.mapNumber + 1));
    case MENU_SLIDER_PICTURE_COLOURS:
        return Str::fromResource(STR_SETTING_COLOUR_SCALE, 0);
    case MENU_SLIDER_MESSAGE_TIME:
        return Str::fromResource(STR_SETTING_MESSAGE_TIME);
    case MENU_CHECK_STEREO:
        return Str::fromResource(STR_SETTING_STEREO);
    default:
        return {};
    }
}

int32_t readInt(int32_t id, int32_t defaultValue) {
    return readSettingInt(settingName(id), defaultValue);
}

void writeInt(int32_t id, int32_t value) {
    writeSetting(settingName(id), Str::format("%i", value));
}

// The value a slider shows for the setting.
int32_t shownValue(int32_t id) {
    switch (id) {
    case MENU_SLIDER_SPEED:
        // Read from the running session, not from the stored setting. The scale is reversed: 60 ms
        // shows 0 and 24 ms shows 9. The signed cast lets a tick above 60 ms come out negative,
        // which menuSettingRange limits to 0.
        return (TICK_BASE_MS - static_cast<int32_t>(session.tickMs)) / TICK_STEP_MS;
    case MENU_SLIDER_EDGE_SCROLL:
    case MENU_SLIDER_KEY_SCROLL:
        return readInt(id, SCROLL_DEFAULT) - SCROLL_OFFSET;
    case MENU_SLIDER_GAME_VOLUME:
    case MENU_SLIDER_INTERFACE_VOLUME:
        // A stored 0 means silence and has to show as 0, not -1; the default of 70 shows as 69.
        return std::max(readInt(id, VOLUME_DEFAULT), 1) - 1;
    case MENU_SLIDER_MAP_COLOURS:
    case MENU_SLIDER_PICTURE_COLOURS:
        return readInt(id, COLOUR_DEFAULT) - COLOUR_OFFSET;
    case MENU_SLIDER_MESSAGE_TIME:
        return readInt(id, MESSAGE_TIME_DEFAULT) - MESSAGE_TIME_OFFSET;
    default:
        return 0;
    }
}

// The check sound of a volume slider while it is dragged: the game's at the view's centre.
void playVolumeCheck(int32_t id) {
    const InterfaceSounds& sounds = interfaceSettings().sounds;
    if (id == MENU_SLIDER_GAME_VOLUME) {
        if (sounds.checkGame.scheme != nullptr) {
            // Worked example for the conversion below: a centre at x 400, y 300 becomes 300 + 200
            // = 500 and 300 - 200 = 100.
            const int32_t x = MapView::originX() + MapView::width() / 2;
            const int32_t y = MapView::originY() + MapView::height() / 2;
            // The view's screen centre as a map pixel point.
            (void)SoundSystem::playAt(sounds.checkGame.scheme, y + x / 2, y - x / 2, sounds.checkGame.volume,
                                      sounds.checkGame.delay);
        }
    } else if (sounds.checkInterface.scheme != nullptr) {
        (void)SoundSystem::play(sounds.checkInterface.scheme, sounds.checkInterface.volume,
                                sounds.checkInterface.delay);
    }
}

// A stored 50 gives the factor 0.5 and 200 gives 2.0. The factor is set before the palettes are
// applied again, so that they can pick it up.
void applyColourScale(int32_t id, int32_t stored) {
    const float scale = static_cast<float>(stored) / PERCENT;
    if (id == MENU_SLIDER_MAP_COLOURS) {
        setPaletteColourScale(scale);
        (void)reapplyPalettes(PALETTE_GROUP_PALETTES);
        Screen::requestFullMapRedraw();
    } else {
        setPictureColourScale(scale);
        (void)reapplyPalettes(PALETTE_GROUP_PICTURES);
    }
    // Every window's picture takes the new colours.
    g_screen.invalidateWindows = true;
}

} // namespace

// A stored value outside the slider's range is limited here: a colour scale of 300 gives 250 and
// shows as 150.
SliderRange menuSettingRange(int32_t id) {
    for (const SliderSetting& slider : SLIDERS)
        if (slider.id == id)
            return {slider.maximum, std::clamp(shownValue(id), 0, slider.maximum), slider.reportDelay};
    return {0, 0, 0};
}

// Most settings take effect with every report; final matters only to the volumes and the message
// time.
void applyMenuSetting(int32_t id, int32_t value, int32_t final) {
    switch (id) {
    case MENU_SLIDER_SPEED:
        // In a network game the slider neither changes the tick nor overwrites the stored speed.
        if (networkGame())
            return;
        // Position 9 gives 60 - 36 = 24 ms. The lower limit of 1 keeps a larger value from
        // reaching the unsigned tick as zero or less.
        session.tickMs = static_cast<uint32_t>(std::max(TICK_BASE_MS - TICK_STEP_MS * value, 1));
        writeInt(id, static_cast<int32_t>(session.tickMs));
        return;
    case MENU_SLIDER_EDGE_SCROLL:
        g_screen.edgeSpeed = value + SCROLL_OFFSET;
        writeInt(id, g_screen.edgeSpeed);
        return;
    case MENU_SLIDER_KEY_SCROLL:
        g_screen.keySpeed = value + SCROLL_OFFSET;
        writeInt(id, g_screen.keySpeed);
        return;
    case MENU_SLIDER_GAME_VOLUME:
    case MENU_SLIDER_INTERFACE_VOLUME: {
        // Position 0 gives 1, which is below the limit and becomes 0, full silence; position 1
        // gives 2 percent and 99 gives 100.
        int32_t stored = value + 1;
        if (stored < VOLUME_SILENT_BELOW)
            stored = 0;
        const float volume = static_cast<float>(stored) / PERCENT;
        if (id == MENU_SLIDER_GAME_VOLUME)
            soundState().effectsVolume = volume;
        else
            soundState().interfaceVolume = volume;
        writeInt(id, stored);
        // The volume is already set at this point; the report on closing the page makes no sound.
        if (final == 0)
            playVolumeCheck(id);
        return;
    }
    case MENU_SLIDER_MAP_COLOURS:
    case MENU_SLIDER_PICTURE_COLOURS: {
        const int32_t stored = value + COLOUR_OFFSET;
        writeInt(id, stored);
        applyColourScale(id, stored);
        return;
    }
    case MENU_SLIDER_MESSAGE_TIME:
        // Reports made while the page is open are ignored, so the new time counts only once the
        // page closes.
        if (final == 0)
            return;
        messageLog.displayTime = value + MESSAGE_TIME_OFFSET;
        writeInt(id, messageLog.displayTime);
        return;
    default:
        return;
    }
}

// A setting that was never written reads as 0, so the button starts unchecked.
bool menuCheckValue(int32_t id) {
    return id == MENU_CHECK_STEREO && readInt(id, 0) != 0;
}

void applyMenuCheck(int32_t id, bool value) {
    if (id != MENU_CHECK_STEREO)
        return;
    writeInt(id, value ? 1 : 0);
    setSoundStereoPanning(value);
}
