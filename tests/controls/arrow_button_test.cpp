// ArrowBtn held on a test clock: what a click, a hold, sliding out and back
// send to the parent and when; presses on the frame and while disabled; the
// bitmap each state draws.
#include <string>
#include <vector>

#include "controls_fixture.h"

namespace {

// Plays scripted mouse input to a single arrow button and checks which notices its parent logs,
// how long after the press they come, and which bitmap is on the screen. The fixture keeps a list
// of arrival times that runs parallel to the parent's command log, and pairing the two gives each
// notice its delay. For that, Note or HoldAndNote must run after the last input, and the log must
// not be cleared in between. The last test presses the arrows inside an IntegerEdit field instead.
struct Sent {
    int code;
    DWORD afterPressMs;
};

// The button sits at x 100..118, y 10..30 of the host, which is at the
// screen's origin; its face is 101..117 x 11..29.
class ArrowBtn : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        button =
            ArrowBtnCreate(host, 118, 10, 30, CC_UP_COMMAND, CC_UP_COMMAND + 1, CC_UP_COMMAND + 2);
        ASSERT_NE(button, nullptr);
        Pump();
    }
    // Pairs entry i of times with entry i of the command log, so a command not yet noted is left
    // out. Subtracting the press time frees the delays from the clock's start: a press at 1000 and
    // a command at 1300 give 300.
    std::vector<Sent> SentSince(DWORD pressedAt) {
        std::vector<Sent> out;
        for (size_t i = 0; i < times.size(); ++i)
            out.push_back(Sent{HostCommands()[i].code, times[i] - pressedAt});
        return out;
    }
    // Pumps in 100 ms ticks, noting the clock whenever a command arrived.
    void HoldAndNote(DWORD ms) {
        for (DWORD t = 0; t < ms; t += 100) {
            TestNow() += 100;
            Pump();
            while (times.size() < HostCommands().size()) times.push_back(TestNow());
        }
    }
    // Stamps commands that arrived outside a HoldAndNote tick, such as the step a release sends.
    // It takes the present clock, so it has to run before the clock moves on.
    void Note() {
        while (times.size() < HostCommands().size()) times.push_back(TestNow());
    }
    COLORREF FacePixel() {
        WindowComposeNow();
        return ScreenReadPixel(109, 20);
    }

    HWND button = nullptr;
    std::vector<DWORD> times;
};

bool operator==(const Sent &a, const Sent &b) {
    return a.code == b.code && a.afterPressMs == b.afterPressMs;
}
std::ostream &operator<<(std::ostream &os, const Sent &s) {
    return os << (s.code == ABN_STEP     ? "STEP@"
                  : s.code == ABN_REPEAT ? "REPEAT@"
                                         : "?@")
              << s.afterPressMs;
}

TEST_F(ArrowBtn, AClickSendsOneStep) {
    DWORD t0 = TestNow();
    Press(109, 20);
    EXPECT_TRUE(HostCommands().empty()) << "nothing is sent at the press";
    HoldAndNote(300);
    Release(109, 20);
    Note();
    EXPECT_EQ(SentSince(t0), (std::vector<Sent>{{ABN_STEP, 300}}));
    EXPECT_EQ(HostCommands()[0].id, CC_UP_COMMAND);
    EXPECT_EQ(HostCommands()[0].lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), host) << "the parent takes the focus";
}

TEST_F(ArrowBtn, HoldingRepeatsAfterHalfASecondThenEveryThreeTenths) {
    DWORD t0 = TestNow();
    Press(109, 20);
    HoldAndNote(1000);
    Release(109, 20);
    Note();
    EXPECT_EQ(SentSince(t0),
              (std::vector<Sent>{{ABN_REPEAT, 500}, {ABN_REPEAT, 800}, {ABN_STEP, 1000}}));
}

// Nine repeats come 300 ms apart from 500 to 2900, then five from 3000 to 3400, one per tick. The
// release shares its clock reading with the last repeat, so the order in the log also matters:
// REPEAT, then STEP.
TEST_F(ArrowBtn, FromThreeSecondsOnItRepeatsEveryTick) {
    DWORD t0 = TestNow();
    Press(109, 20);
    HoldAndNote(3400);
    Release(109, 20);
    Note();
    std::vector<Sent> expected;
    for (DWORD t = 500; t <= 2900; t += 300) expected.push_back({ABN_REPEAT, t});
    for (DWORD t = 3000; t <= 3400; t += 100) expected.push_back({ABN_REPEAT, t});
    expected.push_back({ABN_STEP, 3400});
    EXPECT_EQ(SentSince(t0), expected);
}

