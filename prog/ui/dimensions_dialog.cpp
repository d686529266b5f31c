/*
 * Edits a volume's coordinate ranges, zoom, units and data range. WM_INITDIALOG keeps the volume
 * in EditedVolume and fills the fields from it. OK gathers the fields into a Dimensions, and once
 * they are all accepted, mends them, writes them to the volume and refreshes what depends on them.
 */
#include "ui/dimensions_dialog.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "controls/dialog_binding.h"
#include "dlgdefs.h"
#include "imaging/axes_defaults.h"
#include "scene/dialog_fields.h"
#include "scene/volume_list.h"
#include "view.h"
#include "volume.h"

namespace {

// One pointer serves the whole file, so only one such dialog may be open at a time. WM_DESTROY
// sets it back to null.
Volume *EditedVolume = nullptr;

const int kMinIds[3] = {IDC_AXIS_MIN_X, IDC_AXIS_MIN_Y, IDC_AXIS_MIN_Z};
const int kMaxIds[3] = {IDC_AXIS_MAX_X, IDC_AXIS_MAX_Y, IDC_AXIS_MAX_Z};
const int kZoomIds[3] = {IDC_DIM_ZOOM_X, IDC_DIM_ZOOM_Y, IDC_DIM_ZOOM_Z};
const int kUnitIds[3] = {IDC_DIM_UNIT_X, IDC_DIM_UNIT_Y, IDC_DIM_UNIT_Z};
const int kSampleIds[3] = {IDC_AXIS_HIGH_X, IDC_AXIS_HIGH_Y, IDC_AXIS_HIGH_Z};

// What the dialog writes into the volume, gathered before any of it is.
struct Dimensions {
    float DataMin, DataMax;
    char DataUnit[32];
    float AxisMin[3], AxisMax[3], Zoom[3];
    char AxisUnit[3][32];
};

void FieldsShow(HWND dialog, const Volume *v) {
    const int32_t n[3] = {v->Nx, v->Ny, v->Nz};
    for (int i = 0; i < 3; i++) {
        DlgSetItemFloat(dialog, kMinIds[i], v->AxisMin[i], "%g");
        DlgSetItemFloat(dialog, kMaxIds[i], v->AxisMax[i], "%g");
        DlgSetItemFloat(dialog, kZoomIds[i], v->Zoom[i], "%#.2f");
        SetDlgItemText(dialog, kUnitIds[i], v->AxisUnit[i]);
        char samples[16];
        // Sixteen bytes hold any 32-bit count: ten digits at most, and the terminator.
        std::snprintf(samples, sizeof samples, "%u", static_cast<unsigned>(n[i]));
        SetDlgItemText(dialog, kSampleIds[i], samples);
    }
    DlgSetItemFloat(dialog, IDC_DIM_DATA_MIN, v->DataMin, "%g");
    DlgSetItemFloat(dialog, IDC_DIM_DATA_MAX, v->DataMax, "%g");
    SetDlgItemText(dialog, IDC_DIM_DATA_UNIT, v->DataUnit);
}

// A unit name of at most 31 characters, as the volume keeps it.
void UnitRead(HWND dialog, int id, char (&out)[32]) {
    // Set first, so the name is a terminated empty string even if the read writes nothing.
    out[0] = '\0';
    // out is a reference to the array, so sizeof gives 32 and not the size of a pointer.
    GetDlgItemText(dialog, id, out, sizeof out);
}

// False when a field was refused (it has said so and holds the focus).
bool FieldsRead(HWND dialog, Dimensions *d) {
    if (!DlgGetItemFloat(dialog, IDC_DIM_DATA_MIN, &d->DataMin) ||
        !DlgGetItemFloat(dialog, IDC_DIM_DATA_MAX, &d->DataMax))
        return false;
    UnitRead(dialog, IDC_DIM_DATA_UNIT, d->DataUnit);
    for (int i = 0; i < 3; i++) {
        if (!DlgGetItemFloat(dialog, kMinIds[i], &d->AxisMin[i]) ||
            !DlgGetItemFloat(dialog, kMaxIds[i], &d->AxisMax[i]) ||
            !DlgGetItemFloat(dialog, kZoomIds[i], &d->Zoom[i]))
            return false;
        UnitRead(dialog, kUnitIds[i], d->AxisUnit[i]);
    }
    return true;
}

void DimensionsStore(Dimensions *d, Volume *v) {
    RangeMend(&d->DataMin, &d->DataMax);
    v->DataMin = d->DataMin;
    v->DataMax = d->DataMax;
    // The size is the destination's, so the volume's unit array must not grow beyond the 32 bytes
    // of Dimensions.
    std::memcpy(v->DataUnit, d->DataUnit, sizeof v->DataUnit);
    for (int i = 0; i < 3; i++) {
        RangeMend(&d->AxisMin[i], &d->AxisMax[i]);
        v->AxisMin[i] = d->AxisMin[i];
        v->AxisMax[i] = d->AxisMax[i];
        v->Zoom[i] = ZoomMend(d->Zoom[i]);
        std::memcpy(v->AxisUnit[i], d->AxisUnit[i], sizeof v->AxisUnit[i]);
    }
    // Both steps follow the complete store, so neither works from a mix of old and new values.
    VolumeComputeAspect(v);
    for (View *view = v->Views; view; view = view->Next) AxesUpdateRanges(view);
}

}  // namespace

// Typed 5..5 or 5..2 is stored as 5..6. At 1e9 neighbouring floats are 64 apart, so min + 1 rounds
// back to min and nextafter supplies 1000000064 instead.
void RangeMend(float *min, float *max) {
    if (*max > *min) return;
    // After this step down, min + 1 again rounds to min and nextafter gives FLT_MAX, so both ends
    // stay finite.
    if (*min == FLT_MAX) *min = std::nextafter(FLT_MAX, 0.0f);
    *max = std::fmax(*min + 1.0f, std::nextafter(*min, FLT_MAX));
}

// 0 and -2 give 1, and so would NaN, which fails the comparison.
float ZoomMend(float zoom) { return zoom > 0.0f ? zoom : 1.0f; }

INT_PTR DimensionsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        EditedVolume = reinterpret_cast<Volume *>(lParam);
        if (!EditedVolume) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        FieldsShow(dialog, EditedVolume);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            if (!EditedVolume) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            Dimensions d{};
            // A refused field keeps the dialog open for the user to mend it.
            if (!FieldsRead(dialog, &d)) return TRUE;
            DimensionsStore(&d, EditedVolume);
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_DESTROY: EditedVolume = nullptr; return FALSE;
    }
    return FALSE;
}
