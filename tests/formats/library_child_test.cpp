// A reader whose library call crashes or hangs runs in a child: the program
// gives its message (or, on Stop, none), keeps what it had, and is left
// with no child process, no open descriptor and no busy display.
// The HDF library defines FAIL and SUCCEED as its result values.
#define GTEST_DONT_DEFINE_FAIL 1
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/busy.h"
#include "fixture_files.h"
#include "formats/hdf_volume_read.h"
#include "formats/library_child.h"
#include "formats/netcdf_read.h"
#include "globals.h"
#include "hdf_fixture.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

int OpenDescriptors() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// True when no child of this process is left, running or unreaped.
bool NoChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

class LibraryChildTest : public ::testing::Test {
protected:
    fixture::TempDir Dir;
    std::string Hdf, Nc;
    Volume *Keep = nullptr;

    void SetUp() override {
        ASSERT_TRUE(Dir.Ok());
        Hdf = Dir.File("cube.hdf");
        std::vector<uint8> bytes(4 * 3 * 2, 7);
        ASSERT_TRUE(fixture::HdfAddSet<uint8>(Hdf, DFNT_UINT8, {2, 3, 4}, bytes));
        Nc = Dir.File("cube.nc");
        ASSERT_TRUE(fixture::NcgenFile(Nc, "netcdf cube {\ndimensions:\n z = 2 ;\n y = 2 ;\n"
                                           " x = 2 ;\nvariables:\n float v(z, y, x) ;\ndata:\n"
                                           " v = 1, 2, 3, 4, 5, 6, 7, 8 ;\n}\n"));
        VolumeCloseAll();
        Keep = VolumeCreate(1, 1, 1, "/data/kept.avs");
        MessageBoxHistoryClear();
        BusyReset();
    }
    void TearDown() override {
        LibraryChildSetFault(LibraryChildNoFault);
        BusyStopAtPoll(0);
        BusyReset();
        VolumeCloseAll();
        MessageBoxHistoryClear();
    }
};

TEST_F(LibraryChildTest, ACrashedOrStoppedChildLeavesTheProgramAsItWas) {
    struct Case {
        const char *name;
        bool hdf;
        LibraryChildFault fault;
        std::string message;
    };
    const std::string hdfDamaged =
        "The file could not be read: it is damaged or not an HDF file. | HDF Error";
    const std::string ncDamaged =
        "The file could not be read: it is damaged or not a netCDF file. | netCDF Read";
    const Case cases[] = {
        {"HDF, the child killed by a signal", true, LibraryChildCrashes, hdfDamaged},
        {"HDF, the child hangs until Stop", true, LibraryChildHangs, ""},
        {"netCDF, the child killed by a signal", false, LibraryChildCrashes, ncDamaged},
        {"netCDF, the child hangs until Stop", false, LibraryChildHangs, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxHistoryClear();
        BusyReset();
        const int descriptors = OpenDescriptors();
        LibraryChildSetFault(c.fault);
        // A hanging child is ended by the Stop button, pressed while the
        // program polls for it.
        if (c.fault == LibraryChildHangs) BusyStopAtPoll(3);
        Volume *v = c.hdf ? HdfReadVolume(Hdf.c_str()) : NcReadVolume(Nc.c_str());
        LibraryChildSetFault(LibraryChildNoFault);
        BusyStopAtPoll(0);
        EXPECT_EQ(v, nullptr);
        EXPECT_EQ(fixture::OnlyMessage(), c.message);
        EXPECT_EQ(VolumeList, Keep);
        EXPECT_EQ(Keep->Prev, nullptr);
        EXPECT_TRUE(NoChildLeft());
        EXPECT_EQ(OpenDescriptors(), descriptors);
        EXPECT_EQ(ProgressShown, 0);
        EXPECT_FALSE(BusyStopButtonShown());
    }
    // Afterwards the same files read as they should.
    Volume *hdf = HdfReadVolume(Hdf.c_str());
    ASSERT_NE(hdf, nullptr);
    EXPECT_EQ(fixture::Voxels(hdf), std::vector<int>(24, 7));
    Volume *nc = NcReadVolume(Nc.c_str());
    ASSERT_NE(nc, nullptr);
    EXPECT_EQ(nc->Nx * nc->Ny * nc->Nz, 8);
    EXPECT_TRUE(MessageBoxHistory().empty());
    EXPECT_TRUE(NoChildLeft());
}

TEST(LibraryChildAnswerTest, TheAnswerAndItsMessagesComeBackInOrder) {
    LibraryChildAnswer answer;
    ASSERT_EQ(LibraryChildRun(
                  [] {
                      LibraryMessage("first", nullptr);
                      LibraryMessage("second", "Caption");
                      LibraryChildProgress(0.5f);
                      unsigned char *voxels = LibraryChildVoxels(3);
                      voxels[0] = 1;
                      voxels[1] = 2;
                      voxels[2] = 3;
                      return std::string("answer\0bytes", 12);
                  },
                  &answer),
              LibraryChildAnswered);
    EXPECT_EQ(answer.Bytes, std::string("answer\0bytes", 12));
    ASSERT_EQ(answer.Messages.size(), 2u);
    EXPECT_EQ(answer.Messages[0].Text, "first");
    EXPECT_EQ(answer.Messages[0].Caption, "");
    EXPECT_EQ(answer.Messages[1].Caption, "Caption");
    ASSERT_EQ(answer.VoxelBytes, 3u);
    EXPECT_EQ(answer.Voxels[2], 3);
    // The messages were kept for the parent, not shown in the child.
    EXPECT_TRUE(MessageBoxHistory().empty());
    EXPECT_TRUE(NoChildLeft());
}

}  // namespace