// The schedule counts from the press and runs on while the pointer is outside. The repeats due at
// 500 and 800 pass in silence, and 1100 is the next one after the return at 900; a schedule
// restarted on the return would not be due before 1400.
TEST_F(ArrowBtn, SlidingOutSilencesItAndSlidingBackResumes) {
    DWORD t0 = TestNow();
    Press(109, 20);
    HoldAndNote(200);
    Drag(150, 20);
    HoldAndNote(700);  // ticks 3..9: the repeats of 5 and 8 fall outside
    Drag(117, 29);     // the face's corner counts as inside
    HoldAndNote(300);  // ticks 10..12: 11 repeats
    Release(117, 29);
    Note();
    EXPECT_EQ(SentSince(t0), (std::vector<Sent>{{ABN_REPEAT, 1100}, {ABN_STEP, 1200}}));
}

TEST_F(ArrowBtn, ReleasingOutsideSendsNothing) {
    Press(109, 20);
    Drag(109, 80);
    Hold(1000);
    Release(109, 80);
    EXPECT_TRUE(HostCommands().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    Hold(1000);
    EXPECT_TRUE(HostCommands().empty()) << "the timer stopped at the release";
}

TEST_F(ArrowBtn, APressOnTheFrameDoesNothing) {
    struct Point {
        int x, y;
    } frame[] = {{100, 20}, {109, 10}, {100, 10}};
    for (const Point &p : frame) {
        Press(p.x, p.y);
        EXPECT_EQ(GetCapture(), nullptr) << p.x << "," << p.y;
        // 600 ms is past the 500 ms at which a held face sends its first repeat, so silence here
        // shows that no hold began.
        Hold(600);
        Release(p.x, p.y);
        EXPECT_TRUE(HostCommands().empty()) << p.x << "," << p.y;
    }
}

// The cancel at 600 ms sends the same STEP as a release over the face, and the 1000 ms after it
// add nothing.
TEST_F(ArrowBtn, ACancelEndsTheHoldWithAStep) {
    DWORD t0 = TestNow();
    Press(109, 20);
    HoldAndNote(600);
    WindowCancelModes();
    Note();
    HoldAndNote(1000);
    EXPECT_EQ(SentSince(t0), (std::vector<Sent>{{ABN_REPEAT, 500}, {ABN_STEP, 600}}));
    EXPECT_FALSE(ArrowTracking);
}

TEST_F(ArrowBtn, EachStateDrawsItsBitmapInsideAFrame) {
    UpdateWindow(button);
    EXPECT_EQ(FacePixel(), ArrowBitmapColour(CC_UP_COMMAND));
    WindowComposeNow();
    EXPECT_EQ(ScreenReadPixel(100, 10), GetSysColor(COLOR_WINDOWTEXT)) << "the one-pixel frame";
    EXPECT_EQ(ScreenReadPixel(117, 29), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(ScreenReadPixel(101, 11), ArrowBitmapColour(CC_UP_COMMAND));
    Press(109, 20);
    EXPECT_EQ(FacePixel(), ArrowBitmapColour(CC_UP_COMMAND + 1)) << "pressed";
    Release(109, 20);
    EXPECT_EQ(FacePixel(), ArrowBitmapColour(CC_UP_COMMAND)) << "released";
    // Drops the STEP of the click above, so that the empty log at the end speaks for the disabled
    // button alone.
    HostCommands().clear();
    EnableWindow(button, FALSE);
    UpdateWindow(button);
    EXPECT_EQ(FacePixel(), ArrowBitmapColour(CC_UP_COMMAND + 2)) << "disabled";
    Press(109, 20);
    Hold(1000);
    Release(109, 20);
    EXPECT_TRUE(HostCommands().empty()) << "a disabled button gets no mouse input";
}

TEST_F(ArrowBtn, AButtonDestroyedWhileHeldLeavesNothingHeld) {
    Press(109, 20);
    ASSERT_TRUE(ArrowTracking);
    DestroyWindow(button);
    EXPECT_FALSE(ArrowTracking);
    Hold(1000);
    EXPECT_TRUE(HostCommands().empty());
}

// The field starts at 0. Holding for 1000 ms gives repeats at 500 and 800 and a step at the
// release: three notices, hence the value 3. The short press on the down arrow then takes it to 2.
TEST_F(ArrowBtn, HeldArrowsOfAFieldStepItsValue) {
    HWND field = Control("IntegerEdit", CCS_UPDOWN | CCS_NOTIFYONCHANGE, 77, 10, 100, 100, 20);
    ASSERT_NE(field, nullptr);
    Pump();
    // The up arrow is at x 92..110, y 100..110 of the field's parent.
    Press(101, 104);
    Hold(1000);
    Release(101, 104);
    EXPECT_EQ(TextOf(EditOf(field)), "3");
    EXPECT_EQ(HostCommands().size(), 3u);
    // The down arrow, y 110..120.
    Press(101, 115);
    Release(101, 115);
    EXPECT_EQ(TextOf(EditOf(field)), "2");
    EXPECT_EQ(GetFocus(), EditOf(field));
}

}  // namespace
