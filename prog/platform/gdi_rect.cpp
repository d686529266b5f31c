// Rectangle arithmetic; every rectangle is half-open.
#include <algorithm>

#include "platform/gdi.h"

// Sets, tests and combines rectangles without keeping any state between calls. Null pointers give
// FALSE, except that IsRectEmpty counts a null rectangle as empty. The combining functions finish
// reading their inputs before they write the result, so out may be the same rectangle as a or b.
BOOL SetRect(RECT *r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT *r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(RECT *dst, const RECT *src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

// Inverted rectangles count as empty too, which IntersectRect relies on to detect inputs that do
// not meet.
BOOL IsRectEmpty(const RECT *r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL EqualRect(const RECT *a, const RECT *b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

BOOL PtInRect(const RECT *r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL OffsetRect(RECT *r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT *r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT *out, const RECT *a, const RECT *b) {
    if (!out || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch do not intersect: 0..5 and 5..10 give left 5 and right 5, which
    // is empty.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(RECT *out, const RECT *a, const RECT *b) {
    if (!out || !a || !b) return FALSE;
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        SetRectEmpty(out);
        return FALSE;
    }
    // An empty input is ignored rather than merged, or {0,0,0,0} would stretch the union to the
    // origin.
    if (IsRectEmpty(a)) {
        *out = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *out = *a;
        return TRUE;
    }
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

// The part of a left after b is taken away, when that part is a rectangle;
// otherwise a itself.
BOOL SubtractRect(RECT *out, const RECT *a, const RECT *b) {
    if (!out || !a || !b) return FALSE;
    RECT r = *a;
    RECT in;
    if (IntersectRect(&in, a, b)) {
        bool fullX = in.left == a->left && in.right == a->right;
        bool fullY = in.top == a->top && in.bottom == a->bottom;
        if (fullX && fullY) {
            SetRectEmpty(out);
            return FALSE;
        }
        // A full-width overlap can be cut off only at the top or bottom edge. With a spanning rows
        // 0..10, taking away 0..4 leaves 4..10, while taking away 3..6 would leave two pieces, so
        // a is kept whole.
        if (fullX) {
            if (in.top == a->top)
                r.top = in.bottom;
            else if (in.bottom == a->bottom)
                r.bottom = in.top;
        } else if (fullY) {
            if (in.left == a->left)
                r.left = in.right;
            else if (in.right == a->right)
                r.right = in.left;
        }
    }
    *out = r;
    return TRUE;
}
