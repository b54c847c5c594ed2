#pragma once
// The game module as the host drives it, for tests of whole battles: records filled by the host's own
// code, a headless screen (the view tests' recording draw table), the module's init, one play call
// per host frame (each running one world tick) and its done. The session reads its files relative to the game
// folder, so the caller makes that folder the working folder first.
#include "host/debug_log.h"
#include "host/module_records.h"

#include <memory>
#include <string>
#include <vector>

class RecordingScreen;

class HostedSession {
  public:
    // The session's log goes to logName in the game folder.
    explicit HostedSession(const std::string& gameFolder, const std::string& logName = "battle.log");
    ~HostedSession();
    HostedSession(const HostedSession&) = delete;
    HostedSession& operator=(const HostedSession&) = delete;

    // Starts the session and runs its loading frame; false when the module does not start.
    [[nodiscard]] bool start();
    // One host frame, which runs one world tick of the session.
    void frame();
    // The calls of the draw slots that draw the units' sorted sprites (hulls, turrets, figures) in
    // every frame so far.
    size_t unitSpriteCalls() const { return unitSpriteCalls_; }
    bool running() const;
    void end();
    // What the menu chose for the game, to change before start (a network game, its transport).
    SharedRecord& shared() { return records_->shared; }
    // Every message box the session showed, as "title: text", oldest first.
    const std::vector<std::string>& boxes() const { return boxes_; }

  private:
    Win32Window window_; // headless: no display, errors go to the log and to boxes_
    // The headless back-end: every draw slot answers, nothing reaches a display.
    std::unique_ptr<RecordingScreen> screen_;
    std::unique_ptr<ModuleRecords> records_; // the string table's handle points into it: never moved
    HostLog log_;
    bool logOpen_ = false;
    bool stringsRead_ = false;
    bool recordsReady_ = false;
    bool started_ = false;
    size_t unitSpriteCalls_ = 0;
    std::vector<std::string> boxes_;
};
