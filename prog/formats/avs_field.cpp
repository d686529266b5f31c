#include "formats/avs_field.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/types.h>

#include "core/error_box.h"
#include "core/str_dup.h"
#include "formats/avs_field_data.h"
#include "formats/avs_field_header.h"
#include "formats/owned_file.h"
#include "keyword.h"
#include "scene/keyword_table.h"
#include "scene/paths.h"
#include "scene/volume_list.h"

namespace {

const char *const Caption = "Read Field";

struct HeaderOwner {
    FieldHeader H;
    HeaderOwner() { FieldHeaderInit(&H); }
    ~HeaderOwner() { FieldHeaderFree(&H); }
};

int FirstComponent(const FieldHeader *) { return 1; }

FieldComponentChooser Chooser = FirstComponent;

void OpenFailBox(const std::string &path, const char *caption) {
    ErrorBox(("Could not open " + path).c_str(), caption);
}

// A relative data file name is taken from the field file's folder first,
// where the field's own files normally lie, and else as it stands.
std::string DataFilePath(const char *fieldPath, const char *file) {
    if (file[0] == '/' || file[0] == '\\') return file;
    std::string dir = PathStripFile(fieldPath);
    if (!dir.empty()) {
        std::string joined = PathJoin(dir.c_str(), file);
        if (PathFileExists(joined.c_str())) return joined;
    }
    return file;
}

// The volume's name: the file name part, with the chosen component when
// there are several.
void SetName(Volume *v, const char *path, const FieldHeader &h) {
    std::string component;
    if (h.Veclen >= 2) {
        const char *label = h.Labels[h.Component];
        component = label ? std::string(label) : std::to_string(h.Component);
    }
    char *copy = VolumeNameOf(path, h.Veclen >= 2 ? component.c_str() : nullptr);
    if (copy) {
        std::free(v->Name);
        v->Name = copy;
    }
}

// The largest byte position the layout reaches must fit a file offset.
bool LayoutFits(const FieldLayout &l) {
    long long total = VolumeVoxelCount(l.Nx, l.Ny, l.Nz);
    return total > 0 && l.StrideBytes > 0 && l.StrideBytes <= (INT64_MAX / 2 - l.Base) / total;
}

// Whether the data file can hold every value the header promises, from
// where the values start: binary values at their byte positions, ASCII
// values as words of at least one character with a blank between them. A
// header that promises more is refused before the volume is allocated.
bool DataFits(std::FILE *data, const FieldLayout &l, bool ascii) {
    const int64_t size = FileSize(data);
    if (size < 0) return true;  // not a plain file: the reads find its end
    const long long total = VolumeVoxelCount(l.Nx, l.Ny, l.Nz);
    if (ascii) {
        const off_t start = ftello(data);
        return start >= 0 && size - start >= 2 * total - 1;
    }
    return l.Base + (total - 1) * l.StrideBytes + l.Size <= size;
}

}  // namespace

void FieldSetComponentChooser(FieldComponentChooser chooser) {
    Chooser = chooser ? chooser : FirstComponent;
}

