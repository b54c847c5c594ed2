#include "tests/game/battle/hosted_session.h"

#include "engine/frame/module_frame.h"
#include "game/session/session.h"
#include "platform/win32/messages.h"
#include "tests/game/view/recording_draw_table.h"

namespace {
constexpr int32_t SCREEN_WIDTH = 800;
constexpr int32_t SCREEN_HEIGHT = 600;

// The headless window's box: nobody can answer it, so it is kept for the test and taken as seen.
int recordBox(HWND window, const char* text, const char* caption, UINT) {
    static_cast<std::vector<std::string>*>(window->owner)->push_back(std::string(caption) + ": " + text);
    return IDOK;
}

} // namespace

HostedSession::HostedSession(const std::string& gameFolder, const std::string& logName)
    : window_{.owner = &boxes_, .width = SCREEN_WIDTH, .height = SCREEN_HEIGHT, .messageBox = recordBox},
      screen_(std::make_unique<RecordingScreen>(SCREEN_WIDTH, SCREEN_HEIGHT)),
      records_(std::make_unique<ModuleRecords>()) {
    log_.setMirrorToStderr(false);
    log_.setPrefixSource(&records_->context.logPrefix);
    logOpen_ = log_.openFile(gameFolder + "/" + logName);
    stringsRead_ = records_->strings.loadFile(HOST_STRINGS_FILE);
    RecordLinks links{.gameFolder = gameFolder,
                      .commandLine = "",
                      .hwnd = &window_,
                      .log = log_.record(),
                      .screen = &screen_->desc()};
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
    // As the host does, the pointer starts at the screen's centre, away from the scrolling margins.
    LRESULT result = 0;
    VModule_Handle(&window_, WM_MOUSEMOVE, 0, MAKELPARAM(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2), &result);
    VModule_Play();
    // Every host frame from here on is due for a world tick, whatever the clock says.
    session.fastForward = 1;
    return records_->context.state == HOST_RUNNING;
}

void HostedSession::frame() {
    VModule_Play();
    unitSpriteCalls_ += screen_->count(SLOT_DRAW_SPRITE_RLE6_SORTED) +
                        screen_->count(SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH);
    // Only what one frame draws is kept.
    screen_->clear();
}

bool HostedSession::running() const {
    return records_->context.state == HOST_RUNNING;
}

void HostedSession::end() {
    if (started_)
        VModule_Done();
    started_ = false;
}
