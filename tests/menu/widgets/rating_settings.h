#pragma once
// The host's settings as the rating tests need them: a string table naming the settings and an ini
// file of the lines given, installed as the module's host while the object lives.
#include "engine/frame/host_records.h"
#include "platform/win32/string_table.h"

#include <cstdint>
#include <string>
#include <vector>

class RatingSettings {
  public:
    // Writes the ini file at iniPath with the main section holding the lines.
    RatingSettings(const std::string& iniPath, const std::string& lines);
    ~RatingSettings();
    RatingSettings(const RatingSettings&) = delete;
    RatingSettings& operator=(const RatingSettings&) = delete;

  private:
    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
};

// The gzip-compressed file's bytes as they come out; empty when it cannot be read.
std::vector<uint8_t> gunzipFile(const std::string& path);
// Writes the bytes gzip-compressed.
bool gzipFile(const std::string& path, const std::vector<uint8_t>& bytes);
