// What every fuzz target shares: a folder of its own for the files it
// writes, the headless backend, and the reading of a file as File > Open
// reads it (allocation failures turned into the reader's message).
#ifndef TESMAR_FUZZ_FUZZ_INPUT_H
#define TESMAR_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "formats/file_kinds.h"
#include "formats/read_out_of_memory.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace fuzz {

// A fresh folder for this process, made on first use.
inline const std::string &Folder() {
    static const std::string folder = [] {
        setenv("TESMAR_BACKEND", "headless", 1);
        char pattern[] = "/tmp/tesmar_fuzz_XXXXXX";
        const char *made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

inline std::string FilePath(const std::string &name) { return Folder() + "/" + name; }

// Writes the bytes to the named file in the folder and answers its path.
inline std::string WriteInput(const std::string &name, const uint8_t *data, size_t size) {
    const std::string path = FilePath(name);
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// Reads the file with the reader of its kind, as File > Open does, and
// forgets what it made and said.
inline void ReadAsOpened(const std::string &path) {
    const FileKindRow *row = FileKindRowOfName(path.c_str());
    if (row && row->Read) ReadCatchingOutOfMemory(path.c_str(), row->Read);
    VolumeCloseAll();
    MessageBoxHistoryClear();
}

}  // namespace fuzz

#endif
