// The Range dialog: a range of the current volume's values chosen on its
// histogram, by dragging the two handles of the range bar or typing Start
// and End in data units; its voxels counted (Calculate Volume) or every
// other value made transparent in the view (Make Others Transparent).
#ifndef TESMAR_UI_RANGE_DIALOG_H
#define TESMAR_UI_RANGE_DIALOG_H

#include <string>

#include "platform/dialogs.h"
#include "ui/data_scale.h"

struct View;
struct Volume;

// The data value a voxel value shows as.
float RangeValueOf(const DataScale &scale, int voxel);
// The voxel value of a data value: trunc((f - Lo) / Step + 0.05), kept to
// 0..255.
int RangeVoxelOf(const DataScale &scale, float value);

// Calculate Volume's text: the voxels with values lo..hi and the volume
// they fill, a cell per pair of neighbouring samples along each axis (an
// axis of one sample counts as one cell), in the axes' units when all
// three have one.
std::string RangeVolumeText(const Volume *volume, int lo, int hi);

// The view's opacity: 1 on lo..hi, 0 elsewhere; its render cache goes.
void RangeMakeOthersTransparent(View *view, int lo, int hi);

// The dialog's working state, one dialog at a time.
enum RangeDrag { RangeDragNone = 0, RangeDragStart = 1, RangeDragEnd = 2 };
struct RangeDialogState {
    View *EditView;
    DataScale Scale;
    int Lo, Hi;     // the range as voxel values, 0 <= Lo <= Hi <= 255
    int HistScale;  // bars magnified 2^HistScale, -2..6
    int DragMode;
    int Result;      // 1 once Make Others Transparent changed the view
    RECT GraphRect;  // dialog coordinates
    RECT BarRect;    // the range bar, spanning the graph's columns
    RECT BarArea;    // where the handles are drawn and erased
};
extern RangeDialogState RangeDlg;

// lParam of WM_INITDIALOG: the View whose volume and tables it shows.
// Ends with 1 when Make Others Transparent was used, else 0.
INT_PTR RangeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The Range command: the dialog on the view; renders with Auto Render
// when the opacity changed.
void RangeCommand(HWND window, View *view, int id);

#endif
