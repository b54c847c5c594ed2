// The log-line prefix every module defines, for the test programs that take the code from the shared
// test library and name none of their own: the archive member is linked only when nothing else
// defines the prefix.
#include "engine/frame/module_frame.h"

const char MODULE_LOG_PREFIX[] = "TestModule: ";
