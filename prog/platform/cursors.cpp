// The system cursors: a handle per shape, shown by the backend.
#include <cstdint>

#include "platform/backend.h"
#include "platform/gdi.h"

namespace {

struct CursorName {
    uintptr_t id;
    BackendCursor shape;
};

const CursorName kCursors[] = {
    {32512, BackendCursorArrow},    {32513, BackendCursorIBeam},  {32514, BackendCursorWait},
    {32515, BackendCursorCross},    {32516, BackendCursorArrow},  {32642, BackendCursorSizeNWSE},
    {32643, BackendCursorSizeNESW}, {32644, BackendCursorSizeWE}, {32645, BackendCursorSizeNS},
    {32646, BackendCursorSizeAll},  {32648, BackendCursorNo},     {32649, BackendCursorHand},
};

// A handle is the address of its shape's entry here, so it is stable,
// never null and cannot be forged from a small number.
char g_cursorHandles[BackendCursorCount];

HCURSOR HandleOf(BackendCursor shape) { return reinterpret_cast<HCURSOR>(&g_cursorHandles[shape]); }

bool ShapeOf(HCURSOR cursor, BackendCursor *out) {
    const char *p = reinterpret_cast<const char *>(cursor);
    if (p < g_cursorHandles || p >= g_cursorHandles + BackendCursorCount) return false;
    *out = static_cast<BackendCursor>(p - g_cursorHandles);
    return true;
}

struct CursorState {
    HCURSOR current = nullptr;
    int showCount = 0;
};

CursorState &State() {
    static CursorState st;
    return st;
}

void Apply() {
    CursorState &st = State();
    BackendCursor shape;
    bool visible = st.showCount >= 0 && ShapeOf(st.current, &shape);
    if (visible) BackendSetCursor(shape);
    BackendShowCursor(visible);
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char *name) {
    if (instance) return nullptr;  // the program has no cursors of its own
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    for (const CursorName &c : kCursors)
        if (c.id == id) return HandleOf(c.shape);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorState &st = State();
    BackendCursor shape;
    if (cursor && !ShapeOf(cursor, &shape)) return st.current;
    HCURSOR old = st.current;
    st.current = cursor;
    Apply();
    return old;
}

HCURSOR GetCursor() { return State().current; }

int ShowCursor(BOOL show) {
    CursorState &st = State();
    st.showCount += show ? 1 : -1;
    Apply();
    return st.showCount;
}
