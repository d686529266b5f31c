/*
 * Allocates, locks and frees global memory blocks and checks the handle rules: zeroed contents,
 * counted locks and freed handles that stay dead. Live blocks are compared with a count taken at
 * the start, so blocks left by earlier code don't matter. The failure setting is shared by the
 * whole process and has to be switched off again before a test ends.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/global_mem.h"

namespace {

TEST(GlobalMemTest, BlocksStartZeroedAndCountTheirLocks) {
    int before = GlobalMemLiveBlocks();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 172);  // zero-filled even without the flag
    ASSERT_TRUE(h);
    EXPECT_EQ(GlobalSize(h), 172u);
    auto *p = static_cast<uint8_t *>(GlobalLock(h));
    ASSERT_TRUE(p);
    for (int i = 0; i < 172; i++) ASSERT_EQ(p[i], 0) << i;
    p[171] = 7;
    EXPECT_EQ(GlobalLock(h), p) << "blocks never move";
    // Two locks are outstanding. The first unlock leaves one and returns true, the second reaches
    // zero and returns false.
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)) << "unlocking an unlocked block";
    EXPECT_EQ(static_cast<uint8_t *>(GlobalLock(h))[171], 7);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalMemLiveBlocks(), before + 1);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalMemLiveBlocks(), before);
}

TEST(GlobalMemTest, FreedHandlesFindNothingEvenWhenTheSlotIsReused) {
    HGLOBAL a = GlobalAlloc(GHND, 16);
    ASSERT_EQ(GlobalFree(a), nullptr);
    HGLOBAL b = GlobalAlloc(GHND, 32);  // takes a's slot
    ASSERT_TRUE(b);
    // If a reused slot gave the same handle, the holder of a stale one could reach the new block.
    EXPECT_NE(a, b);
    EXPECT_EQ(GlobalLock(a), nullptr);
    EXPECT_EQ(GlobalSize(a), 0u);
    EXPECT_FALSE(GlobalMemIsLive(a));
    EXPECT_EQ(GlobalFree(a), a) << "a second free fails";
    EXPECT_EQ(GlobalSize(b), 32u) << "and leaves the new block alone";
    GlobalFree(b);
    HGLOBAL invalid[] = {nullptr, reinterpret_cast<HGLOBAL>(uintptr_t{0xDEAD}),
                         reinterpret_cast<HGLOBAL>(~uintptr_t{0})};
    for (HGLOBAL h : invalid) {
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_EQ(GlobalSize(h), 0u);
        EXPECT_FALSE(GlobalUnlock(h));
        // GlobalFree returns null on success and the handle itself on failure.
        EXPECT_EQ(GlobalFree(h), h);
    }
}

TEST(GlobalMemTest, EmptyBlockAndInjectedFailure) {
    HGLOBAL empty = GlobalAlloc(GHND, 0);
    ASSERT_TRUE(empty);
    // An empty block has a valid handle but no memory to point at, and it still has to be freed.
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFree(empty), nullptr);

    GlobalMemSetFailAfter(1);
    HGLOBAL first = GlobalAlloc(GHND, 8);
    EXPECT_TRUE(first);
    // The count of 1 lets one allocation through. After that each one fails, not just the next.
    EXPECT_EQ(GlobalAlloc(GHND, 8), nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 8), nullptr);
    GlobalMemSetFailAfter(-1);
    HGLOBAL again = GlobalAlloc(GHND, 8);
    EXPECT_TRUE(again);
    GlobalFree(first);
    GlobalFree(again);
}

}  // namespace
