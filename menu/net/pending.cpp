// Exchange steps whose owners are not built yet. Each does the harmless least and never answers
// success for work it did not do.
#include "menu/net/mapmis.h"

bool writeNoCampaignMapmis() {
    return false;
}
