// A large float volume imports in about the memory of its voxel bytes: the
// reader converts layer by layer and never holds the file's values. The
// import runs in a child process so that its peak resident size is its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/busy.h"
#include "core/str_dup.h"
#include "fixture_files.h"
#include "formats/raw_import.h"
#include "scene/volume_list.h"

namespace {

bool PutFloatAt(int fd, off_t at, float value) {
    unsigned char bytes[4];
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return pwrite(fd, bytes, 4, at) == 4;
}

TEST(RawImportMemory, A512CubedFloatVolumeCostsItsBytesPlusALayer) {
    const int n = 512;
    const off_t values = static_cast<off_t>(n) * n * n;
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("cube.f32");
    // Sparse: 512 MiB of zeros that take no disk, with a few values set so
    // that the far end of the file is seen to be read.
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, values * 4), 0);
    ASSERT_TRUE(PutFloatAt(fd, (values - 1) * 4, 100.0f));
    ASSERT_TRUE(PutFloatAt(fd, (values - 2) * 4, 50.0f));
    close(fd);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes: 0 good, 1 import failed, 2 wrong voxels, 3 too much memory.
        BusyReset();
        ImportTemplate t;
        ImportTemplateInit(&t);
        t.Nx = t.Ny = t.Nz = n;
        t.Type = ImportFloat;
        t.Min = 0.0f;
        t.Max = 100.0f;
        t.Name = StrDup(path.c_str());
        const long before = fixture::StatusKiB("VmRSS");
        Volume *v = ImportReadVolume(&t);
        const long peak = fixture::StatusKiB("VmHWM");
        if (!v) _exit(1);
        const long long last = static_cast<long long>(values) - 1;
        if (v->Voxels[last] != 255 || v->Voxels[last - 1] != 127 || v->Voxels[0] != 0) _exit(2);
        // The voxels are 128 MiB; a layer of floats is 1 MiB. Holding the
        // file's values would add 512 MiB.
        const long allowedKiB = (128 + 48) * 1024;
        std::fprintf(stderr, "import grew the resident size by %ld KiB\n", peak - before);
        _exit(peak - before <= allowedKiB ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the import crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: import failed, 2: wrong voxels, 3: more memory than bytes plus a layer";
}

}  // namespace
