#include "engine/sound/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(VolumeConversion, LinearFactorBecomesHundredthsOfDecibelsTowardZero) {
    struct Case {
        float factor;
        int32_t hundredths;
    };
    const Case cases[] = {
        {1.0f / 1024.0f, -10000}, // the quietest factor heard is silence already
        {0.0f, -10000},
        {-0.5f, -10000},
        {std::numeric_limits<float>::quiet_NaN(), -10000},
        {0.5f, -1000},
        {0.25f, -2000},
        {1.0f, 0},
        {0.001f, -9965}, // -9965.78 truncated toward zero
        {0.7f, -514},    // -514.57
        {2.0f, 0},       // louder than full cannot be asked of a buffer
        {1000.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(volumeToHundredths(c.factor), c.hundredths) << "factor " << c.factor;
    // Just above the quietest factor the volume is still above silence.
    EXPECT_GT(volumeToHundredths(std::nextafter(1.0f / 1024.0f, 1.0f)), -10000);
}

TEST(VolumeConversion, PanFactorBecomesUnitsClampedAndSwapped) {
    struct Case {
        float pan;
        bool swapped;
        int32_t units;
    };
    const Case cases[] = {
        {0.0f, false, 0},
        {0.25f, false, 2500},
        {0.25f, true, -2500},
        {-0.25f, true, 2500},
        {2.0f, false, 10000},
        {-2.0f, false, -10000},
        {2.0f, true, -10000},
        {1.0f, false, 10000},
        {-0.33333f, false, -3333},
        {0.99999f, false, 9999},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panToUnits(c.pan, c.swapped), c.units) << "pan " << c.pan << " swapped " << c.swapped;
}

} // namespace
