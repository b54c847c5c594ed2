/*
 * Builds the flags mode's statements as text lines and hands both modes' sections to the
 * DescWriter, which creates their folder if needed.
 */
#include "tools/desc/cgame_descriptions.h"

#include "tools/desc/desc_writer.h"

std::vector<std::string> flagsModeLines(const FlagsModeSettings& settings) {
    return {"- capture the flags: the range a unit holds a flag within, the flags' animation, one capture "
            "per group",
            "capturerange " + std::to_string(settings.captureRange), "animat " + settings.animation,
            "once " + std::to_string(settings.once)};
}

bool writeCGameDescriptions(const DescWriter& writer, const CGameDescriptions& sections) {
    // A failed first write ends the chain, leaving the flags file untouched.
    return writer.writeLines(CGAME_DESCRIPTION_FILE, sections.single) &&
           writer.writeLines(CGAME_FLAGS_DESCRIPTION_FILE, sections.flags);
}
