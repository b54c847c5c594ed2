#pragma once
// The host as the exchange loaders see it, for a benchmark: the host's string table naming the settings
// they read, those settings in an ini file of a scratch folder, and that folder's "data/" mounted as
// the data search path. Each benchmark plays in a game folder of its own below the scratch folder and
// makes it the working folder while it runs, since the loaders write "XCHNG\..." below the working
// folder.
#include "engine/frame/host_records.h"
#include "platform/win32/string_table.h"
#include "tests/support/temp_folder.h"

#include <string>

class ExchangeHost {
  public:
    // settingLines: the keys of the ini file's main section, one "key=value" a line.
    explicit ExchangeHost(const std::string& settingLines);
    ~ExchangeHost();
    ExchangeHost(const ExchangeHost&) = delete;
    ExchangeHost& operator=(const ExchangeHost&) = delete;

    // A path below the scratch folder ("/" separated).
    std::string path(const std::string& relative) const { return root_.file(relative); }
    // A new game folder of that name below the scratch folder: its path.
    std::string makeGameFolder(const std::string& name) const;
    // Mounts "data/" again, so that the search path sees the files written since; false on failure.
    [[nodiscard]] bool remountData() const;

  private:
    TempFolder root_;
    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
};
