/*
 * Checks the busy state that long operations share: a begin call puts up a message and disables
 * the menus, BusyPoll hands pending stop or show requests to the working code, and the matching
 * end call takes the display down. The state is global, so the fixture resets it before and after
 * every test. A preview suppresses all this for rendering, and an animation run adds frame numbers
 * to the messages.
 */
#include <gtest/gtest.h>

#include "core/busy.h"

namespace {

struct BusyTest : ::testing::Test {
    void SetUp() override { BusyReset(); }
    void TearDown() override { BusyReset(); }
};

TEST_F(BusyTest, StopStaysSetUntilTheNextBegin) {
    BusyBeginImport();
    EXPECT_EQ(BusyPoll(0.1f), BusyContinue);
    BusyRequestStop();
    BusyRequestStop();
    EXPECT_EQ(BusyPoll(0.2f), BusyStop);
    EXPECT_EQ(BusyPoll(0.3f), BusyStop);
    BusyEndImport();
    // Polling twice did not use up the stop, so this pair of end and begin is what clears it.
    BusyBeginImport();
    EXPECT_EQ(BusyPoll(0.0f), BusyContinue);
    BusyEndImport();
}

TEST_F(BusyTest, ShowIsReportedOncePerPress) {
    BusyBeginRender();
    BusyRequestShow();
    BusyRequestShow();
    BusyRequestShow();
    // Three presses before a poll give a single BusyShow: the request is a flag, not a count.
    EXPECT_EQ(BusyPoll(0.5f), BusyShow);
    EXPECT_EQ(BusyPoll(0.6f), BusyContinue);
    BusyEndRender();
}

TEST_F(BusyTest, WrappersShowTheirTextAndStopButtonUntilTheirEnd) {
    struct Case {
        HWND (*begin)();
        void (*end)();
        const char *text;
    };
    const Case cases[] = {
        {BusyBeginDecompress, BusyEndDecompress, "Decompressing Volume..."},
        {BusyBeginLoading, BusyEndLoading, "Loading..."},
        {BusyBeginPreprocess, BusyEndPreprocess, "Preprocessing Volume..."},
        {BusyBeginImport, BusyEndImport, "Importing Data..."},
        {BusyBeginCompressMovie, BusyEndCompressMovie, "Compressing Movie..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        c.begin();
        EXPECT_EQ(BusyMessageText(), c.text);
        EXPECT_TRUE(BusyStopButtonShown());
        EXPECT_FALSE(BusyShowButtonShown());
        EXPECT_TRUE(BusyMenusDisabled());
        EXPECT_EQ(ProgressShown, 1);
        c.end();
        EXPECT_EQ(BusyMessageText(), "");
        EXPECT_FALSE(BusyStopButtonShown());
        EXPECT_FALSE(BusyMenusDisabled());
        EXPECT_EQ(ProgressShown, 0);
    }
}

TEST_F(BusyTest, PreviewLeavesTheStatusUntouched) {
    BusyPreviewBegin();
    BusyRequestStop();
    // During a preview a render gets no window, and the stop requested above is not reported by
    // the poll.
    EXPECT_EQ(BusyBeginRender(), nullptr);
    EXPECT_EQ(BusyPoll(0.5f), BusyContinue);
    BusyEndRender();
    EXPECT_FALSE(BusyStopButtonShown());
    EXPECT_EQ(BusyMessageText(), "");
    EXPECT_EQ(AnimFrameNumber, 0);
    BusyAnimEnd();
    EXPECT_EQ(BusySuppressed, 0);
}

TEST_F(BusyTest, AnyOtherBeginEndsAPreview) {
    BusyPreviewBegin();
    // An import is not part of a preview, so its begin lifts the suppression without BusyAnimEnd,
    // and stop requests count again.
    BusyBeginImport();
    EXPECT_EQ(BusySuppressed, 0);
    BusyRequestStop();
    EXPECT_EQ(BusyPoll(0.5f), BusyStop);
    BusyEndImport();
}

TEST_F(BusyTest, GenerationNumbersItsFrames) {
    BusyAnimBegin(20);
    EXPECT_TRUE(BusyMenusDisabled());
    BusyBeginRender();
    EXPECT_EQ(BusyMessageText(), "Generating Frame #1 of 20");
    EXPECT_TRUE(BusyShowButtonShown());
    BusyEndRender();
    // Saving comes after the render has ended, yet must still name the frame just made, #1 and not
    // #2.
    BusyAnimSaving();
    EXPECT_EQ(BusyMessageText(), "Saving Frame #1 of 20");
    BusyBeginRender();
    EXPECT_EQ(BusyMessageText(), "Generating Frame #2 of 20");
    BusyEndRender();
    // The counter runs one ahead: after frame 2 is rendered it already holds 3.
    EXPECT_EQ(AnimFrameNumber, 3);
    BusyAnimEnd();
    EXPECT_EQ(AnimGenerating, 0);
    EXPECT_FALSE(BusyMenusDisabled());
}

}  // namespace
