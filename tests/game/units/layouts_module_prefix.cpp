// The log prefix that the engine frame takes from the program linking it: here the layouts test,
// which links the engine through the unit descriptions.
#include "engine/frame/module_frame.h"

const char MODULE_LOG_PREFIX[] = "LayoutsTest: ";
