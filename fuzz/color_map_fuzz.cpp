// The colour map file reader, into a fresh view's tables.
#include "fuzz_input.h"
#include "scene/color_map_file.h"
#include "scene/view_lifecycle.h"
#include "view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzz::WriteInput("input.cmp", data, size);
    View *view = ViewCreate(VolumeCreate(2, 2, 2, "fuzz.vol"), nullptr);
    if (!view) return 0;
    ColormapFileRead(view, path.c_str());
    ViewDestroy(view);
    VolumeCloseAll();
    MessageBoxHistoryClear();
    return 0;
}
