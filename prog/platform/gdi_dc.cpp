// Device contexts: creation on surfaces and bitmaps, the drawing state,
// object selection, saved states, coordinates and device capabilities.
#include <new>

#include "platform/gdi_internal.h"
#include "platform/screen.h"

namespace {

// Adds delta to the selection count of the objects a state holds. A DcState that sits in a DC,
// current or saved, is counted once here, so after one SaveDC on a fresh DC its pen is counted
// twice. DeleteObject refuses an object while its count is above zero, so a missed release would
// keep it undeletable and a missed retain would let it go while still in use.
void Retain(const DcState &st, int delta) {
    GdiAddSelection(st.pen, delta);
    GdiAddSelection(st.brush, delta);
    GdiAddSelection(st.font, delta);
    GdiAddSelection(st.palette, delta);
    if (st.bitmap) GdiAddSelection(st.bitmap, delta);
}

// The returned state is not counted yet: the caller must pass it to Retain once it is in place.
// The clip is left unset, which means no clip of the program's own. Only memory DCs get a bitmap
// handle.
DcState DefaultState(bool memory) {
    DcState st;
    st.pen = reinterpret_cast<HPEN>(StockObject(BLACK_PEN));
    st.brush = reinterpret_cast<HBRUSH>(StockObject(WHITE_BRUSH));
    st.font = reinterpret_cast<HFONT>(StockObject(SYSTEM_FONT));
    st.palette = reinterpret_cast<HPALETTE>(StockObject(DEFAULT_PALETTE));
    st.paletteBackground = false;
    st.bitmap = memory ? StockBitmap() : nullptr;
    st.textColour = RGB(0, 0, 0);
    st.bkColour = RGB(255, 255, 255);
    st.bkMode = OPAQUE;
    st.rop2 = R2_COPYPEN;
    st.stretchMode = BLACKONWHITE;
    st.textAlign = TA_LEFT | TA_TOP;
    st.viewportOrg = POINT{0, 0};
    st.windowOrg = POINT{0, 0};
    st.current = POINT{0, 0};
    return st;
}

// Takes ownership of the record. If the handle table is full, the counts are taken back and the
// record is deleted, so the caller gets null and must not touch dc again.
HDC AddDc(DcRec *dc) {
    Retain(dc->state, +1);
    HDC h = reinterpret_cast<HDC>(GdiAdd(GdiKindDc, dc));
    if (!h) {
        Retain(dc->state, -1);
        delete dc;
    }
    return h;
}

// A memory DC's surface pointer is derived from its selected bitmap. Call this after a change to
// state.bitmap, or drawing would go on into the previous bitmap's pixels. DCs made on a surface
// keep the one they were given.
void SurfaceFollowsBitmap(DcRec *dc) {
    if (!dc->memory) return;
    BitmapRec *b = BitmapOf(dc->state.bitmap);
    dc->surface = b ? b->surface : nullptr;
    DcInvalidateClip(dc);
}

}  // namespace

// The surface is borrowed: DcDestroy deletes the record and leaves the surface alone. The region
// is assigned by value, so the DC does not hold on to the handle. A null or unknown region leaves
// the visible area unset.
HDC DcCreateOnSurface(Surface *s, POINT origin, HRGN clipOrNull) {
    if (!s) return nullptr;
    DcRec *dc = new (std::nothrow) DcRec();
    if (!dc) return nullptr;
    dc->surface = s;
    dc->memory = false;
    dc->origin = origin;
    if (RegionRec *r = RegionOf(clipOrNull)) dc->visible = r->region;
    dc->state = DefaultState(false);
    dc->window = nullptr;
    dc->hasFacts = false;
    dc->clipStale = true;
    return AddDc(dc);
}

// Releases the current state and the saved ones, because both were counted. Without the loop,
// objects held only by an unrestored SaveDC could not be deleted afterwards.
void DcDestroy(HDC h) {
    DcRec *dc = DcOf(h);
    if (!dc) return;
    Retain(dc->state, -1);
    for (const DcState &st : dc->saved) Retain(st, -1);
    GdiForget(h);
    delete dc;
}

void DcSetSurfaceOrigin(HDC h, POINT origin, HRGN clipOrNull) {
    DcRec *dc = DcOf(h);
    if (!dc) return;
    dc->origin = origin;
    // Cleared first, so that a null region lifts the earlier limit instead of leaving it in force.
    dc->visible.reset();
    if (RegionRec *r = RegionOf(clipOrNull)) dc->visible = r->region;
    DcInvalidateClip(dc);
}

