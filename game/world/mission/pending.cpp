// Placeholders of the mission description, its objects and its phrases, until they are read from the
// mission.
#include "game/world/mission/mission.h"

bool readMissionDesc() {
    return true;
}
// Nothing is read yet: a mission without phrases.
bool readMissionPhrases() {
    return true;
}
// No phrases to free.
void freePhrases() {}
// Nothing is read yet: a mission without objects.
bool readMissionObjects() {
    return true;
}
