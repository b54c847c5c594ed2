#pragma once
// Battlefield view, interface and sound: what the session starts, drives each frame and stops.
#include <cstdint>

namespace Screen {
int init(); // screen size, window lists, block grids, interface settings; 1
void redraw(uint32_t worldAdvanced);
} // namespace Screen

namespace SoundSystem {
int init(); // sound data, samples, channels and schemes; 0 on failure
void update(uint32_t worldAdvanced);
void shutdown();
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
