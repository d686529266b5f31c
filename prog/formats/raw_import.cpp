#include "formats/raw_import.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sys/types.h>

#include "core/busy.h"
#include "core/str_dup.h"
#include "formats/owned_file.h"
#include "formats/raw_import_convert.h"
#include "formats/value_mapping.h"
#include "globals.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

// Voxels per layer; 0 when the dimensions are not valid.
long long LayerValues(const ImportTemplate *t) { return VolumeVoxelCount(t->Nx, t->Ny, 1); }

bool SeekTo(std::FILE *f, long long at) {
    return at >= 0 && fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0;
}

// Where layer k of a binary file starts, in 64 bits: an offset near 2 GB
// plus large layers must not wrap.
long long LayerStart(const ImportTemplate *t, int k) {
    return static_cast<long long>(t->Offset) +
           static_cast<long long>(k) * ImportTypeSize(t->Type) * LayerValues(t);
}

void ReadErrorBox() {
    MessageBox(FrameWindow,
               "An error occurred while reading the file.  The dimensions given may be invalid.",
               nullptr, MB_OK | MB_ICONWARNING);
}

// Whether the data file can hold the values the template describes after
// its offset: binary values at their size, ASCII values as words of at
// least one character with a blank between them. Checked before the
// voxels are allocated.
bool DataFits(const ImportTemplate *t) {
    OwnedFile f(std::fopen(t->Name, "rb"));
    const int64_t size = FileSize(f.get());
    if (size < 0) return true;  // not a plain file: the reads find its end
    const long long values = VolumeVoxelCount(t->Nx, t->Ny, t->Nz);
    const long long need = t->Type == ImportAscii ? 2 * values - 1 : LayerStart(t, t->Nz);
    const long long held = t->Type == ImportAscii ? size - t->Offset : size;
    return held >= need;
}

// The layers of an ASCII file one after another from one open stream.
// Answers 1 read, 0 failed, -1 failed after its own message, 2 stopped.
int ReadAsciiLayers(Volume *v, const ImportTemplate *t) {
    OwnedFile f(std::fopen(t->Name, "rb"));
    if (!f || !SeekTo(f.get(), t->Offset)) return 0;
    long long layer = LayerValues(t);
    for (int k = 0; k < t->Nz; ++k) {
        if (BusyPoll(ProgressFraction(k, t->Nz)) == BusyStop) return 2;
        int rc = AsciiReadValues(v->Voxels + layer * k, layer, f.get(), t->Min, t->Max);
        if (rc <= 0) return rc;
    }
    return 1;
}

int ReadBinaryLayers(Volume *v, const ImportTemplate *t) {
    long long layer = LayerValues(t);
    for (int k = 0; k < t->Nz; ++k) {
        if (BusyPoll(ProgressFraction(k, t->Nz)) == BusyStop) return 2;
        if (!ImportReadSlice(v->Voxels + layer * k, t, k)) return 0;
    }
    return 1;
}

}  // namespace

int ImportReadSlice(unsigned char *buffer, const ImportTemplate *t, int k) {
    if (!t || !ImportTemplateValid(t) || k < 0 || k >= t->Nz || !t->Name || t->Offset < 0) return 0;
    long long layer = LayerValues(t);
    if (layer == 0) return 0;
    OwnedFile f(std::fopen(t->Name, "rb"));
    if (!f) return 0;
    if (t->Type == ImportAscii) {
        // Single layers of a text file can only be found by reading the
        // layers before them.
        if (!SeekTo(f.get(), t->Offset)) return 0;
        for (int i = 0; i <= k; ++i)
            if (AsciiReadValues(buffer, layer, f.get(), t->Min, t->Max) <= 0) return 0;
        return 1;
    }
    if (ImportTypeSize(t->Type) == 0 || !SeekTo(f.get(), LayerStart(t, k))) return 0;
    return ImportConvert(buffer, layer, f.get(), t);
}

int ImportReadStackSlice(unsigned char *buffer, const char *path, ImportTemplate *t) {
    if (!t) return 0;
    char *name = StrDup(path);
    std::free(t->Name);
    t->Name = name;
    return ImportReadSlice(buffer, t, 0);
}

Volume *ImportReadVolume(const ImportTemplate *t) {
    if (!ImportTemplateValid(t)) return nullptr;
    // A data file that cannot be opened is noted as such for the opener to
    // say, rather than shown as dimensions that do not fit the file.
    if (t->Name && !FileOpenToRead(t->Name)) return nullptr;
    if (t->Name && !DataFits(t)) {
        ReadErrorBox();
        return nullptr;
    }
    Volume *v = VolumeCreate(t->Nx, t->Ny, t->Nz, t->Name);
    if (!v) return nullptr;
    v->DataMin = t->Min;
    v->DataMax = t->Max;

    int rc = 0;
    if (t->Name && t->Offset >= 0) {
        BusyImportScope busy;
        rc = t->Type == ImportAscii ? ReadAsciiLayers(v, t) : ReadBinaryLayers(v, t);
    }

    if (rc == 1) {
        // Without memory for the copy the volume is still whole; only the
        // record of how it was imported is missing.
        v->Template = ImportTemplateCopy(t);
        return v;
    }
    VolumeClose(v);
    // A Stop is the user's own choice and a non-text file has had its box.
    if (rc == 0) ReadErrorBox();
    return nullptr;
}