// Puts the drawing state back to the defaults and drops the saved states, while the handle,
// origin, visible region, window and device facts stay as they are.
void DcResetState(HDC h) {
    DcRec *dc = DcOf(h);
    if (!dc) return;
    for (const DcState &st : dc->saved) Retain(st, -1);
    dc->saved.clear();
    DcState fresh = DefaultState(dc->memory);
    // The bitmap is the memory DC's drawing target, so it survives the reset; the default would
    // put the 1 x 1 stock bitmap in its place. It is in both the fresh and the old state, so its
    // count rises and falls by one and ends unchanged.
    if (dc->memory) fresh.bitmap = dc->state.bitmap;
    Retain(fresh, +1);
    Retain(dc->state, -1);
    dc->state = fresh;
    SurfaceFollowsBitmap(dc);
    DcInvalidateClip(dc);
}

void DcSetWindow(HDC h, HWND window) {
    if (DcRec *dc = DcOf(h)) dc->window = window;
}

HWND DcGetWindow(HDC h) {
    DcRec *dc = DcOf(h);
    return dc ? dc->window : nullptr;
}

// CreateCompatibleDC copies these facts when it makes a memory DC, so set them first: memory DCs
// that already exist do not see a later change.
void DcSetDeviceFacts(HDC h, const DcDeviceFacts &facts) {
    if (DcRec *dc = DcOf(h)) {
        dc->hasFacts = true;
        dc->facts = facts;
    }
}

// The pointer is borrowed, and for a memory DC it changes when another bitmap is selected or
// restored, so ask again after such a call.
Surface *DcSurface(HDC h) {
    DcRec *dc = DcOf(h);
    return dc ? dc->surface : nullptr;
}

// With a null or unknown handle the DC has no device facts, and GetDeviceCaps then answers for the
// screen. The new DC draws on the 1 x 1 stock bitmap until the program selects one of its own.
HDC CreateCompatibleDC(HDC like) {
    DcRec *dc = new (std::nothrow) DcRec();
    if (!dc) return nullptr;
    dc->memory = true;
    dc->origin = POINT{0, 0};
    dc->state = DefaultState(true);
    dc->window = nullptr;
    dc->hasFacts = false;
    if (DcRec *other = DcOf(like)) {
        dc->hasFacts = other->hasFacts;
        dc->facts = other->facts;
    }
    dc->clipStale = true;
    SurfaceFollowsBitmap(dc);
    return AddDc(dc);
}

BOOL DeleteDC(HDC h) {
    DcRec *dc = DcOf(h);
    if (!dc) return FALSE;
    DcDestroy(h);
    return TRUE;
}

// Answers the new depth, counted from 1, which RestoreDC accepts as its level; 0 means failure.
// The current state stays in effect, and the copy takes its own references.
int SaveDC(HDC h) {
    DcRec *dc = DcOf(h);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    Retain(dc->state, +1);
    return (int)dc->saved.size();
}

BOOL RestoreDC(HDC h, int saved) {
    DcRec *dc = DcOf(h);
    if (!dc || saved == 0) return FALSE;
    int depth = (int)dc->saved.size();
    // A negative value counts back from the latest save. With three saves, -1 gives 3 + (-1) + 1 =
    // 3, the newest, and -3 gives 1, the oldest; -4 gives 0 and is refused below.
    int target = saved < 0 ? depth + saved + 1 : saved;  // the SaveDC answer to return to
    if (target < 1 || target > depth) return FALSE;
    // Levels above the target are discarded and their references released. Restoring level 2 of 3
    // drops the third, takes the second and leaves one saved.
    while ((int)dc->saved.size() > target) {
        Retain(dc->saved.back(), -1);
        dc->saved.pop_back();
    }
    Retain(dc->state, -1);
    dc->state = dc->saved.back();  // keeps the reference the saved copy held
    dc->saved.pop_back();
    // The restored state may name another bitmap, so the surface has to be looked up again.
    SurfaceFollowsBitmap(dc);
    DcInvalidateClip(dc);
    return TRUE;
}

