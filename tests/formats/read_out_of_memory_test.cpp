// Memory that runs out inside a reader is the reader's message: the
// program runs on with the volumes it had and no busy display left on.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/busy.h"
#include "formats/read_out_of_memory.h"
#include "globals.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

// Readers that fail the way a reader deep in its work would: after linking
// a volume and beginning the busy display, or at once.
Volume *ThrowsAfterLinking(const char *path) {
    BusyBeginImport();
    VolumeCreate(4, 4, 4, path);
    throw std::bad_alloc();
}
Volume *ThrowsLengthError(const char *) {
    std::vector<double> values;
    values.resize(values.max_size() + 1);  // no vector takes this
    return nullptr;
}
Volume *Reads(const char *path) { return VolumeCreate(2, 2, 2, path); }

TEST(ReadCatchingOutOfMemory, AnAllocationFailureIsTheReadersMessage) {
    struct Case {
        const char *name;
        const char *path;
        Volume *(*read)(const char *);
        std::string message;  // "" when the read succeeds
    };
    const Case cases[] = {
        {"compressed volume", "/data/a.vxl", ThrowsAfterLinking,
         "Couldn't malloc volume memory | Error"},
        {"HDF", "/data/a.hdf", ThrowsAfterLinking, "Couldn't malloc volume | Error"},
        {"netCDF", "/data/a.nc", ThrowsAfterLinking, "Couldn't create volume | netCDF Read"},
        {"field (the shared allocation message)", "/data/a.fld", ThrowsAfterLinking,
         "Volume data allocation failed. | Error"},
        {"raw data of no known kind", "/data/a.bin", ThrowsLengthError,
         "Volume data allocation failed. | Error"},
        {"a read that succeeds", "/data/a.avs", Reads, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VolumeCloseAll();
        BusyReset();
        MessageBoxHistoryClear();
        Volume *kept = VolumeCreate(1, 1, 1, "/data/kept.avs");
        Volume *v = ReadCatchingOutOfMemory(c.path, c.read);
        EXPECT_EQ(fixture::OnlyMessage(), c.message);
        EXPECT_EQ(v != nullptr, c.message.empty());
        // What the program had stays; what the failed reader linked is gone.
        ASSERT_NE(VolumeList, nullptr);
        EXPECT_EQ(c.message.empty() ? VolumeList->Next : VolumeList, kept);
        EXPECT_EQ(ProgressShown, 0);
        EXPECT_FALSE(BusyStopButtonShown());
        EXPECT_FALSE(BusyMenusDisabled());
    }
    VolumeCloseAll();
    MessageBoxHistoryClear();
}

}  // namespace
