// The commands a view window handles itself so far: Render, Auto Render,
// the render time, Set View Position and the tool strip. Every other
// forwarded command stays greyed in the menu until its handler exists.
#include <cstdlib>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "render/render_entry.h"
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
void SetViewPosition(HWND window, View *view) {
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

}  // namespace

bool ViewCommandHandled(int id) {
    switch (id) {
    case IDM_RENDER:
    case IDM_AUTO_RENDER:
    case IDM_RENDER_TIME:
    case IDM_VIEW_POSITION:
    case IDM_TOOL_ANNOTATION:
    case IDM_TOOL_ROTATE:
    case IDM_TOOL_ZOOM:
    case IDM_TOOL_PROBE:
    case IDM_TOOL_RENDER:
    case IDM_TOOL_VOLUME:
    case IDM_TOOL_PLANES:
    case IDM_TOOL_ISOSURFACES: return true;
    default: return false;
    }
}

int ViewOnCommand(HWND window, int id) {
    View *view = CurrentView;
    if (!view) return 0;
    switch (id) {
    case IDM_RENDER: ViewRenderOrBlink(window, 0); break;
    case IDM_RENDER_TIME: StatusShowRenderTime(view->RenderTime); break;
    case IDM_VIEW_POSITION: SetViewPosition(window, view); break;
    case IDM_AUTO_RENDER:
        view->AutoRender = !view->AutoRender;
        if (view->AutoRender) ViewRenderOrBlink(window, 0);
        break;
    case IDM_TOOL_ANNOTATION:
    case IDM_TOOL_ROTATE:
    case IDM_TOOL_ZOOM:
    case IDM_TOOL_PROBE: SelectTool(window, view, id); break;
    case IDM_TOOL_RENDER:
        if (view->Window) SendMessage(view->Window, WM_COMMAND, MAKEWPARAM(IDM_RENDER, 0), 0);
        break;
    case IDM_TOOL_VOLUME:
        ToggleMode(window, view, id, VolumeMode);
        if (view->AutoRender &&
            (((view->RenderModes & IsosurfaceMode) && view->IsosurfaceCount > 0) ||
             ((view->RenderModes & SliceMode) && view->SectionPlaneCount > 0)))
            ViewRenderOrBlink(window, 0);
        break;
    case IDM_TOOL_PLANES:
        ToggleMode(window, view, id, SliceMode);
        if (view->SectionPlaneCount > 0) RenderIfAuto(window, view);
        break;
    case IDM_TOOL_ISOSURFACES:
        ToggleMode(window, view, id, IsosurfaceMode);
        if (view->IsosurfaceCount > 0) RenderIfAuto(window, view);
        break;
    default: break;
    }
    return 0;
}
