#pragma once
// What the menu's fuzz targets share: the 800 build's screen as the menu's, on a 5-5-5 display so that
// packs and pictures are converted, and the scratch folder mounted as the data search path.
#include "draw/draw.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "menu/menu_host.h"
#include "tests/fuzz/fuzz_folder.h"

#include <cstdlib>

// Makes the screen and hands it, through the shared record, to the host context, which becomes the
// module's.
inline ScreenDesc* openMenuFuzzScreen(SharedRecord& shared, HostContext& context) {
    ScreenDesc* desc = KZDraw_Init();
    desc->draw.setPixelFormatMasks(0x7C00, 0x03E0, 0x001F);
    shared.screen = desc;
    context.shared = &shared;
    hostContext = &context;
    g_menuScreen = desc;
    return desc;
}

// Mounts the scratch folder as the data search path (after its files are written).
inline void mountScratch() {
    unmountAll();
    if (mountDirectory((fuzzFolder() + "/").c_str(), "") == 0)
        std::abort();
}
