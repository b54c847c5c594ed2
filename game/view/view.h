#pragma once
// Battlefield view, interface and sound: what the session starts, drives each frame and stops.
#include "game/view/draw_queue/flist.h"
#include "game/view/draw_queue/sprite_lists.h"

#include <cstdint>

class Unit;
struct OccupantInfo;

// The interface's set of 96 action flags: the actions that the selected units and planes offer.
struct FlagSet96 {
    static constexpr int32_t COUNT = 96;
    uint32_t words[3] = {};

    // Sets flag 0..95; other numbers are not flags of the set and are ignored.
    void set(int32_t flag) {
        if (flag >= 0 && flag < COUNT)
            words[flag / 32] |= 1u << (flag % 32);
    }
    bool has(int32_t flag) const {
        return flag >= 0 && flag < COUNT && ((words[flag / 32] >> (flag % 32)) & 1u) != 0;
    }
};

namespace Screen {
[[nodiscard]] bool init(); // screen size, window lists, block grids, interface settings; true
void redraw(uint32_t worldAdvanced);
} // namespace Screen

struct SoundScheme;

namespace SoundSystem {
[[nodiscard]] bool init(); // sound data, samples, channels and schemes; false on failure
void update(uint32_t worldAdvanced);
void shutdown();
// The scheme of a name into *scheme ("none": null), loading its samples now when asked; 1 when
// found, for "none" and while the sound system is off (then *scheme is left alone); 0 for an
// unknown name, reported unless quiet.
int findScheme(const char* name, SoundScheme** scheme, int loadNow, int quiet);
// Plays a scheme at a map pixel position (loudness and pan from the view), after at least minDelay ms
// since it last started; the channel, or -1 when nothing was started.
int playAt(SoundScheme* scheme, int32_t x, int32_t y, float volume, uint32_t minDelay);
// Plays a scheme without a position (interface sounds, acknowledgements), after at least minDelay ms
// since it last started; the channel, or -1 when nothing was started.
int play(SoundScheme* scheme, float volume, uint32_t minDelay);
// Every looping unit sound channel of the unit loses its owner (a unit killed or deleted).
void detachUnit(uint16_t unitId);
// Plays a scheme as a voice: at once when no voice is playing, otherwise queued behind the voices
// waiting (16 at most; a full queue drops it).
void playVoice(SoundScheme* scheme, float volume, uint32_t delay);
// The name a scheme was found by, for savegames.
const char* schemeName(const SoundScheme* scheme);
} // namespace SoundSystem

namespace GameInterface {
void open();
void update(uint32_t worldAdvanced);
void close();
// The session's weather-drops switch: while off, rain and snow spawn no drops. On until set.
void setWeatherDrops(bool on);
} // namespace GameInterface

namespace InterfaceState {
void start(); // sets the local player, then the interface state
void frame(); // keys, mouse events and edge scrolling
void stop();
// Recomputes what the selection offers; with playVoice set the selection also answers aloud.
void update(bool playVoice);
// Clears a unit that is going away from the selection and the interface state.
void forgetUnit(const Unit* unit);
// Selects the units within a screen rectangle (inclusive, ordered corners) with the modifier keys.
void selectInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t modifiers);
// The occupant list of the selected unit, grown to at least count entries; null when it cannot be.
OccupantInfo* reserveOccupants(int32_t count);
// The number of entries of the occupant list in use.
void setOccupantCount(int32_t count);
// True while the interface has asked the occupant with the record id to get out.
bool isOccupantPending(uint32_t recordId);
} // namespace InterfaceState

struct AniFile;

namespace MapView {
[[nodiscard]] bool init(); // the map view window and camera; true
void done();
// The view's origin: what is subtracted from a map point's screen position to place it in the view.
int32_t originX();
int32_t originY();
// The view's size in screen pixels.
int32_t width();
int32_t height();
// Marks the screen blocks that a frame of an animation file covers at view point (x, y) for
// redrawing, with a mark mode or plane mask.
void markEffectFrame(const AniFile& file, int32_t frame, int32_t x, int32_t y, uint32_t mode);
// Draws a frame of an animation file at view point (x, y) and depth, in one of the file's colour
// blocks (AniFile::colourBlock); a block the file does not have draws in its own palette.
void drawEffectFrame(const AniFile& file, int32_t frame, int32_t x, int32_t y, int32_t depth,
                     int32_t colourBlock = 0);
} // namespace MapView

namespace Minimap {
// Adds a blinking mark of a kind at a map cell on the minimap (the phrase window uses kind 0).
void blinkAtCell(int32_t x, int32_t y, int32_t mark);
// Sets a minimap pixel (panel coordinates) to a display colour.
void putPixel(int32_t x, int32_t y, uint16_t colour);
// A row or column of minimap pixels from (x, y), `length` long.
void hLine(int32_t x, int32_t y, int32_t length, uint16_t colour);
void vLine(int32_t x, int32_t y, int32_t length, uint16_t colour);
// The whole minimap is redrawn.
void invalidate();
} // namespace Minimap

namespace OverviewMap {
// A dot of 2 x 2 pixels from (x, y) on the overview map's picture, in a display colour.
void plotDot(int32_t x, int32_t y, uint16_t colour);
// A row or column of overview pixels from (x, y), `length` long; pixels outside the clip are not written.
void hLine(int32_t x, int32_t y, int32_t length, uint16_t colour);
void vLine(int32_t x, int32_t y, int32_t length, uint16_t colour);
} // namespace OverviewMap

