#include "tools/desc/cgame_descriptions.h"

#include "tools/desc/desc_writer.h"

bool writeCGameDescriptions(const DescWriter& writer, const CGameDescriptions& sections) {
    return writer.writeLines(CGAME_DESCRIPTION_FILE, sections.single) &&
           writer.writeLines(CGAME_FLAGS_DESCRIPTION_FILE, sections.flags);
}
