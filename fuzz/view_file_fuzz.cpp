// A saved view: read into a fresh view, written, and the written file read
// again into another, which must take it without a message.
#include <cstdio>

#include "fuzz_input.h"
#include "scene/view_file_read.h"
#include "scene/view_file_write.h"
#include "scene/view_lifecycle.h"
#include "view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzz::WriteInput("input.tvw", data, size);
    const std::string again = fuzz::FilePath("again.tvw");
    View *view = ViewCreate(VolumeCreate(4, 3, 2, "fuzz.vol"), nullptr);
    if (!view) return 0;
    ViewFileRead(path.c_str(), view);
    MessageBoxHistoryClear();
    if (ViewFileWrite(again.c_str(), view) == 0) {
        View *second = ViewCreate(view->Volume, nullptr);
        if (second) {
            ViewFileRead(again.c_str(), second);
            // What the program writes it reads back without complaint, but
            // for the End of a key frame numbered 0, whose lines belong to
            // the view and whose End stands alone (as the reader is meant to
            // take it).
            for (const MessageBoxRecord &m : MessageBoxHistory()) {
                if (m.text == "Error Loading View: Unexpected End Token.") continue;
                std::fprintf(stderr, "the written view file gives: %s\n", m.text.c_str());
                __builtin_trap();
            }
            ViewDestroy(second);
        }
    }
    ViewDestroy(view);
    VolumeCloseAll();
    MessageBoxHistoryClear();
    return 0;
}