// The mission description control shows a copy of the text.
void setMissionDescriptionText(const char* text);

// An in-game menu window.
struct MenuWindow;
// Allocates a menu window on the tagged heap (tag "menu") and constructs it, not built yet; null when
// it cannot be made.
MenuWindow* newMenuWindow();
// Builds the menu window as a page of "menu.dat" and opens it.
void loadMenuPage(MenuWindow* window, int32_t page);

namespace LoadScreen {
void start();
void pump(); // keeps the peers and the loading screen alive between long steps
void setStage(int32_t stage);
[[nodiscard]] bool waitForPeers(); // false while a present peer is still loading, then true
} // namespace LoadScreen

[[nodiscard]] bool loadInterfaceResources(); // false on failure
void freeInterfaceResources();
[[nodiscard]] bool loadMouseCursors(); // "misc\mouse"; false on a bad description
[[nodiscard]] bool loadUserPalette();  // "user.pl"; false when it cannot be read
constexpr const char* MIS_WOOFERS_FILE = "XCHNG\\TOGAME\\mis_woofers";
[[nodiscard]] bool loadWoofers(); // ambient sound sources; true
void freeWoofers();

// A speech event of the local player's unit at a cell: event 128 (under attack) shows the under-attack
// alert, at most once per interval for each stretch of the map; other events show nothing.
void alertUnderAttack(int32_t event, int32_t x, int32_t y);

// What the screen manager and the interface's opening call of the view parts built later.
struct HintAnswer;
struct ImageTarget;
struct Font;
namespace MapView {
void redraw();                         // the terrain and object passes of the view
void scrollBy(int32_t dx, int32_t dy); // moves the camera
} // namespace MapView
namespace MouseCursor {
// The screen rectangle of the current cursor sprite (inclusive); false and (0, 0, -1, -1) without one.
bool rect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// Draws the cursor into the work picture over a run of blocks and refreshes its save-under.
void composeIntoRun(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Saves the window picture under the cursor (a screen rectangle on the display) into the save-under
// and draws the cursor into the picture; restoreAfterBlit puts the saved pixels back.
void composeIntoBlit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t windowX,
                     int32_t windowY, ImageTarget* target);
void restoreAfterBlit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t windowX,
                      int32_t windowY, ImageTarget* target);
void draw(); // onto the locked display
} // namespace MouseCursor
namespace TooltipWindow {
void open();
void close();
void update(const HintAnswer& answer);
} // namespace TooltipWindow
namespace Panel {
void open();
void close();
} // namespace Panel
namespace OverviewMap {
void load();
void unload();
// The overview key: shows the window while the key is held, hides it on release.
void show();
void hide();
} // namespace OverviewMap
// The hidden chat code (CHAT_CODE_*) a typed text is, or -1 for an ordinary text.
int32_t chatCodeOf(const char* text);
// The chat line: opens the one-line input (to all players when `toAll`, else by the modifiers), and
// whether one is open.
namespace ChatInput {
void open(int32_t toAll);
bool isOpen();
} // namespace ChatInput
// Set while an in-game menu page is open: the chat and overview keys do nothing then.
bool isMenuOpen();
// The message lines of the battle screen.
void openMessageLog();
void closeMessageLog();
void updateMessageLog(uint32_t worldAdvanced);
// An input mode of the map window; null is no mode.
struct InputMode;
InputMode* groundOrderMode();
bool setInputMode(InputMode* mode); // false when the mode refused
// The current input mode's answers on the map; 0 when no mode takes the event.
struct CursorAnswer;
int32_t inputModeMapLeftDown(int32_t x, int32_t y);
int32_t inputModeMapRightDown(int32_t x, int32_t y);
int32_t inputModeCursorAt(int32_t gx, int32_t gy, uint16_t unitId, CursorAnswer* answer);
// The current input mode's work of a frame, and a control event no window took.
void inputModeTick();
void inputModeOnControl(uint32_t windowId, int32_t code, int32_t argument, int32_t value);
// What the minimap asks of the input mode, the chat line, the planes and the game mode: the order at
// a grid pixel, the input mode's own minimap drawing, a map point for an open chat line (false when
// none is open), the planes' dots and the game mode's marks.
void inputModeMapPoint(int32_t gx, int32_t gy);
void inputModeDrawOnMinimap();
bool chatInputMapPoint(int32_t cx, int32_t cy);
namespace AviaList {
void plotOnPanelMap(int32_t originX, int32_t originY, int32_t scale);
} // namespace AviaList
void gameModeDrawOnPanelMap(int32_t scale);
// A key value ('/UTF' event code) no window took: the battle's named keys; true when the key was used.
bool handleGameKey(uint32_t key);
// Writes the hint text of a panel control into a 256-byte buffer.
void panelHintCallback(int32_t hintId, uint32_t windowId, int32_t controlId, int32_t value, char* buffer);
// The interface resources: the interface font, a panel picture, the interface palette and a palette
// of the user colour table; null while they are not loaded.
const Font* interfaceFont();
const SpriteFrame* panelPicture(int32_t entry);
const uint16_t* interfacePalette();
const uint16_t* userPalette(int32_t entry);
// The interface's click sound ("clicksound" of the interface description); null while none is loaded.
struct SoundRef;
const SoundRef* interfaceClickSound();
