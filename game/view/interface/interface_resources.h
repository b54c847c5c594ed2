#pragma once
// The resources the battle interface shares: the panel block "panel.dat" (palette, rectangle table,
// pictures and fonts), the icon block "icon.res" with its palette "icon.pl", the zipline font
// "txtzl.pck", and the settings of "misc\interface" (interface sounds, marker animations and layers,
// the under-attack interval). Loaded at the session's finishing step by loadInterfaceResources and
// freed by freeInterfaceResources (view.h); every entry is checked once, at the load.
#include "game/view/sound_ref.h"

#include <cstdint>

class AnimatDesc;
struct Font;
struct PixelRect;
struct SpriteFrame;

constexpr const char* PANEL_FILE = "panel.dat";
constexpr const char* ICON_FILE = "icon.res";
constexpr const char* ICON_PALETTE_FILE = "icon.pl";
constexpr const char* ZIPLINE_FONT_FILE = "txtzl.pck";
constexpr const char* ZIPLINE_FONT_TAG = "zlfont";
constexpr const char* INTERFACE_SCRIPT_FILE = "misc\\interface";

// Entries of "panel.dat".
constexpr int32_t PANEL_PALETTE = 0;        // 256 colours, 5-6-5, 512 bytes
constexpr int32_t PANEL_RECTS = 1;          // the panel's rectangle table, 16-byte records
constexpr int32_t PANEL_PICTURE = 2;        // the panel itself
constexpr int32_t PANEL_MESSAGE_FONT = 6;   // message log and chat
constexpr int32_t PANEL_DIGIT_FONT = 7;     // the small font of the group digits and the tooltip
constexpr int32_t PANEL_INTERFACE_FONT = 8; // countdown timer
// The pictures the interface draws itself: the panel and the four buttons' two frames each.
constexpr int32_t PANEL_PICTURES[] = {2, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int32_t PANEL_FONTS[] = {PANEL_MESSAGE_FONT, PANEL_DIGIT_FONT, PANEL_INTERFACE_FONT};
// Entries from here on are the order buttons' pictures of the input modes.
constexpr int32_t PANEL_ORDER_PICTURE_FIRST = 17;
// The tooltip window's entries: present, and checked by the window that takes them.
constexpr int32_t PANEL_TOOLTIP_ENTRIES[] = {3, 4};
// A rectangle record: left, top, right, bottom as signed 32-bit numbers.
constexpr uint32_t PANEL_RECT_BYTES = 16;
// The panel's layout indices run up to 55 (the switch button): a shorter table cannot lay it out.
constexpr int32_t PANEL_RECTS_USED = 56;
constexpr uint32_t INTERFACE_PALETTE_BYTES = 512;

// The palette registry's loader number of the interface palette, and the name it is registered under.
constexpr int32_t PALETTE_LOADER_INTERFACE = 6;
constexpr const char* INTERFACE_PALETTE_NAME = "!6!";

// The group digits are glyphs 48 to 57 ('0' to '9') of the digit font: a font without them fails.
constexpr int32_t GROUP_DIGIT_FIRST_CODE = '0';
constexpr int32_t GROUP_DIGIT_LAST_CODE = '9';

// Settings of "misc\interface".
constexpr int32_t INTERFACE_NATIONS = 5; // german, japanese, british, american, russian
constexpr int32_t PLANE_SOUND_KINDS = 5;
// A plane sound's entry: plane kind + PLANE_SOUND_KINDS x nation.
constexpr int32_t PLANE_SOUND_ENTRIES = PLANE_SOUND_KINDS * INTERFACE_NATIONS;
constexpr int32_t MARKER_LAYERS = 16;
constexpr int32_t UNDER_ATTACK_INTERVAL_DEFAULT = 10;
// Default weights of the references: the click and the voices, and the check and menu sounds.
constexpr float INTERFACE_VOICE_VOLUME = 0.5f;
constexpr float INTERFACE_CHECK_VOLUME = 1.5f;

struct InterfaceSounds {
    SoundRef click;
    SoundRef underAttack[INTERFACE_NATIONS];
    SoundRef chatMessage[INTERFACE_NATIONS];
    SoundRef aviation[INTERFACE_NATIONS];
    SoundRef spyNextWaypoint[INTERFACE_NATIONS];
    SoundRef planesSelected[PLANE_SOUND_ENTRIES];
    SoundRef planesSent[PLANE_SOUND_ENTRIES];
    SoundRef checkGame;
    SoundRef checkInterface;
    SoundRef menuOpen;
    SoundRef menuClose;
};

struct InterfaceSettings {
    InterfaceSounds sounds{};
    AnimatDesc* miniani = nullptr; // alert marks of the minimap: sub-animations 0 to 2 are the kinds
    AnimatDesc* mapack = nullptr;  // the order marker
    int32_t markerLayers[MARKER_LAYERS] = {};
    int32_t underAttackInterval = UNDER_ATTACK_INTERVAL_DEFAULT;
};

// The settings read from "misc\interface" (defaults before a load and after the free).
const InterfaceSettings& interfaceSettings();
// The nation's voice of a per-nation table; the table's first entry for a nation outside 0..4.
const SoundRef& nationSound(const SoundRef (&table)[INTERFACE_NATIONS], int32_t nation);
// A plane sound of the nation and plane kind; null for a kind outside 0..4 (the nation as above).
const SoundRef* planeSound(const SoundRef (&table)[PLANE_SOUND_ENTRIES], int32_t nation, int32_t kind);

// The frame of a resource record when it holds a whole frame of the runs its tag names (a tag no
// drawer knows is no picture); null otherwise.
const SpriteFrame* checkedFrame(const uint8_t* data, uint32_t size);
// Opens a font block whose tables fit and whose every listed glyph of the codes 1 to 255 is a whole
// frame (a listed glyph that fontGlyph refuses is damage, not a missing character); false otherwise.
bool openCheckedFont(Font& font, const uint8_t* data, uint32_t size);

// The bytes of a panel entry and their count, for the parts that check their own entries (the
// tooltip window); null for an entry outside the block or before the load.
const uint8_t* panelEntry(int32_t entry, uint32_t* size);
// The panel's rectangle table (at least PANEL_RECTS_USED records while loaded); null otherwise.
const PixelRect* panelRects();
int32_t panelRectCount();
// A rectangle of the table, or null for an index outside it.
const PixelRect* panelRect(int32_t index);
// The message font (entry 6) and the digit font (entry 7); null while not loaded.
const Font* messageFont();
const Font* digitFont();
// A picture of "icon.res" (null for an empty entry, an index outside the block or before the load),
// and the icon palette in the display's format.
const SpriteFrame* iconPicture(int32_t index);
int32_t iconCount();
const uint16_t* iconDisplayPalette();
// The zipline windows' font; null while not loaded.
const Font* ziplineWindowFont();

// The registry's generator of the interface palette: the 256 colours of panel.dat entry 0, 512 bytes;
// 0 when the destination is smaller or the panel is not loaded.
int32_t generateInterfacePalette(const char* argument, void* destination, int32_t byteCount);

// Reads "misc\interface" into the settings; false (after the error box for a bad statement) when the
// file cannot be opened or a statement fails. Called by loadInterfaceResources.
[[nodiscard]] bool loadInterfaceScript();
// The settings back to their defaults.
void resetInterfaceSettings();
