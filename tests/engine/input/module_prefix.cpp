// The log-line prefix every module defines; the test program stands in for one.
#include "engine/frame/module_frame.h"

const char MODULE_LOG_PREFIX[] = "TestModule: ";
