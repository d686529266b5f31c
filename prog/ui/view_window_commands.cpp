// The view window's commands: the menu's and accelerators' view commands,
// the built-in colour tables and the tool strip. The frame greys the menu
// items of every command it forwards that has no row here.
#include <cstdlib>
#include <iterator>
#include <utility>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "file_kind.h"
#include "formats/file_kinds.h"
#include "formats/hdf_volume_write.h"
#include "formats/image_export.h"
#include "formats/small_volume.h"
#include "globals.h"
#include "imaging/color_reduce.h"
#include "platform/dialogs.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "scene/color_tables.h"
#include "scene/remembered_dirs.h"
#include "scene/view_file_read.h"
#include "scene/view_file_write.h"
#include "scene/view_lifecycle.h"
#include "scene/volume_list.h"
#include "ui/anim_commands.h"
#include "ui/anim_menu.h"
#include "ui/annotation_box_edit.h"
#include "ui/annotations_dialog.h"
#include "ui/axes_dialog.h"
#include "ui/clipboard_commands.h"
#include "ui/color_edit.h"
#include "ui/command_table.h"
#include "ui/comment_dialog.h"
#include "ui/cropping_dialog.h"
#include "ui/cutout_dialog.h"
#include "ui/dialog_run.h"
#include "ui/dimensions_dialog.h"
#include "ui/file_name_dialog.h"
#include "ui/isosurface_dialog.h"
#include "ui/lighting_dialog.h"
#include "ui/mouse_manipulation.h"
#include "ui/print_view.h"
#include "ui/range_dialog.h"
#include "ui/render_options_dialog.h"
#include "ui/save_image_dialog.h"
#include "ui/slices_dialog.h"
#include "ui/status_bar.h"
#include "ui/view_position_dialog.h"
#include "ui/view_window.h"
#include "ui/window_size_dialog.h"
#include "view.h"
#include "volume.h"

namespace {

const char kCloseQuestion[] = "This will close all views of the current volume, and remove the "
                              "volume from memory.  Is that what you want to do?";

// A change that the next render shows: rendered at once with Auto Render,
// otherwise left for the user's Render.
void RenderIfAuto(HWND window, View *view) {
    if (view->AutoRender) ViewRenderOrBlink(window, 0);
}

// The image area is painted again from the Pixmap as it is; without
// erasing, so it does not flash black first.
void Invalidate(HWND window) {
    if (!window || !IsWindow(window)) return;
    RECT area;
    GetClientRect(window, &area);
    area.left = VIEW_TOOL_STRIP_WIDTH;
    if (area.right > area.left) InvalidateRect(window, &area, FALSE);
}

// The undo slot takes the position before the dialog, so Undo after OK
// goes back to it.
void SetViewPosition(HWND window, View *view, int) {
    TransformSaveUndo(view);
    INT_PTR r = DialogRun(window, DLG_VIEW_POSITION, ViewPosDlgProc, (LPARAM)&view->Transform,
                          "Set View Position");
    if (r == -1) return;
    if (r != 0) RenderIfAuto(window, view);
}

void Undo(HWND window, View *view, int) {
    std::swap(view->Transform, view->UndoTransform);
    if (view->AutoRender)
        ViewRenderOrBlink(window, 0);
    else
        Invalidate(window);
}

// Only the colours change: the opacities, and with them the render
// caches, stay as they are.
void ChooseColorTable(HWND window, View *view, int id) {
    ColorTablesLoad(id, view->RedTable, view->GreenTable, view->BlueTable);
    RenderIfAuto(window, view);
}

void SaveData(HWND window, View *view, int) {
    char path[512];
    OPENFILENAME ofn = FileNameRequest(window, FilterSaveData, 1, VolumeDirGet(), "Save Data As",
                                       path, sizeof path);
    ofn.lpstrDefExt = "HDF";
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (!GetSaveFileName(&ofn)) return;
    switch (FileKindFromName(path)) {
    case FileKindHdf: HdfSaveVolume(view->Volume, path); break;
    case FileKindRaw: RawVolumeWrite(view->Volume, path); break;
    default: ErrorBox("Unrecognized file type", "Error"); break;
    }
}

// Runs inside the procedure of a window it destroys: the window system
// destroys it once the procedure returns, so after VolumeClose neither the
// view nor its window is touched again.
void CloseVolume(HWND window, View *view, int) {
    Volume *volume = CurrentVolume ? CurrentVolume : view->Volume;
    if (!volume) return;
    if (MessageBox(window, kCloseQuestion, "File Close", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Volume *neighbour = volume->Next ? volume->Next : volume->Prev;
    VolumeClose(volume);
    if (neighbour && neighbour->Views && IsWindow(neighbour->Views->Window))
        SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)neighbour->Views->Window, 0);
}

void SaveImage(HWND window, View *, int) {
    char path[512];
    if (!SaveImageNameAsk(window, "Save Image", true, path, sizeof path)) return;
    if (ImageFileSave(path, (SaveFlags & kSaveCompress) ? 1 : 0,
                      (SaveFlags & kSaveEightBit) ? 1 : 0))
        StatusSetText(IDS_IMAGE_SAVED, 1);
}

void SaveView(HWND window, View *view, int) {
    if (!CurrentVolume) return;
    char path[512];
    OPENFILENAME ofn =
        FileNameRequest(window, FilterView, 1, ViewDirGet(), "Save View", path, sizeof path);
    ofn.lpstrDefExt = "TVW";
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (!GetSaveFileName(&ofn)) return;
    if (ViewFileWrite(path, view) != 0) ErrorBox("Couldn't write view file.", nullptr);
}

// A saved view may bring another window size or pixel scale: the image is
// made anew for them before the render. When that fails the view keeps its
// old image at its old scale.
void ResizeIfPending(View *view, int32_t oldBlockSize) {
    if (!(view->RenderFlags & ResizePending)) return;
    view->RenderFlags &= ~ResizePending;
    if (!ViewResize(view, view->WindowWidth, view->WindowHeight))
        view->PixmapBlockSize = oldBlockSize;
}

// Renders whatever the read did: what it read before a bad entry stays.
void ReadView(HWND window, View *view, int) {
    char path[512];
    OPENFILENAME ofn =
        FileNameRequest(window, FilterView, 1, ViewDirGet(), "Read View", path, sizeof path);
    ofn.lpstrDefExt = "TVW";
    ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!GetOpenFileName(&ofn)) return;
    int32_t blockSize = view->PixmapBlockSize;
    if (ViewFileRead(path, view) != 0) ErrorBox("Couldn't read view file.", nullptr);
    ViewDirSet(path, 1);
    ResizeIfPending(view, blockSize);
    Invalidate(window);
    UpdateWindow(window);
    ViewRenderOrBlink(window, 0);
}

