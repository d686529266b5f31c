// Reading a saved view whose key-frame script is long: the time grows with
// the file's length, not with its square.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "long_script_file.h"
#include "scene/view_file_read.h"
#include "scene/view_lifecycle.h"
#include "scene/volume_list.h"
#include "view.h"

namespace {

void BM_ViewFileReadKeyFrames(benchmark::State &state) {
    const int frames = static_cast<int>(state.range(0));
    char path[] = "/tmp/tesmar_view_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    std::ofstream(path) << LongScriptViewText(frames);
    for (auto _ : state) {
        state.PauseTiming();
        // The last view of a volume frees the volume.
        View *view = ViewCreate(VolumeCreate(8, 8, 8, "bench.vol"), nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ViewFileRead(path, view));
        state.PauseTiming();
        ViewDestroy(view);
        state.ResumeTiming();
    }
    state.SetComplexityN(frames);
    std::remove(path);
}
BENCHMARK(BM_ViewFileReadKeyFrames)
    ->Arg(10000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
