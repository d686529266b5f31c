// The view window's commands: Render, Auto Render, the render time, Set
// View Position and the tool strip. The frame greys the menu items of
// every other command it forwards.
#include <cstdlib>
#include <iterator>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "render/render_entry.h"
#include "ui/color_edit.h"
#include "ui/command_table.h"
#include "ui/mouse_manipulation.h"
#include "ui/status_bar.h"
#include "ui/view_position_dialog.h"
#include "ui/view_window.h"
#include "view.h"

namespace {

// A changed view is rendered at once with Auto Render; otherwise its image
// area is only repainted and the new settings wait for the next Render.
void RenderIfAuto(HWND window, View *view) {
    if (view->AutoRender) {
        ViewRenderOrBlink(window, 0);
        return;
    }
    if (!window || !IsWindow(window)) return;
    RECT area;
    GetClientRect(window, &area);
    area.left = VIEW_TOOL_STRIP_WIDTH;
    if (area.right > area.left) InvalidateRect(window, &area, TRUE);
}

// The undo slot takes the position before the dialog, so Undo after OK
// goes back to it.
void SetViewPosition(HWND window, View *view, int) {
    TransformSaveUndo(view);
    INT_PTR r = DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_VIEW_POSITION), window,
                               ViewPosDlgProc, (LPARAM)&view->Transform);
    if (r == -1) {
        ErrorBox("Could not create dialog box", "Set View Position");
        return;
    }
    if (r != 0) RenderIfAuto(window, view);
}

void SelectTool(HWND window, View *view, int tool) {
    ToolButtonDraw(window, view, 0);
    view->MouseTool = tool;
    ToolButtonDraw(window, view, 1);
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

// The volume bit changes the image only while planes or isosurfaces are on
// show: without them the volume is shown whatever the bit says.
void ToggleVolumeMode(HWND window, View *view, int id) {
    ToggleMode(window, view, id, VolumeMode);
    if (view->AutoRender && (((view->RenderModes & IsosurfaceMode) && view->IsosurfaceCount > 0) ||
                             ((view->RenderModes & SliceMode) && view->SectionPlaneCount > 0)))
        ViewRenderOrBlink(window, 0);
}

void TogglePlanesMode(HWND window, View *view, int id) {
    ToggleMode(window, view, id, SliceMode);
    if (view->SectionPlaneCount > 0) RenderIfAuto(window, view);
}

void ToggleIsosurfacesMode(HWND window, View *view, int id) {
    ToggleMode(window, view, id, IsosurfaceMode);
    if (view->IsosurfaceCount > 0) RenderIfAuto(window, view);
}

// Every row needs a view: ViewOnCommand runs them on CurrentView only.
const CommandRow kViewCommands[] = {
    {IDM_RENDER, IDM_RENDER, [](HWND window, View *, int) { ViewRenderOrBlink(window, 0); },
     EnabledWithView},
    {IDM_AUTO_RENDER, IDM_AUTO_RENDER, ToggleAutoRender, EnabledWithView},
    {IDM_RENDER_TIME, IDM_RENDER_TIME,
     [](HWND, View *view, int) { StatusShowRenderTime(view->RenderTime); }, EnabledWithView},
    {IDM_VIEW_POSITION, IDM_VIEW_POSITION, SetViewPosition, EnabledWithView},
    {IDM_EDIT_COLOR_TABLE, IDM_EDIT_COLOR_TABLE, EditColorTable, EnabledWithView},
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
};

}  // namespace

const CommandRow *ViewCommandFind(int id) {
    return CommandRowFind(kViewCommands, std::size(kViewCommands), id);
}

bool ViewCommandEnabled(int id) { return CommandRowEnabled(ViewCommandFind(id)); }

int ViewOnCommand(HWND window, int id) {
    View *view = CurrentView;
    if (!view) return 0;
    if (const CommandRow *row = ViewCommandFind(id)) row->Run(window, view, id);
    return 0;
}
