// The settings file: every preference and the recent files read from it.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/folders.h"
#include "ui/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        setenv("XDG_CONFIG_HOME", fuzz::Folder().c_str(), 1);
        return FoldersEnsureSettingsDir();
    }();
    (void)ready;
    fuzz::WriteInput("tesmar/" SETTINGS_FILE, data, size);
    SettingsRead();
    MruRead();
    return 0;
}