// The pasted transform is the view's new position; the undo slot keeps
// the one before the last drag or Set View Position.
void PasteTransform(HWND window, View *view, int) {
    if (ClipboardPaste(window, view)) RenderIfAuto(window, view);
}

// Merging needs only loaded volumes, not the view the command reached.
bool PalettesMergeable() { return PaletteCanMerge() != 0; }

// Leaving the annotation tool ends the editing of a text box.
void SelectTool(HWND window, View *view, int tool) {
    int previous = view->MouseTool;
    ToolButtonDraw(window, view, 0);
    view->MouseTool = tool;
    ToolButtonDraw(window, view, 1);
    if (previous == IDM_TOOL_ANNOTATION && tool != IDM_TOOL_ANNOTATION) {
        HDC dc = GetDC(window);
        if (dc) IntersectClipRect(dc, VIEW_TOOL_STRIP_WIDTH, 0, 32767, 32767);
        AnnotationDeselect(dc, view);
        if (dc) ReleaseDC(window, dc);
    }
}

// The Annotations and Axes dialogs edit the view's overlays in place; the
// image is painted again with them.
void OverlayDialog(HWND window, View *view, int dialog, DLGPROC proc, const char *caption) {
    INT_PTR r = DialogRun(window, dialog, proc, (LPARAM)view, caption);
    if (r == -1) return;
    Invalidate(window);
}

void EditAnnotations(HWND window, View *view, int) {
    OverlayDialog(window, view, DLG_ANNOTATIONS, AnnotationsDlgProc, "Annotations");
}

void EditAxes(HWND window, View *view, int) {
    OverlayDialog(window, view, DLG_AXES, AxesDlgProc, "Axes");
}

// A mode button flips its bit; the empty-skip table depends on the modes,
// so the next render rebuilds it.
void ToggleMode(HWND window, View *view, int id, uint32_t mode) {
    view->RenderModes ^= mode;
    std::free(view->EmptyArray);
    view->EmptyArray = nullptr;
    HWND button = GetDlgItem(window, id);
    if (button) {
        InvalidateRect(button, nullptr, FALSE);
        UpdateWindow(button);
    }
}

void ToggleAutoRender(HWND window, View *view, int) {
    view->AutoRender = !view->AutoRender;
    if (view->AutoRender) ViewRenderOrBlink(window, 0);
}

