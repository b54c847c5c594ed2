/*
 * Stands in for the host's settings and moves whole files through gzip streams. The constructor
 * fills its own records and the ini file, then publishes them through the globals hostContext and
 * useIniFile. The destructor clears both, so two objects must not overlap: the end of one would
 * cut off the other.
 */
#include "tests/menu/widgets/rating_settings.h"

#include "engine/file/gz_file_stream.h"
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"

#include <cstdio>
#include <fstream>

RatingSettings::RatingSettings(const std::string& iniPath, const std::string& lines) {
    strings_.parse("45 = Game\n52 = Software\\\\ZQRatingsTest\\\\Game\n55 = ProfilesPath\n56 = RatingsPath\n"
                   "61 = Difficulty\n");
    shared_.resources = strings_.handle();
    context_.shared = &shared_;
    std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", iniPath.c_str());
    std::ofstream(iniPath) << "[Game]\n" << lines;
    hostContext = &context_;
    useIniFile = 1;
}

RatingSettings::~RatingSettings() {
    hostContext = nullptr;
    useIniFile = 0;
}

std::vector<uint8_t> gunzipFile(const std::string& path) {
    GzFileStream stream;
    std::vector<uint8_t> bytes;
    if (stream.open(path.c_str(), OPEN_READ) == 0)
        return bytes;
    uint8_t chunk[4096];
    // Zero or a negative count ends the loop, so a stream that fails midway still gives the bytes
    // read before.
    for (int32_t got = stream.read(chunk, sizeof chunk); got > 0; got = stream.read(chunk, sizeof chunk))
        bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

bool gzipFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    GzFileStream stream;
    if (stream.open(path.c_str(), OPEN_CREATE) == 0)
        return false;
    const bool written =
        stream.write(bytes.data(), static_cast<uint32_t>(bytes.size())) == static_cast<int32_t>(bytes.size());
    // closeChecked stands first so that the stream is closed even after a short write.
    return stream.closeChecked() && written;
}
