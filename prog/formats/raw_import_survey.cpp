/*
 * Finds the value range of a data file with the same scanners the import uses, feeding each value
 * to a running minimum and maximum instead of a voxel buffer. The template's range is replaced
 * only after a complete scan, so a failure leaves the old one in place.
 */
#include <algorithm>
#include <memory>
#include <sys/types.h>

#include "formats/owned_file.h"
#include "formats/raw_import.h"
#include "formats/raw_import_values.h"
#include "formats/value_mapping.h"
#include "globals.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

// 1 when count binary values were read into the range.
int SurveyBinary(std::FILE *f, long long count, const ImportTemplate &t, ValueRange *range) {
    int size = ImportTypeSize(t.Type);
    if (size == 0) return 0;
    return BinaryScanValues(f, count, size, [&](const unsigned char *p) {
        // Doubles are compared as read and only stored as floats.
        ValueRangeAdd(range,
                      t.Type == ImportDouble ? ImportValueDouble(p, t) : ImportValueFloat(p, t));
    });
}

}  // namespace

int ImportSurvey(ImportTemplate *t) {
    if (!t || !t->Name) return 0;
    OwnedFile f(std::fopen(t->Name, "rb"));
    if (!f) return 0;
    long long count = VolumeVoxelCount(t->Nx, t->Ny, t->WholeVolume ? t->Nz : 1);
    ValueRange range;
    ValueRangeInit(&range);
    // Stays 0 when the count or offset is unusable or the seek fails, so these cases end in the
    // same warning as a short file.
    int rc = 0;
    if (count > 0 && t->Offset >= 0 &&
        fseeko(f.get(), static_cast<off_t>(t->Offset), SEEK_SET) == 0) {
        if (t->Type == ImportAscii)
            rc = AsciiScanValues(f.get(), count, [&](float v) { ValueRangeAdd(&range, v); });
        else
            rc = SurveyBinary(f.get(), count, *t, &range);
    }
    // BinaryScanValues also returns 1 on success, so one test serves both scanners.
    // AsciiScanNotText is kept from the warning below because its box was already shown.
    if (rc == AsciiScanDone && range.Seen) {
        t->Min = static_cast<float>(range.Min);
        t->Max = static_cast<float>(range.Max);
    } else if (rc != AsciiScanNotText) {
        MessageBox(FrameWindow,
                   "An error occurred reading the file.  The dimensions given may be incorrect.",
                   nullptr, MB_OK | MB_ICONWARNING);
    }
    return 1;
}