// A mode button renders only when the flip changes what is shown. The
// volume bit does so only while planes or isosurfaces are on show: without
// them the volume is shown whatever the bit says.
void ToggleVolumeMode(HWND window, View *view, int id) {
    ToggleMode(window, view, id, VolumeMode);
    if (((view->RenderModes & IsosurfaceMode) && view->IsosurfaceCount > 0) ||
        ((view->RenderModes & SliceMode) && view->SectionPlaneCount > 0))
        RenderIfAuto(window, view);
}

void TogglePlanesMode(HWND window, View *view, int id) {
    ToggleMode(window, view, id, SliceMode);
    if (view->SectionPlaneCount > 0) RenderIfAuto(window, view);
}

void ToggleIsosurfacesMode(HWND window, View *view, int id) {
    ToggleMode(window, view, id, IsosurfaceMode);
    if (view->IsosurfaceCount > 0) RenderIfAuto(window, view);
}

// The option dialogs of the Options menu each answer 1 when they changed
// the view (or its volume).

// A new pixel scale needs a new image first. When that cannot be made the
// view keeps its image at its old scale, and the other options still show
// at the render.
void RenderingOptions(HWND window, View *view, int) {
    int32_t blockSize = view->PixmapBlockSize;
    if (DialogRun(window, DLG_RENDER_OPTIONS, RenderingOptionsDlgProc, (LPARAM)view,
                  "Rendering Options") != 1)
        return;
    if (view->PixmapBlockSize != blockSize &&
        !ViewResize(view, view->WindowWidth, view->WindowHeight))
        view->PixmapBlockSize = blockSize;
    if (view->AutoRender)
        ViewRenderOrBlink(window, 0);
    else
        InvalidateRect(window, nullptr, TRUE);
}

// New coordinates change only the axes drawn over the image, not the
// render.
void Dimensions(HWND window, View *view, int) {
    CurrentVolume = view->Volume;
    if (DialogRun(window, DLG_DIMENSIONS, DimensionsDlgProc, (LPARAM)view->Volume, "Dimensions") ==
        1)
        Invalidate(window);
}

void Cropping(HWND window, View *view, int) {
    if (DialogRun(window, DLG_CROPPING, CroppingDlgProc, (LPARAM)view, "Cropping") == 1)
        RenderIfAuto(window, view);
}

void Cutout(HWND window, View *view, int) {
    if (DialogRun(window, DLG_CUTOUT, CutoutDlgProc, (LPARAM)view, "Cutout") == 1)
        RenderIfAuto(window, view);
}

void LightingOptions(HWND window, View *view, int) {
    if (DialogRun(window, DLG_LIGHTING, LightingDlgProc, (LPARAM)view, "Lighting Options") == 1)
        RenderIfAuto(window, view);
}

