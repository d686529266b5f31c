// The Axes dialog's tick rules: how the count, the tick position and the
// step of one axis recompute each other.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/axis_tick_rules.h"

namespace {

enum Change { Count, At, Step };

struct TickCase {
    const char *name;
    float min, max, at, step;
    int32_t ticks;
    Change change;
    float value;  // the count, tick position or step typed
    float wantAt, wantStep;
    int32_t wantTicks;
};

AxisSpec Axis(const TickCase &c) {
    AxisSpec a{};
    a.Min = c.min;
    a.Max = c.max;
    a.MajorTickAt = c.at;
    a.MajorTickStep = c.step;
    a.MajorTicks = c.ticks;
    a.MajorPerNumber = 1;
    a.MinorPerMajor = 2;
    return a;
}

void Apply(AxisSpec *a, Change change, float value) {
    switch (change) {
    case Count: AxisTicksSetCount(a, static_cast<int32_t>(value)); break;
    case At: AxisTicksSetAt(a, value); break;
    case Step: AxisTicksSetStep(a, value); break;
    }
}

TEST(AxisTickRules, CountPositionAndStepRecomputeEachOther) {
    const TickCase cases[] = {
        // 0 lies on the grid of 10 / 5, so the ticks include both ends.
        {"five ticks with the tick at an end", 0, 10, 0, 2, 6, Count, 5, 0, 2.5f, 5},
        {"five ticks with the tick off the grid", 0, 10, 1, 2, 6, Count, 5, 1, 2, 5},
        {"tick position 7 on a step of 2.5", 0, 10, 0, 2.5f, 5, At, 7, 7, 2.5f, 4},
        {"a tick position beyond the axis is held at its end", 0, 10, 0, 2.5f, 5, At, 15, 10, 2.5f,
         5},
        {"a step of 2 from 0", 0, 10, 0, 2.5f, 5, Step, 2, 0, 2, 6},
        {"a step wider than the axis stays", 0, 10, 0, 2.5f, 5, Step, 20, 0, 20, 1},
        {"a step of more than 1000 intervals becomes the axis", 0, 10, 0, 2.5f, 5, Step, 0.005f, 0,
         10, 2},
        {"a step of 0 becomes the axis", 0, 10, 0, 2.5f, 5, Step, 0, 0, 10, 2},
        {"a negative step becomes the axis", 0, 10, 3, 2.5f, 5, Step, -1, 3, 10, 1},
        // One tick on the grid would divide the span by 0.
        {"one tick at an end", 0, 10, 0, 2.5f, 5, Count, 1, 0, 10, 1},
        {"one tick inside", 0, 10, 3, 2.5f, 5, Count, 1, 3, 10, 1},
        {"a count below 1 is held at 1", 0, 10, 0, 2.5f, 5, Count, 0, 0, 10, 1},
        {"a count above 1000 is held at 1000", 0, 10, 3, 2.5f, 5, Count, 5000, 3, 10.0f / 999,
         1000},
        // Coordinates running downwards work on their low and high ends.
        {"descending, five ticks from the low end", 10, 0, 0, 2, 6, Count, 5, 0, 2.5f, 5},
        {"descending, tick position 7", 10, 0, 0, 2.5f, 5, At, 7, 7, 2.5f, 4},
        {"descending, tick position below the low end", 10, 0, 5, 2.5f, 5, At, -3, 0, 2.5f, 5},
        {"descending, a step of 2", 10, 0, 0, 2.5f, 5, Step, 2, 0, 2, 6},
        // Float fields put (0.3 - 0.1) / 0.2 at 1.00000012 and
        // (0.7 - 0.1) / 0.2 at 2.99999976: both are on the grid.
        {"0.1..1.1 with the tick at 0.3", 0.1f, 1.1f, 0.3f, 0.2f, 6, Count, 5, 0.3f, 0.25f, 5},
        {"0.1..1.1 with the tick at 0.7", 0.1f, 1.1f, 0.7f, 0.2f, 6, Count, 5, 0.7f, 0.25f, 5},
        {"0.1..1.1, step 0.2 from 0.7 counts six ticks", 0.1f, 1.1f, 0.7f, 0.25f, 5, Step, 0.2f,
         0.7f, 0.2f, 6},
        {"0.1..1.1, tick moved to 0.7 on step 0.2", 0.1f, 1.1f, 0.1f, 0.2f, 6, At, 0.7f, 0.7f, 0.2f,
         6},
    };
    for (const TickCase &c : cases) {
        SCOPED_TRACE(c.name);
        AxisSpec a = Axis(c);
        Apply(&a, c.change, c.value);
        EXPECT_FLOAT_EQ(a.MajorTickAt, c.wantAt);
        EXPECT_NEAR(a.MajorTickStep, c.wantStep, 1e-6f * std::fabs(c.wantStep));
        EXPECT_EQ(a.MajorTicks, c.wantTicks);
        EXPECT_TRUE(std::isfinite(a.MajorTickStep) && a.MajorTickStep > 0.0f);
    }
}

// A one-sample axis or a flat crop box has no span to spread ticks over:
// its ticks stay as they are, whatever is typed.
TEST(AxisTickRules, AnAxisWithoutSpanKeepsItsTicks) {
    const struct {
        const char *name;
        float min, max;
    } axes[] = {{"one sample", 7, 7}, {"not a number", NAN, 1}, {"endless", 0, INFINITY}};
    for (const auto &axis : axes) {
        SCOPED_TRACE(axis.name);
        AxisSpec a{};
        a.Min = axis.min;
        a.Max = axis.max;
        a.MajorTickAt = 7;
        a.MajorTickStep = 0;
        a.MajorTicks = 2;
        EXPECT_FALSE(AxisTicksEditable(a));
        for (Change change : {Count, At, Step}) {
            Apply(&a, change, 5);
            EXPECT_EQ(a.MajorTickAt, 7.0f);
            EXPECT_EQ(a.MajorTickStep, 0.0f);
            EXPECT_EQ(a.MajorTicks, 2);
        }
    }
}

}  // namespace