Volume *FieldRead(const char *path) {
    KeywordTableInit();
    if (!path) return nullptr;
    OwnedFile field(std::fopen(path, "rb"));
    if (!field) {
        OpenFailBox(path, "FieldRead");
        return nullptr;
    }
    HeaderOwner owner;
    FieldHeader &h = owner.H;
    if (!FieldHeaderRead(&h, field.get())) return nullptr;
    if (h.Ndim != 3 || h.FieldKind != KwUniform) {
        ErrorBox("Tesmar can only read 3D regular fields", Caption);
        return nullptr;
    }
    if (h.Dim1 < 1 || h.Dim2 < 1 || h.Dim3 < 1) {
        ErrorBox("Invalid dimensions", Caption);
        return nullptr;
    }

    h.Component = 0;
    if (h.Veclen >= 2) {
        int choice = Chooser(&h);
        if (choice == 0) return nullptr;
        if (choice < 1 || choice > h.Veclen) {
            ErrorBox("Bad choice", Caption);
            return nullptr;
        }
        h.Component = choice - 1;
    }
    if (h.Component < 0 || h.Component >= FIELD_MAX_COMPONENTS) {
        ErrorBox("Bad variable", "compute range");
        return nullptr;
    }

    FieldLayout layout;
    layout.DataType = h.DataType;
    layout.Size = FieldTypeSize(h.DataType);
    layout.Nx = h.Dim1;
    layout.Ny = h.Dim2;
    layout.Nz = h.Dim3;
    int fileType = KwBinary;
    int skip = 0, stride = h.Veclen, first = h.Component;
    OwnedFile own;
    std::FILE *data = field.get();
    if (FieldVariable *var = FieldVariableFind(h.Variables, h.Component)) {
        std::string file = var->File ? DataFilePath(path, var->File) : std::string();
        own.reset(file.empty() ? nullptr : std::fopen(file.c_str(), "rb"));
        if (!own) {
            OpenFailBox(file.empty() ? "the file of variable " + std::to_string(var->N) : file,
                        Caption);
            return nullptr;
        }
        data = own.get();
        skip = var->Skip;
        stride = var->Stride;
        // The entry says where its own values start; the component's place
        // in the interleaved data after the header does not apply.
        first = var->Offset;
        fileType = var->FileType;
    }
    if (fileType == KwUnformatted) {
        // A 4-byte record marker comes before the values.
        if (fseeko(data, 4, SEEK_CUR) != 0) {
            ErrorBox(("Could not read the data of " + std::string(path)).c_str(), Caption);
            return nullptr;
        }
    }
    off_t start = ftello(data);
    layout.Base =
        static_cast<long long>(start) + skip + static_cast<long long>(first) * layout.Size;
    layout.StrideBytes = static_cast<long long>(stride) * layout.Size;
    layout.SkipLines = skip;
    layout.SkipWords = first;
    layout.Stride = stride;
    bool ascii = fileType == KwAscii;
    if (layout.Size == 0 || start < 0 || (!ascii && !LayoutFits(layout))) {
        ErrorBox("Invalid dimensions", Caption);
        return nullptr;
    }

    if (!DataFits(data, layout, ascii)) {
        ErrorBox(("Could not read the data of " + std::string(path)).c_str(), Caption);
        return nullptr;
    }

    Volume *v = VolumeCreate(h.Dim1, h.Dim2, h.Dim3, path);
    if (!v) return nullptr;

    int c = h.Component;
    float min = h.MinVal[c], max = h.MaxVal[c];
    if (!(h.MinValSet[c] && h.MaxValSet[c])) {
        int found;
        if (ascii) {
            found = FieldRangeAscii(data, layout, &min, &max);
        } else if (h.DataType == KwByte) {
            min = 0.0f;
            max = 255.0f;
            found = 1;
        } else {
            found = FieldRangeBinary(data, layout, &min, &max);
        }
        if (!found) {
            VolumeClose(v);
            ErrorBox(("Could not read the data of " + std::string(path)).c_str(), Caption);
            return nullptr;
        }
    }
    v->DataMin = min;
    v->DataMax = max;
    if (h.MinExtSet && h.MaxExtSet) {
        for (int i = 0; i < 3; ++i) {
            v->AxisMin[i] = h.MinExt[i];
            v->AxisMax[i] = h.MaxExt[i];
        }
    }

    int rc = ascii ? FieldReadAscii(v, data, layout, min, max)
                   : FieldReadBinary(v, data, layout, min, max);
    if (rc != FieldDataRead) {
        VolumeClose(v);
        if (rc == FieldDataFailed)
            ErrorBox(("Could not read the data of " + std::string(path)).c_str(), Caption);
        return nullptr;
    }
    SetName(v, path, h);
    if (const char *unit = h.Units[c]) {
        std::strncpy(v->DataUnit, unit, sizeof v->DataUnit - 1);
        v->DataUnit[sizeof v->DataUnit - 1] = '\0';
    }
    return v;
}
