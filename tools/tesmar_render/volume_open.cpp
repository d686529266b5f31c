#include "volume_open.h"

#include "file_kind.h"
#include "formats/compressed_volume.h"
#include "formats/small_volume.h"
#include "scene/file_kind_name.h"
#include "scene/volume_list.h"

Volume *VolumeOpenByKind(const std::string &path, std::string *error) {
    Volume *volume = nullptr;
    switch (FileKindFromName(path.c_str())) {
    case FileKindVol: volume = VolVolumeRead(path.c_str()); break;
    case FileKindAvs: volume = AvsVolumeRead(path.c_str()); break;
    case FileKindVxl:
        // Counts its histogram itself.
        volume = VxlRead(path.c_str());
        if (!volume) *error = "could not read the volume " + path;
        return volume;
    default: {
        const size_t dot = path.find_last_of('.');
        const size_t slash = path.find_last_of("/\\");
        const bool hasExtension =
            dot != std::string::npos && (slash == std::string::npos || dot > slash);
        *error =
            hasExtension
                ? "volumes of the kind \"" + path.substr(dot) + "\" cannot be read by this tool"
                : "a volume without an extension cannot be read by this tool: " + path;
        return nullptr;
    }
    }
    if (!volume) {
        *error = "could not read the volume " + path;
        return nullptr;
    }
    VolumeHistogram(volume);
    return volume;
}
