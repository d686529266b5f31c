// Region objects and the program's clip of a DC.
#include <algorithm>
#include <new>

#include "platform/gdi_internal.h"

namespace {

// Puts regions behind handles, runs set operations on them and edits a DC's clip. Creation goes
// through AddRegion; the other calls resolve their handles first and report ERROR or FALSE when
// that fails. The three clip setters store a device-coordinate region in dc->state.clip, call
// DcInvalidateClip and then return the kind of DcClip, so the answer describes the effective clip,
// with the surface and visible area counted in, and not just the region stored.
HRGN AddRegion(Region r) {
    RegionRec *rec = new (std::nothrow) RegionRec{std::move(r)};
    if (!rec) return nullptr;
    return reinterpret_cast<HRGN>(GdiAdd(GdiKindRegion, rec));
}

// The device rectangle the DC can reach, for clips made without a region.
Region DeviceBounds(const DcRec *dc) {
    // With origin x 10 and a surface 100 wide, device columns run from -10 to 90.
    return RegionFromRect(-dc->origin.x, -dc->origin.y, dc->surface->width - dc->origin.x,
                          dc->surface->height - dc->origin.y);
}

Region DeviceRect(const DcRec *dc, int left, int top, int right, int bottom) {
    POINT a = DcLogicalToDevice(dc, left, top);
    POINT b = DcLogicalToDevice(dc, right, bottom);
    // The corners are sorted after mapping, so callers may give them either way round.
    return RegionFromRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                          std::max(a.y, b.y));
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return AddRegion(RegionFromRect(std::min(left, right), std::min(top, bottom),
                                    std::max(left, right), std::max(top, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT *r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return AddRegion(RegionEllipse(left, top, right, bottom));
}

HRGN CreateEllipticRgnIndirect(const RECT *r) {
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    RegionRec *d = RegionOf(dst), *ra = RegionOf(a);
    if (!d || !ra) return ERROR;
    // RGN_COPY returns before b is resolved, so b may be null in this mode. In the other modes
    // both sources must be live regions.
    if (mode == RGN_COPY) {
        d->region = ra->region;
        return RegionKind(d->region);
    }
    RegionRec *rb = RegionOf(b);
    if (!rb) return ERROR;
    RegionOp op;
    switch (mode) {
    case RGN_AND: op = RegionOpAnd; break;
    case RGN_OR: op = RegionOpOr; break;
    case RGN_XOR: op = RegionOpXor; break;
    case RGN_DIFF: op = RegionOpDiff; break;
    default: return ERROR;
    }
    d->region = RegionCombine(ra->region, rb->region, op);
    return RegionKind(d->region);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    RegionRec *r = RegionOf(rgn);
    if (!r) return FALSE;
    r->region = RegionFromRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                               std::max(top, bottom));
    return TRUE;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    RegionRec *r = RegionOf(rgn);
    if (!r) return ERROR;
    RegionOffset(&r->region, dx, dy);
    return RegionKind(r->region);
}

int GetRgnBox(HRGN rgn, RECT *out) {
    RegionRec *r = RegionOf(rgn);
    if (!r || !out) return ERROR;
    *out = RegionBox(r->region);
    return RegionKind(r->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    RegionRec *r = RegionOf(rgn);
    return r && RegionContains(r->region, x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT *rect) {
    RegionRec *r = RegionOf(rgn);
    if (!r || !rect) return FALSE;
    // One shared pixel is enough for a hit; the rectangle need not lie wholly inside.
    Region both = RegionCombine(
        r->region, RegionFromRect(rect->left, rect->top, rect->right, rect->bottom), RegionOpAnd);
    return !RegionIsEmpty(both);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    RegionRec *ra = RegionOf(a), *rb = RegionOf(b);
    return ra && rb && RegionEqual(ra->region, rb->region);
}

int SelectClipRgn(HDC h, HRGN rgn) {
    DcRec *dc = DcOf(h);
    if (!dc) return ERROR;
    if (!rgn) {
        // A null region removes the program's clip, leaving just the surface and visible area.
        dc->state.clip.reset();
    } else {
        RegionRec *r = RegionOf(rgn);
        if (!r) return ERROR;
        // The region's contents are stored, not its handle, and are taken as device coordinates
        // without going through DcLogicalToDevice.
        dc->state.clip = r->region;
    }
    DcInvalidateClip(dc);
    return RegionKind(DcClip(dc));
}

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return ERROR;
    Region rect = DeviceRect(dc, left, top, right, bottom);
    // With no clip set the rectangle alone becomes the clip, since DcClip cuts it to the surface
    // anyway.
    dc->state.clip = dc->state.clip ? RegionCombine(*dc->state.clip, rect, RegionOpAnd) : rect;
    DcInvalidateClip(dc);
    return RegionKind(DcClip(dc));
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return ERROR;
    Region rect = DeviceRect(dc, left, top, right, bottom);
    // A difference needs something to subtract from, so an unset clip is replaced by the whole
    // reachable device area.
    Region base = dc->state.clip ? *dc->state.clip : DeviceBounds(dc);
    dc->state.clip = RegionCombine(base, rect, RegionOpDiff);
    DcInvalidateClip(dc);
    return RegionKind(DcClip(dc));
}

int GetClipBox(HDC h, RECT *out) {
    DcRec *dc = DcOf(h);
    if (!dc || !out || !dc->surface) return ERROR;
    const Region &clip = DcClip(dc);
    RECT box = RegionBox(clip);
    // An empty clip's box is passed on unshifted, as it has no position to convert.
    if (!RegionIsEmpty(clip)) {
        // Surface to device to logical.
        int dx = -dc->origin.x - dc->state.viewportOrg.x + dc->state.windowOrg.x;
        // This undoes DcLogicalToDevice and the origin shift. With origin 20, viewport 0 and
        // window 5, surface row 30 becomes logical row 15.
        int dy = -dc->origin.y - dc->state.viewportOrg.y + dc->state.windowOrg.y;
        OffsetRect(&box, dx, dy);
    }
    *out = box;
    return RegionKind(clip);
}
