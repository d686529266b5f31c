// A saved view with a long key-frame script reads whole and in order: the
// reader keeps the script's tail rather than walking the script for every
// frame (its speed is measured in the view-file benchmark).
#include <gtest/gtest.h>

#include "long_script_file.h"
#include "scene/view_file_read.h"
#include "scene/view_lifecycle.h"
#include "view.h"
#include "view_fixture.h"

namespace {

using ViewFileLongScript = ViewFixture;

TEST_F(ViewFileLongScript, EightyThousandKeyFramesReadInOrder) {
    const int frames = 80000;
    WriteFile("long.tvw", LongScriptViewText(frames));
    Volume *volume = MakeVolume(8, 8, 8);
    ASSERT_NE(volume, nullptr);
    View *v = ViewCreate(volume, nullptr);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(ViewFileRead(PathOf("long.tvw").c_str(), v), 0);
    EXPECT_TRUE(Messages().empty());

    int count = 0;
    const AnimFrame *last = nullptr;
    bool ordered = true, linked = true;
    for (const AnimFrame *f = v->KeyFrames; f; f = f->Next) {
        ordered = ordered && f->FrameNumber == 10 * (count + 1) && f->SectionPlaneCount == 1 &&
                  f->SectionPlanes[0].Id == count % 30000 + 1;
        linked = linked && f->Prev == last;
        last = f;
        ++count;
    }
    EXPECT_EQ(count, frames);
    EXPECT_TRUE(ordered) << "a frame out of place, or with another frame's lines";
    EXPECT_TRUE(linked) << "a frame's back link is not the frame before it";
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(v->KeyFrames->Transform.Scale, 1.0f);
    EXPECT_FLOAT_EQ(last->Transform.Scale, 1.0f + (frames - 1) / 1000.0f);
    // Loop was held apart while reading: the last frame in the file is the
    // last of the script, and the view's own line after it applies to the view.
    EXPECT_EQ(v->Loop, 1);
    EXPECT_FLOAT_EQ(v->Transform.Scale, 0.5f);
    // The largest id read reserves the ids below it.
    EXPECT_GT(NextSurfaceId, 30000);
    ViewDestroy(v);
}

}  // namespace
