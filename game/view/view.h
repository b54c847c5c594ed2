#pragma once
// Battlefield view, interface and sound: what the session starts, drives each frame and stops.
#include <cstdint>

namespace Screen {
int init(); // screen size, window lists, block grids, interface settings; 1
void redraw(uint32_t worldAdvanced);
} // namespace Screen

struct SoundScheme;

namespace SoundSystem {
int init(); // sound data, samples, channels and schemes; 0 on failure
void update(uint32_t worldAdvanced);
void shutdown();
// The scheme of a name into *scheme ("none": null), loading its samples now when asked; 1 when
// found, for "none" and while the sound system is off (then *scheme is left alone); 0 for an
// unknown name, reported unless quiet.
int findScheme(const char* name, SoundScheme** scheme, int loadNow, int quiet);
} // namespace SoundSystem

namespace GameInterface {
void open();
void update(uint32_t worldAdvanced);
void close();
} // namespace GameInterface

namespace InterfaceState {
void start(); // sets the local player, then the interface state
void frame(); // keys, mouse events and edge scrolling
void stop();
} // namespace InterfaceState

namespace MapView {
int init(); // the map view window and camera; 1
void done();
} // namespace MapView

namespace LoadScreen {
void start();
void pump(); // keeps the peers and the loading screen alive between long steps
void setStage(int32_t stage);
int waitForPeers(); // 1 once every present peer is ready
} // namespace LoadScreen

int loadInterfaceResources(); // 0 on failure
void freeInterfaceResources();
int loadMouseCursors(); // "misc\mouse"; 0 on a bad description
int loadUserPalette();  // "user.pl"; 0 when it cannot be read
int loadWoofers();      // ambient sound sources; 1
void freeWoofers();