// The handle table, not the caller, decides which field is replaced. The answer is the previous
// object, which the caller can select back later. Palettes are not accepted here and give null.
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
    DcRec *dc = DcOf(h);
    if (!dc) return nullptr;
    HGDIOBJ old = nullptr;
    switch (GdiKindOf(obj)) {
    case GdiKindPen:
        old = reinterpret_cast<HGDIOBJ>(dc->state.pen);
        dc->state.pen = reinterpret_cast<HPEN>(obj);
        break;
    case GdiKindBrush:
        old = reinterpret_cast<HGDIOBJ>(dc->state.brush);
        dc->state.brush = reinterpret_cast<HBRUSH>(obj);
        break;
    case GdiKindFont:
        old = reinterpret_cast<HGDIOBJ>(dc->state.font);
        dc->state.font = reinterpret_cast<HFONT>(obj);
        break;
    case GdiKindBitmap: {
        if (!dc->memory) return nullptr;
        // A bitmap draws for one memory DC at a time (the stock one excepted).
        HBITMAP bm = reinterpret_cast<HBITMAP>(obj);
        if (bm != StockBitmap() && bm != dc->state.bitmap && GdiSelections(obj) > 0) return nullptr;
        old = reinterpret_cast<HGDIOBJ>(dc->state.bitmap);
        dc->state.bitmap = reinterpret_cast<HBITMAP>(obj);
        break;
    }
    case GdiKindRegion:
        // A region answers with the result code of SelectClipRgn in place of a previous object. It
        // returns before the counting below, so no selection is recorded for the region handle.
        return reinterpret_cast<HGDIOBJ>((uintptr_t)SelectClipRgn(h, reinterpret_cast<HRGN>(obj)));
    default: return nullptr;
    }
    // Selecting the object that is already current adds one and takes one away, so its count ends
    // unchanged.
    GdiAddSelection(obj, +1);
    GdiAddSelection(old, -1);
    SurfaceFollowsBitmap(dc);
    return old;
}

HGDIOBJ GetCurrentObject(HDC h, UINT kind) {
    DcRec *dc = DcOf(h);
    if (!dc) return nullptr;
    switch (kind) {
    case OBJ_PEN: return reinterpret_cast<HGDIOBJ>(dc->state.pen);
    case OBJ_BRUSH: return reinterpret_cast<HGDIOBJ>(dc->state.brush);
    case OBJ_FONT: return reinterpret_cast<HGDIOBJ>(dc->state.font);
    case OBJ_PAL: return reinterpret_cast<HGDIOBJ>(dc->state.palette);
    case OBJ_BITMAP: return reinterpret_cast<HGDIOBJ>(dc->state.bitmap);
    default: return nullptr;
    }
}

// `valid` is a condition on the new value `v`; a setter given a value
// that fails it changes nothing and answers `invalid`.
#define DC_ATTRIBUTE(setter, getter, type, field, invalid, valid)                                  \
    type setter(HDC h, type v) {                                                                   \
        DcRec *dc = DcOf(h);                                                                       \
        if (!dc || !(valid)) return invalid;                                                       \
        type old = dc->state.field;                                                                \
        dc->state.field = v;                                                                       \
        return old;                                                                                \
    }                                                                                              \
    type getter(HDC h) {                                                                           \
        DcRec *dc = DcOf(h);                                                                       \
        return dc ? dc->state.field : invalid;                                                     \
    }

// Each line makes a setter that answers the previous value and a getter; both answer the invalid
// value for an unknown DC. The values live in DcState, so SaveDC and RestoreDC carry them along.
DC_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, textColour, CLR_INVALID, true)
DC_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, bkColour, CLR_INVALID, true)
DC_ATTRIBUTE(SetTextAlign, GetTextAlign, UINT, textAlign, GDI_ERROR, true)
DC_ATTRIBUTE(SetStretchBltMode, GetStretchBltMode, int, stretchMode, 0, true)
DC_ATTRIBUTE(SetBkMode, GetBkMode, int, bkMode, 0, v == TRANSPARENT || v == OPAQUE)
DC_ATTRIBUTE(SetROP2, GetROP2, int, rop2, 0, v >= R2_BLACK && v <= R2_WHITE)

