/*
 * Checks the lists of section planes and isosurface levels that a view and its key frames hold.
 * The tests cover handing out surface ids, copying and sorting lists, and blending two lists at a
 * position between 0 and 1. Blending pairs entries by id, drops those without a partner, and close
 * to either end gives a copy of that end's list. Lists that come back from a copy or a blend
 * belong to the caller, who frees them with the matching free function and the count. The id
 * counter and the message history are shared by the whole program, so the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/message_box.h"
#include "scene/surface_lists.h"
#include "surfaces.h"

namespace {

// NextSurfaceId is program-wide; every test puts it back.
class SurfaceListTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = NextSurfaceId;
        // Clearing first means that a message found by a test was raised by that test.
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        NextSurfaceId = saved_;
        MessageBoxHistoryClear();
    }

private:
    int32_t saved_ = 1;
};

// The record's field order differs from the argument order: offset and kind come before the id,
// and the variable flag before the opacity.
SectionPlane Plane(int16_t id, int16_t kind, float offset, float opacity = 1.0f,
                   int32_t variable = 0) {
    return SectionPlane{offset, kind, id, variable, opacity};
}

IsosurfaceLevel Level(int16_t id, float value, float opacity = 1.0f, int16_t variable = 0) {
    return IsosurfaceLevel{value, opacity, id, variable};
}

TEST_F(SurfaceListTest, IdsGrowPastEveryReservedId) {
    NextSurfaceId = 3;
    EXPECT_EQ(SurfaceIdNext(), 3);
    EXPECT_EQ(SurfaceIdNext(), 4);
    struct {
        // The counter moves to one past the reserved id when that is higher, and otherwise stays.
        // Reserving 40 gives 41, reserving 2 changes nothing, and reserving 41 twice moves it
        // once, to 42.
        int Reserve;
        int32_t After;
    } steps[] = {{40, 41}, {2, 41}, {41, 42}, {41, 42}, {-5, 42}};
    for (const auto &s : steps) {
        SurfaceIdReserve(s.Reserve);
        EXPECT_EQ(NextSurfaceId, s.After) << s.Reserve;
    }
    EXPECT_EQ(SurfaceIdNext(), 42);
}

// The records hold 16-bit ids. A view file may reserve the largest one, and
// the counter then must not hand out a value the records cannot hold (it
// used to give 32768, which an int16_t makes -32768).
TEST_F(SurfaceListTest, IdsStayWithinSixteenBitsAndStartAgainAtOne) {
    struct Case {
        int32_t next;
        int reserve;
        int16_t expected[2];
    } cases[] = {
        {32766, 0, {32766, 32767}},
        {1, 32767, {1, 2}},  // 32767 reserved: the counter passes the end
        {40000, 0, {1, 2}},
        {-3, 0, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.next);
        NextSurfaceId = c.next;
        // A reserve of 0 means that the row makes no reservation. Reserving 32767 pushes the
        // counter to 32768, which no record can hold, so the next id is 1 again.
        if (c.reserve) SurfaceIdReserve(c.reserve);
        for (int16_t want : c.expected) EXPECT_EQ(SurfaceIdNext(), want);
    }
}

TEST_F(SurfaceListTest, DuplicatesAreIndependentCopies) {
    SectionPlane planes[] = {Plane(1, PlaneKindX, 0.25f), Plane(2, PlaneKindUser2, -0.5f, 0.3f, 1)};
    SectionPlane *copy = PlaneListDup(planes, 2);
    ASSERT_NE(copy, nullptr);
    // A copy that shared memory with the original would now show 0.9.
    planes[0].Offset = 0.9f;
    EXPECT_EQ(copy[0].Offset, 0.25f);
    EXPECT_EQ(copy[1].Kind, PlaneKindUser2);
    EXPECT_EQ(copy[1].VariableOpacity, 1);
    PlaneListFree(copy, 2);

    IsosurfaceLevel levels[] = {Level(7, 0.1f), Level(8, 0.6f, 0.5f, 1)};
    IsosurfaceLevel *isoCopy = IsoListDup(levels, 2);
    ASSERT_NE(isoCopy, nullptr);
    EXPECT_EQ(isoCopy[1].Id, 8);
    EXPECT_EQ(isoCopy[1].VariableOpacity, 1);
    IsoListFree(isoCopy, 2);

    // Nothing to copy is no list and no message.
    EXPECT_EQ(PlaneListDup(planes, 0), nullptr);
    EXPECT_EQ(PlaneListDup(planes, -1), nullptr);
    EXPECT_EQ(IsoListDup(nullptr, 3), nullptr);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// Ids 2 and 4 share the value 0.2, and ids 3 and 6 share 0.5. Each pair must keep its original
// order, which gives 5, 2, 4, 3, 6, 1.
TEST_F(SurfaceListTest, SortIsAscendingAndStable) {
    std::vector<IsosurfaceLevel> levels = {Level(1, 0.8f), Level(2, 0.2f), Level(3, 0.5f),
                                           Level(4, 0.2f), Level(5, 0.0f), Level(6, 0.5f)};
    IsoListSort(levels.data(), static_cast<int>(levels.size()));
    const int16_t order[] = {5, 2, 4, 3, 6, 1};
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i].Id, order[i]) << i;
    // An empty list may be a null pointer.
    IsoListSort(nullptr, 0);
}

struct PlaneInterpCase {
    const char *What;
    std::vector<SectionPlane> A, B;
    float T;
    std::vector<SectionPlane> Expected;
};

// A paired value is a + (b - a) * T: offsets 1 and 3 at 0.25 give 1.5. The result follows a's
// order, whatever the order in b. If either partner has variable opacity, the opacity and the flag
// come from a, while the offset is still blended.
TEST_F(SurfaceListTest, PlaneInterpolationPairsByIdAndKind) {
    const std::vector<PlaneInterpCase> cases = {
        {"ids {3, 5} and {5, 7}: only 5 survives, halfway",
         {Plane(3, PlaneKindX, 0.1f), Plane(5, PlaneKindY, 0.2f, 0.2f)},
         {Plane(5, PlaneKindY, 0.6f, 0.6f), Plane(7, PlaneKindZ, 0.9f)},
         0.5f,
         {Plane(5, PlaneKindY, 0.4f, 0.4f)}},
        {"a partner of another kind is dropped",
         {Plane(4, PlaneKindX, 0.0f), Plane(6, PlaneKindUser1, 1.0f)},
         {Plane(4, PlaneKindZ, 1.0f), Plane(6, PlaneKindUser1, 3.0f)},
         0.25f,
         {Plane(6, PlaneKindUser1, 1.5f)}},
        {"a's order is kept",
         {Plane(9, PlaneKindZ, 0.0f), Plane(8, PlaneKindZ, 1.0f)},
         {Plane(8, PlaneKindZ, 0.0f), Plane(9, PlaneKindZ, 1.0f)},
         0.75f,
         {Plane(9, PlaneKindZ, 0.75f), Plane(8, PlaneKindZ, 0.25f)}},
        {"variable opacity on either side keeps a's opacity",
         {Plane(1, PlaneKindX, 0.0f, 0.2f, 0), Plane(2, PlaneKindX, 0.0f, 0.2f, 1)},
         {Plane(1, PlaneKindX, 1.0f, 0.8f, 1), Plane(2, PlaneKindX, 1.0f, 0.8f, 0)},
         0.5f,
         {Plane(1, PlaneKindX, 0.5f, 0.2f, 0), Plane(2, PlaneKindX, 0.5f, 0.2f, 1)}},
        {"near 0: an exact copy of a, unpaired entries included",
         {Plane(3, PlaneKindX, 0.1f), Plane(5, PlaneKindY, 0.2f)},
         {Plane(5, PlaneKindY, 0.6f)},
         0.00005f,
         {Plane(3, PlaneKindX, 0.1f), Plane(5, PlaneKindY, 0.2f)}},
        {"near 1: an exact copy of b",
         {Plane(3, PlaneKindX, 0.1f)},
         {Plane(5, PlaneKindY, 0.6f), Plane(11, PlaneKindZ, 0.7f)},
         0.99995f,
         {Plane(5, PlaneKindY, 0.6f), Plane(11, PlaneKindZ, 0.7f)}},
        {"no pair: empty", {Plane(1, PlaneKindX, 0.1f)}, {Plane(2, PlaneKindX, 0.6f)}, 0.5f, {}},
        {"b empty", {Plane(1, PlaneKindX, 0.1f)}, {}, 0.5f, {}},
        {"a empty near 0", {}, {Plane(2, PlaneKindX, 0.6f)}, 0.0f, {}},
    };
    for (const PlaneInterpCase &c : cases) {
        SCOPED_TRACE(c.What);
        // This is a marker and not a real list. An empty result must overwrite it with null, and
        // it would show if the call left the output alone.
        SectionPlane *out = reinterpret_cast<SectionPlane *>(1);
        int count = -1;
        PlaneListInterp(&out, &count, c.A.data(), static_cast<int>(c.A.size()), c.B.data(),
                        static_cast<int>(c.B.size()), c.T);
        // Must stop the test on a mismatch, because the loop below reads Expected up to count.
        ASSERT_EQ(count, static_cast<int>(c.Expected.size()));
        if (c.Expected.empty()) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(out[i].Id, c.Expected[i].Id) << i;
            EXPECT_EQ(out[i].Kind, c.Expected[i].Kind) << i;
            EXPECT_FLOAT_EQ(out[i].Offset, c.Expected[i].Offset) << i;
            EXPECT_FLOAT_EQ(out[i].Opacity, c.Expected[i].Opacity) << i;
            EXPECT_EQ(out[i].VariableOpacity, c.Expected[i].VariableOpacity) << i;
        }
        PlaneListFree(out, count);
    }
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// T is the position between the lists: 0 gives A and 1 gives B.
struct IsoInterpCase {
    const char *What;
    std::vector<IsosurfaceLevel> A, B;
    float T;
    std::vector<IsosurfaceLevel> Expected;
};

// Levels are blended first and sorted afterwards. At 0.75 level 1 goes from 0.1 to 0.7 and level 2
// from 0.9 to 0.3, so level 2 comes first. The copy near 0 is sorted too and keeps level 3, which
// has no partner.
TEST_F(SurfaceListTest, IsosurfaceInterpolationComesOutAscending) {
    const std::vector<IsoInterpCase> cases = {
        {"plain blend of value and opacity",
         {Level(1, 0.2f, 1.0f), Level(2, 0.6f, 0.5f)},
         {Level(1, 0.4f, 0.0f), Level(2, 0.8f, 1.0f)},
         0.5f,
         {Level(1, 0.3f, 0.5f), Level(2, 0.7f, 0.75f)}},
        {"levels that cross are re-sorted, each keeping its own id",
         {Level(1, 0.1f), Level(2, 0.9f)},
         {Level(1, 0.9f), Level(2, 0.1f)},
         0.75f,
         {Level(2, 0.3f), Level(1, 0.7f)}},
        {"an unsorted key-frame list copied near 0 is sorted too",
         {Level(4, 0.8f), Level(3, 0.2f)},
         {Level(4, 0.8f)},
         0.0f,
         {Level(3, 0.2f), Level(4, 0.8f)}},
        {"unpartnered levels dropped",
         {Level(1, 0.1f), Level(5, 0.5f)},
         {Level(5, 0.7f), Level(6, 0.9f)},
         0.5f,
         {Level(5, 0.6f)}},
        {"no pair: empty", {Level(1, 0.1f)}, {Level(2, 0.2f)}, 0.5f, {}},
    };
    for (const IsoInterpCase &c : cases) {
        SCOPED_TRACE(c.What);
        IsosurfaceLevel *out = nullptr;
        int count = -1;
        IsoListInterp(&out, &count, c.A.data(), static_cast<int>(c.A.size()), c.B.data(),
                      static_cast<int>(c.B.size()), c.T);
        ASSERT_EQ(count, static_cast<int>(c.Expected.size()));
        if (c.Expected.empty()) {
            EXPECT_EQ(out, nullptr);
        }
        // For an empty result the loop does nothing, and IsoListFree below is called with a null
        // list and a count of 0.
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(out[i].Id, c.Expected[i].Id) << i;
            EXPECT_FLOAT_EQ(out[i].Value, c.Expected[i].Value) << i;
            EXPECT_FLOAT_EQ(out[i].Opacity, c.Expected[i].Opacity) << i;
        }
        IsoListFree(out, count);
    }
}

TEST_F(SurfaceListTest, VariableOpacityKeepsFirstOpacityAtEveryT) {
    // The flag is set on one side only, once on each, and either is enough to hold the opacity at
    // the first level's 0.2.
    const IsosurfaceLevel pairs[][2] = {
        {Level(1, 0.0f, 0.2f, 1), Level(1, 1.0f, 0.9f, 0)},
        {Level(1, 0.0f, 0.2f, 0), Level(1, 1.0f, 0.9f, 1)},
    };
    const float ts[] = {0.0f, 0.001f, 0.5f, 0.999f};
    for (const auto &pair : pairs) {
        for (float t : ts) {
            IsosurfaceLevel *out = nullptr;
            int count = 0;
            IsoListInterp(&out, &count, &pair[0], 1, &pair[1], 1, t);
            ASSERT_EQ(count, 1);
            // An exact comparison, because the opacity is taken over and not computed.
            EXPECT_EQ(out[0].Opacity, 0.2f) << t;
            // The values run from 0 to 1, so the blended value equals t. Below 0.0001 the result
            // is a copy of the first list, with the value 0.
            EXPECT_FLOAT_EQ(out[0].Value, t < 0.0001f ? 0.0f : t) << t;
            IsoListFree(out, count);
        }
    }
}

}  // namespace
