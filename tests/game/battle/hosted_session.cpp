#include "tests/game/battle/hosted_session.h"

#include "draw/screen_desc.h"
#include "engine/frame/module_frame.h"
#include "game/session/session.h"

namespace {
constexpr int32_t SCREEN_WIDTH = 800;
constexpr int32_t SCREEN_HEIGHT = 600;

// The screen of a headless back-end: a mode of its own size, and no surface ever drawn to.
ScreenDesc g_screen;

void resetScreenDescriptor() {}
int32_t setVideoMode(int32_t width, int32_t height) {
    return width == SCREEN_WIDTH && height == SCREEN_HEIGHT ? 1 : 0;
}
void releasePrimarySurface() {}
// No surface to lock: the screen manager presents nothing.
int32_t lockPrimarySurface() {
    return 0;
}

ScreenDesc* headlessScreen() {
    g_screen = ScreenDesc{};
    g_screen.width = SCREEN_WIDTH;
    g_screen.height = SCREEN_HEIGHT;
    g_screen.pitch = SCREEN_WIDTH * 2;
    g_screen.clipRight = SCREEN_WIDTH - 1;
    g_screen.clipBottom = SCREEN_HEIGHT - 1;
    g_screen.redMask[0] = g_screen.redMask[1] = 0xF800;
    g_screen.greenMask[0] = g_screen.greenMask[1] = 0x07E0;
    g_screen.blueMask[0] = g_screen.blueMask[1] = 0x001F;
    g_screen.draw.resetScreenDescriptor = resetScreenDescriptor;
    g_screen.draw.setVideoMode = setVideoMode;
    g_screen.draw.releasePrimarySurface = releasePrimarySurface;
    g_screen.draw.lockPrimarySurface = lockPrimarySurface;
    return &g_screen;
}
} // namespace

HostedSession::HostedSession(const std::string& gameFolder, const std::string& logName)
    : window_{.width = SCREEN_WIDTH, .height = SCREEN_HEIGHT}, records_(std::make_unique<ModuleRecords>()) {
    log_.setMirrorToStderr(false);
    log_.setPrefixSource(&records_->context.logPrefix);
    logOpen_ = log_.openFile(gameFolder + "/" + logName);
    stringsRead_ = records_->strings.loadFile(HOST_STRINGS_FILE);
    RecordLinks links{.gameFolder = gameFolder,
                      .commandLine = "",
                      .hwnd = &window_,
                      .log = log_.record(),
                      .screen = headlessScreen()};
    std::string error;
    recordsReady_ = prepareModuleRecords(*records_, links, error);
}

HostedSession::~HostedSession() {
    end();
}

bool HostedSession::start() {
    if (!logOpen_ || !stringsRead_ || !recordsReady_)
        return false;
    started_ = true;
    if (VModule_Init(&records_->context) == 0)
        return false;
    VModule_Play();
    // Every host frame from here on is due for a world tick, whatever the clock says.
    session.fastForward = 1;
    return records_->context.state == HOST_RUNNING;
}

void HostedSession::frame() {
    VModule_Play();
}

bool HostedSession::running() const {
    return records_->context.state == HOST_RUNNING;
}

void HostedSession::end() {
    if (started_)
        VModule_Done();
    started_ = false;
}