// A row runs only while its menu item would be enabled; every row but
// Merge Palettes therefore has CurrentView.
const CommandRow kViewCommands[] = {
    {IDM_COLORTABLE_FIRST, IDM_COLORTABLE_FIRST + COLOR_TABLE_COUNT - 1, ChooseColorTable,
     EnabledWithView},
    {IDM_SAVE_DATA_AS, IDM_SAVE_DATA_AS, SaveData, EnabledWithView},
    {IDM_CLOSE, IDM_CLOSE, CloseVolume, EnabledWithView},
    {IDM_SAVE_IMAGE, IDM_SAVE_IMAGE, SaveImage, EnabledWithView},
    {IDM_SAVE_VIEW, IDM_SAVE_VIEW, SaveView, EnabledWithView},
    {IDM_READ_VIEW, IDM_READ_VIEW, ReadView, EnabledWithView},
    {IDM_MERGE_PALETTES, IDM_MERGE_PALETTES,
     [](HWND, View *, int) {
         if (VolumeList) PaletteMerge(VolumeList);
     },
     PalettesMergeable},
    {IDM_UNDO, IDM_UNDO, Undo, EnabledWithView},
    {IDM_RENDER, IDM_RENDER, [](HWND window, View *, int) { ViewRenderOrBlink(window, 0); },
     EnabledWithView},
    {IDM_AUTO_RENDER, IDM_AUTO_RENDER, ToggleAutoRender, EnabledWithView},
    {IDM_RENDER_TIME, IDM_RENDER_TIME,
     [](HWND, View *view, int) { StatusShowRenderTime(view->RenderTime); }, EnabledWithView},
    {IDM_VIEW_POSITION, IDM_VIEW_POSITION, SetViewPosition, EnabledWithView},
    {IDM_EDIT_COLOR_TABLE, IDM_EDIT_COLOR_TABLE, EditColorTable, EnabledWithView},
    {IDM_RANGE, IDM_RANGE, RangeCommand, EnabledWithView},
    {IDM_ISOSURFACES, IDM_ISOSURFACES, IsosurfacesCommand, EnabledWithView},
    {IDM_RENDER_OPTIONS, IDM_RENDER_OPTIONS, RenderingOptions, EnabledWithView},
    {IDM_DIMENSIONS, IDM_DIMENSIONS, Dimensions, EnabledWithView},
    {IDM_CROPPING, IDM_CROPPING, Cropping, EnabledWithView},
    {IDM_CUTOUT, IDM_CUTOUT, Cutout, EnabledWithView},
    {IDM_LIGHTING, IDM_LIGHTING, LightingOptions, EnabledWithView},
    // The view's overlays: annotations and axes.
    {IDM_ANNOTATIONS, IDM_ANNOTATIONS, EditAnnotations, EnabledWithView},
    {IDM_AXES, IDM_AXES, EditAxes, EnabledWithView},
    {IDM_TOOL_ANNOTATION, IDM_TOOL_ZOOM, SelectTool, EnabledWithView},
    {IDM_TOOL_PROBE, IDM_TOOL_PROBE, SelectTool, EnabledWithView},
    // The render button goes through the window like the menu's Render.
    {IDM_TOOL_RENDER, IDM_TOOL_RENDER,
     [](HWND, View *view, int) {
         if (view->Window) SendMessage(view->Window, WM_COMMAND, MAKEWPARAM(IDM_RENDER, 0), 0);
     },
     EnabledWithView},
    {IDM_TOOL_VOLUME, IDM_TOOL_VOLUME, ToggleVolumeMode, EnabledWithView},
    {IDM_TOOL_PLANES, IDM_TOOL_PLANES, TogglePlanesMode, EnabledWithView},
    {IDM_TOOL_ISOSURFACES, IDM_TOOL_ISOSURFACES, ToggleIsosurfacesMode, EnabledWithView},
    // Printing and the clipboard.
    {IDM_PRINT, IDM_PRINT, [](HWND window, View *view, int) { PrintViewCommand(window, view); },
     EnabledWithView},
    {IDM_COPY, IDM_COPY, [](HWND window, View *view, int) { ClipboardCopy(window, view); },
     EnabledWithView},
    {IDM_PASTE, IDM_PASTE, PasteTransform, ClipboardHoldsTransform},
    // The section planes, the window's size and the volume's comment.
    {IDM_SLICES, IDM_SLICES, SlicesCommand, EnabledWithView},
    {IDM_WINDOW_SIZE, IDM_WINDOW_SIZE, WindowSizeCommand, EnabledWithView},
    {IDM_COMMENT, IDM_COMMENT, CommentCommand, EnabledWithView},
    // The Animate menu.
    {IDM_ADD_KEY_FRAME, IDM_ADD_KEY_FRAME, AddKeyFrameCommand, AnimEnabled<IDM_ADD_KEY_FRAME>},
    {IDM_EDIT_SCRIPT, IDM_EDIT_SCRIPT, EditScriptCommand, AnimEnabled<IDM_EDIT_SCRIPT>},
    {IDM_GENERATE_ANIMATION, IDM_GENERATE_ANIMATION, GenerateAnimationCommand,
     AnimEnabled<IDM_GENERATE_ANIMATION>},
    {IDM_PREVIEW_ANIMATION, IDM_PREVIEW_ANIMATION, PreviewAnimationCommand,
     AnimEnabled<IDM_PREVIEW_ANIMATION>},
    {IDM_SAVE_EDIT, IDM_SAVE_EDIT, KeyFrameEditEndCommand, AnimEnabled<IDM_SAVE_EDIT>},
    {IDM_CANCEL_EDIT, IDM_CANCEL_EDIT, KeyFrameEditEndCommand, AnimEnabled<IDM_CANCEL_EDIT>},
    {IDM_DELETE_SCRIPT, IDM_DELETE_SCRIPT, DeleteScriptCommand, AnimEnabled<IDM_DELETE_SCRIPT>},
};

}  // namespace

const CommandRow *ViewCommandFind(int id) {
    return CommandRowFind(kViewCommands, std::size(kViewCommands), id);
}

bool ViewCommandEnabled(int id) { return CommandRowEnabled(ViewCommandFind(id)); }

int ViewOnCommand(HWND window, int id) {
    const CommandRow *row = ViewCommandFind(id);
    if (row && CommandRowEnabled(row)) row->Run(window, CurrentView, id);
    return 0;
}
