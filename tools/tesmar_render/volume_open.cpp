/*
 * Finds the reader for a file's name and runs it with choosers that answer from a number set
 * beforehand. The choosers have no parameter for that number, so it reaches them through Wanted,
 * and a refusal comes back through Refusal. Both are shared by every call, so two opens must not
 * overlap.
 */
#include "volume_open.h"

#include <vector>

#include "formats/avs_field.h"
#include "formats/avs_field_header.h"
#include "formats/file_kinds.h"
#include "formats/hdf_volume_read.h"
#include "formats/netcdf_read.h"
#include "scene/volume_list.h"

namespace {

// The readers' choosers take the --dataset choice; there is nobody to ask.
int Wanted = 1;
// Why a chooser picked nothing, for the tool's own message.
std::string Refusal;

// With a count of 3, a Wanted of 3 is returned as it is, while 4 sets Refusal and gives 0. Only
// the upper end is tested here; RenderArgsParse already keeps the number at 1 or more.
int Pick(long count) {
    if (Wanted <= count) return Wanted;
    Refusal = "--dataset " + std::to_string(Wanted) + " is not in a file of " +
              std::to_string(count) + " data sets";
    // Cancel: the reader gives none without a message of its own.
    return 0;
}

int HdfPick(const char *, const std::vector<HdfDatasetEntry> &sets) {
    return Pick(static_cast<long>(sets.size()));
}
int NcPick(const char *, const std::vector<NcVolumeEntry> &entries) {
    return Pick(static_cast<long>(entries.size()));
}
int FieldPick(const FieldHeader *header) { return Pick(header->Veclen); }

std::string Extension(const std::string &path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a directory: "run.1/head" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot);
}

}  // namespace

Volume *VolumeOpenByKind(const std::string &path, int dataset, std::string *error) {
    const FileKindRow *row = FileKindRowOfName(path.c_str());
    if (!row || !row->Read) {
        const std::string extension = Extension(path);
        *error = extension.empty()
                     ? "a volume without an extension cannot be read by this tool: " + path
                     : "volumes of the kind \"" + extension + "\" cannot be read by this tool";
        return nullptr;
    }
    Wanted = dataset;
    // A refusal left by an earlier open would otherwise be reported as this one's reason.
    Refusal.clear();
    HdfSetDatasetChooser(HdfPick);
    NcSetVariableChooser(NcPick);
    FieldSetComponentChooser(FieldPick);
    Volume *volume = ReadCatchingOutOfMemory(path.c_str(), row->Read);
    // Reset before the result is tested, so success and failure both leave no chooser set.
    HdfSetDatasetChooser(nullptr);
    NcSetVariableChooser(nullptr);
    FieldSetComponentChooser(nullptr);
    if (!volume) {
        *error = Refusal.empty() ? "could not read the volume " + path : Refusal + ": " + path;
        return nullptr;
    }
    VolumeHistogram(volume);
    return volume;
}
