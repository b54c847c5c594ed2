// The log prefix that the engine frame takes from the program linking it: the scale battle's programs
// link the engine through the unit core.
#include "engine/frame/module_frame.h"

const char MODULE_LOG_PREFIX[] = "ScaleTest: ";