namespace {

// Shared by the viewport and window origins, chosen by the member pointer. The clip is kept in
// device coordinates, so moving an origin does not make it stale.
BOOL SetPoint(HDC h, POINT DcState::*field, int x, int y, POINT *old, bool relative) {
    DcRec *dc = DcOf(h);
    if (!dc) return FALSE;
    POINT &p = dc->state.*field;
    // Must come before the change, because p refers to the stored point itself. Offsetting (10,
    // 20) by (5, -5) reports (10, 20) and stores (15, 15).
    if (old) *old = p;
    if (relative) {
        p.x += x;
        p.y += y;
    } else {
        p = POINT{x, y};
    }
    return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC h, int x, int y, POINT *old) {
    return SetPoint(h, &DcState::viewportOrg, x, y, old, false);
}

BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT *old) {
    return SetPoint(h, &DcState::viewportOrg, dx, dy, old, true);
}

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT *old) {
    return SetPoint(h, &DcState::windowOrg, x, y, old, false);
}

BOOL GetViewportOrgEx(HDC h, POINT *out) {
    DcRec *dc = DcOf(h);
    if (!dc || !out) return FALSE;
    *out = dc->state.viewportOrg;
    return TRUE;
}

BOOL GetWindowOrgEx(HDC h, POINT *out) {
    DcRec *dc = DcOf(h);
    if (!dc || !out) return FALSE;
    *out = dc->state.windowOrg;
    return TRUE;
}

// Converts in place. A null array is accepted only with a count of zero.
BOOL LPtoDP(HDC h, POINT *pts, int count) {
    DcRec *dc = DcOf(h);
    if (!dc || (!pts && count)) return FALSE;
    for (int i = 0; i < count; ++i) pts[i] = DcLogicalToDevice(dc, pts[i].x, pts[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC h, POINT *pts, int count) {
    DcRec *dc = DcOf(h);
    if (!dc || (!pts && count)) return FALSE;
    for (int i = 0; i < count; ++i) {
        // The mapping only shifts and never scales. With the viewport origin at x = 100 and the
        // window origin at x = 10, device x 150 becomes 150 - 100 + 10 = 60.
        pts[i].x = pts[i].x - dc->state.viewportOrg.x + dc->state.windowOrg.x;
        pts[i].y = pts[i].y - dc->state.viewportOrg.y + dc->state.windowOrg.y;
    }
    return TRUE;
}

// Memory DCs answer for the device they are compatible with (the screen or
// a page), as the program's display checks expect.
int GetDeviceCaps(HDC h, int index) {
    DcRec *dc = DcOf(h);
    if (!dc) return 0;
    bool page = dc->hasFacts && dc->facts.technology == DT_RASPRINTER;
    // A page is never reported as a palette device, even while the screen runs at 8 bits.
    bool eight = !page && ScreenBitsPerPixel() == 8;
    const Surface *screen = ScreenSurface();
    int width = screen->width, height = screen->height;
    int dpiX = 96, dpiY = 96, mmX = 0, mmY = 0;
    if (dc->hasFacts) {
        dpiX = dc->facts.logPixelsX;
        dpiY = dc->facts.logPixelsY;
        mmX = dc->facts.sizeMmX;
        mmY = dc->facts.sizeMmY;
        if (dc->surface && !dc->memory) {
            width = dc->surface->width;
            height = dc->surface->height;
        }
    }
    // A size of zero in the facts means it is worked out from pixels at 25.4 mm to the inch,
    // rounded to nearest: 1024 pixels at 96 per inch give (260096 + 480) / 960 = 271. The long
    // constant keeps the product from overflowing an int.
    if (!mmX) mmX = (int)((width * 254LL + dpiX * 5) / (dpiX * 10));
    if (!mmY) mmY = (int)((height * 254LL + dpiY * 5) / (dpiY * 10));
    switch (index) {
    case DRIVERVERSION: return 0x0100;
    case TECHNOLOGY: return page ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE: return mmX;
    case VERTSIZE: return mmY;
    case HORZRES: return width;
    case VERTRES: return height;
    // Depth follows the screen or page, not the DC's own surface: a memory DC holding a monochrome
    // bitmap still answers 8 or 24.
    case BITSPIXEL: return eight ? 8 : 24;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return eight ? 20 : -1;
    case TEXTCAPS: return TC_OP_CHARACTER | TC_CP_STROKE | TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
               RC_STRETCHBLT | RC_STRETCHDIB | (eight ? RC_PALETTE : 0) | (page ? RC_BANDING : 0);
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case SIZEPALETTE: return eight ? 256 : 0;
    case NUMRESERVED: return eight ? 20 : 0;
    case COLORRES: return eight ? 18 : 24;
    // A page reports its full width and height as printable, to match the zero offsets below.
    case PHYSICALWIDTH: return page ? width : 0;
    case PHYSICALHEIGHT: return page ? height : 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
    }
}
