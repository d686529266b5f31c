/*
 * Checks the reported system facts against independent sources: uname for the kernel, and a screen
 * the test creates itself for size, depth and palette.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdio>

#include "platform/screen.h"
#include "platform/sysinfo.h"
#include "platform/user.h"

namespace {

TEST(SysInfoTest, VersionWordCarriesTheKernelRelease) {
    struct utsname u;
    ASSERT_EQ(uname(&u), 0);
    unsigned major = 0, minor = 0, patch = 0;
    // Parsing stops at the first mismatch, so a suffix such as "-generic" is ignored and missing
    // numbers stay 0.
    sscanf(u.release, "%u.%u.%u", &major, &minor, &patch);
    DWORD v = GetVersion();
    // Release 6.1.20 gives 0x00140106: major in the low byte, minor above it, patch in the next 15
    // bits. Both sides are masked, so larger numbers are compared by their low bits.
    EXPECT_EQ(v & 0xFF, major & 0xFF);
    EXPECT_EQ((v >> 8) & 0xFF, minor & 0xFF);
    EXPECT_EQ((v >> 16) & 0x7FFF, patch & 0x7FFF);
    EXPECT_EQ(v & 0x80000000u, 0u) << "no compatibility layer bit";
}

TEST(SysInfoTest, FactsFollowTheScreenAtBothDepths) {
    struct Case {
        int bits;
        int width, height;
        bool palette;
        const char *video;
    } cases[] = {
        {24, 1024, 768, false, "1024 x 768 at 24 bits (16777216 colors), headless"},
        {8, 800, 600, true, "800 x 600 at 8 bits (256 colors), headless"},
    };
    for (const Case &c : cases) {
        ScreenRecreate(c.bits, c.width, c.height);
        SystemFacts f;
        ASSERT_TRUE(SystemFactsGet(&f));
        EXPECT_EQ(f.backend, "headless");
        EXPECT_EQ(f.screenWidth, c.width);
        EXPECT_EQ(f.screenHeight, c.height);
        EXPECT_EQ(f.bitsPerPixel, c.bits);
        EXPECT_EQ(f.planes, 1);
        EXPECT_EQ((f.rasterCaps & RC_PALETTE) != 0, c.palette);
        EXPECT_NE(f.rasterCaps & RC_BITBLT, 0u);
        EXPECT_EQ(SystemFactsVideoLine(f), c.video);
        struct utsname u;
        ASSERT_EQ(uname(&u), 0);
        EXPECT_EQ(SystemFactsOsLine(f),
                  std::string(u.sysname) + " " + u.release + " (" + u.machine + ")");
    }
    // Replaces the 8-bit screen of the last case, so later tests do not inherit it.
    ScreenRecreate(0, 1024, 768);
}

}  // namespace
