#pragma once
// What the profile tests share: a fresh folder holding the host's ini file (every setting lives there),
// the user's data and configuration folders, and a profiles root "players" set in the settings.
#include "engine/frame/host_records.h"
#include "engine/settings/settings.h"
#include "platform/win32/string_table.h"
#include "tests/engine/file/file_fixture.h"

#include <map>
#include <string>

class ProfilesTest : public FileTest {
  protected:
    ProfilesTest();
    ~ProfilesTest() override;

    // Replaces the main section of the ini file with the lines, after the profiles root.
    void writeSettings(const std::string& lines) const;
    // A text setting as stored, or "<none>".
    static std::string setting(const std::string& name);
    // The profiles root the settings name: "players" in the test folder, as a Windows-style prefix.
    std::string root() const { return root_ + "\\players\\"; }
    // Every file and folder below the test folder with the bytes of the files, to tell whether
    // anything changed.
    std::map<std::string, Bytes> snapshot() const;
    // The log lines that hold the text.
    std::vector<std::string> logLinesWith(const std::string& text) const;

    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};

  private:
    std::string savedData_;
    std::string savedConfig_;
    std::string savedHome_;
};
