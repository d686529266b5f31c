/*
 * Exercises the clipboard as programs and edit boxes use it: open, empty, set, close, then read.
 * Its main concern is who owns each global memory block, since a block passes to the clipboard
 * when SetClipboardData accepts it and stays with the caller when it is refused. The fixture
 * counts live blocks around every test to catch a slip either way. The last tests attach hooks to
 * a made-up system clipboard, to see copies go out and foreign ones take over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/controls.h"

namespace {

// The number is only ever compared as a handle; no window stands behind it.
HWND FakeWindow(uintptr_t n) { return reinterpret_cast<HWND>(n); }

// Returns an unlocked block that belongs to the caller until the clipboard accepts it.
HGLOBAL Block(const std::vector<uint8_t> &bytes) {
    HGLOBAL h = GlobalAlloc(GHND, bytes.size());
    memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// Copies the contents out and leaves the block with its owner. Handles from GetClipboardData
// belong to the clipboard and must not be freed here.
std::vector<uint8_t> Bytes(HGLOBAL h) {
    auto *p = static_cast<const uint8_t *>(GlobalLock(h));
    std::vector<uint8_t> v(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return v;
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClipboardReset();
        // Taken after the reset, so blocks left on the clipboard by earlier code are not counted.
        baseline = GlobalMemLiveBlocks();
    }
    void TearDown() override {
        // The hooks are taken off first, and the reset then gives up what the clipboard still
        // holds. Only after that can the count return to the baseline.
        ClipboardSetSystemHooks(ClipboardSystemHooks{});
        ClipboardReset();
        EXPECT_EQ(GlobalMemLiveBlocks(), baseline) << "blocks leaked or freed twice";
    }
    int baseline = 0;
};

TEST_F(ClipboardTest, CopyThenPasteBothFormats) {
    UINT xform = RegisterClipboardFormat("TesmarXform");
    std::vector<uint8_t> dib(40 + 12, 0x5A), transform(172, 0x11);
    ASSERT_TRUE(OpenClipboard(FakeWindow(1)));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL d = Block(dib), t = Block(transform);
    EXPECT_EQ(SetClipboardData(CF_DIB, d), d);
    EXPECT_EQ(SetClipboardData(xform, t), t);
    ASSERT_TRUE(CloseClipboard());

    // Owner and available formats can be asked for while the clipboard is closed; only reading the
    // data needs it open.
    EXPECT_EQ(GetClipboardOwner(), FakeWindow(1));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(xform));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 2);
    EXPECT_EQ(GetClipboardData(xform), nullptr) << "reading needs the clipboard open";

    ASSERT_TRUE(OpenClipboard(FakeWindow(2)));
    EXPECT_EQ(Bytes(GetClipboardData(xform)), transform);
    EXPECT_EQ(Bytes(GetClipboardData(CF_DIB)), dib);
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), FakeWindow(1)) << "opening alone does not take ownership";
}

TEST_F(ClipboardTest, CallsOutOfOrderChangeNothing) {
    HGLOBAL mine = Block({1, 2, 3});
    EXPECT_EQ(SetClipboardData(CF_DIB, mine), nullptr) << "closed: the caller keeps the block";
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(FakeWindow(1)));
    EXPECT_FALSE(OpenClipboard(FakeWindow(2))) << "one window at a time";
    HGLOBAL stale = Block({9});
    GlobalFree(stale);
    // The handle was freed just above, so the clipboard must notice that it is no longer live and
    // refuse it.
    EXPECT_EQ(SetClipboardData(CF_DIB, stale), nullptr);
    // Format 0 is not a format. The refusal leaves the block with the test, which frees it at the
    // end.
    EXPECT_EQ(SetClipboardData(0, mine), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    CloseClipboard();
    GlobalFree(mine);
}

TEST_F(ClipboardTest, ReplacingAndEmptyingFreeTheBlocks) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, Block({1}));
    SetClipboardData(CF_DIB, Block({2, 2}));  // frees the first
    // Two blocks were handed over, but only the second is still live.
    EXPECT_EQ(GlobalMemLiveBlocks(), baseline + 1);
    EXPECT_EQ(Bytes(GetClipboardData(CF_DIB)), std::vector<uint8_t>({2, 2}));
    EmptyClipboard();
    EXPECT_EQ(GlobalMemLiveBlocks(), baseline);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    CloseClipboard();
}

TEST_F(ClipboardTest, RegisteredFormatsByName) {
    UINT a = RegisterClipboardFormat("TesmarXform");
    EXPECT_GE(a, CF_REGISTERED_FIRST);
    // Names are matched without regard to case, so both spellings share one number.
    EXPECT_EQ(RegisterClipboardFormat("tesmarxform"), a);
    UINT b = RegisterClipboardFormat("Other Format");
    EXPECT_GE(b, CF_REGISTERED_FIRST);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);
}

// A system clipboard as a backend would offer it.
struct FakeSystem {
    // All members are static because the hooks are plain functions with no object passed to them.
    // The values therefore last from one test to the next.
    static std::string text;
    static bool hasText;
    static std::vector<uint8_t> dib;
    static bool replaced;
    static bool PutText(const std::string &t) {
        text = t;
        hasText = true;
        // A copy of our own makes the system clipboard ours again, so the mark of a foreign copy
        // is dropped.
        replaced = false;
        return true;
    }
    static bool PutDib(const void *p, size_t n) {
        dib.assign(static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
        replaced = false;
        return true;
    }
    // With no text to give, the caller's string is left as it was.
    static bool GetText(std::string *t) {
        if (hasText) *t = text;
        return hasText;
    }
    static bool Replaced() { return replaced; }
};
std::string FakeSystem::text;
bool FakeSystem::hasText = false;
std::vector<uint8_t> FakeSystem::dib;
bool FakeSystem::replaced = false;

TEST_F(ClipboardTest, SystemClipboardGetsCopiesAndReplacesOurs) {
    ClipboardSetSystemHooks(
        {FakeSystem::PutText, FakeSystem::PutDib, FakeSystem::GetText, FakeSystem::Replaced});
    UINT xform = RegisterClipboardFormat("TesmarXform");
    ASSERT_TRUE(OpenClipboard(FakeWindow(1)));
    EmptyClipboard();
    SetClipboardData(CF_DIB, Block({40, 0, 0, 0, 7}));
    // The private format has no hook to go through, so it stays available inside the program only.
    SetClipboardData(xform, Block({1}));
    CloseClipboard();
    EXPECT_EQ(FakeSystem::dib, std::vector<uint8_t>({40, 0, 0, 0, 7})) << "the image is offered";
    EXPECT_TRUE(IsClipboardFormatAvailable(xform));

    // Another program copies some text.
    FakeSystem::text = "from elsewhere";
    FakeSystem::hasText = true;
    // From here the clipboard's own blocks are out of date. The queries below must find that out
    // through the Replaced hook, as nothing else announces it.
    FakeSystem::replaced = true;
    EXPECT_FALSE(IsClipboardFormatAvailable(xform)) << "Paste must be greyed now";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    std::string got;
    // The program never copied any text itself, so this can only come from the GetText hook.
    ASSERT_TRUE(ControlClipboardGetText(&got));
    EXPECT_EQ(got, "from elsewhere");
}

TEST_F(ClipboardTest, EditBoxTextGoesThroughTheClipboard) {
    // Only the text hook is given. The other three are null and have to be passed over, so the
    // text read back below comes from the program's own clipboard.
    ClipboardSetSystemHooks({FakeSystem::PutText, nullptr, nullptr, nullptr});
    ControlClipboardSetText("0.25");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(FakeSystem::text, "0.25");
    std::string got;
    ASSERT_TRUE(ControlClipboardGetText(&got));
    EXPECT_EQ(got, "0.25");
    // A program's copy of an image replaces the text for the edit boxes too.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, Block({1}));
    CloseClipboard();
    // Emptying removed the text and only an image was put in, so there is nothing left to paste
    // into an edit box.
    EXPECT_FALSE(ControlClipboardGetText(&got));
}

}  // namespace
