/*
 * Draws a view's texts onto a device context, scaled and shifted so that one set of window
 * coordinates serves several targets. OverlayDrawAnnotations picks the texts and sets the
 * background mode; AnnotationDraw then makes a font for each, draws, and puts font and colour
 * back.
 */
#include "imaging/annotation_draw.h"

#include <cmath>

#include "platform/user.h"
#include "view.h"

namespace {

// Far beyond any window or page, small enough that sums of a few such
// values stay inside an int.
constexpr double kPixelLimit = 1000000.0;

int AnnotationDraw(HDC dc, const Annotation &a, float scale, int dx, int dy) {
    // Made before the context is touched, so a failure leaves nothing to restore.
    HFONT font = OverlayFontCreate(&a.Font, scale);
    if (!font) return 0;
    RECT box;
    // The offset is in target pixels and is not scaled: left 10 at scale 2.5 with dx 5 gives 30.
    box.left = OverlayPixel(static_cast<double>(a.Rect.left) * scale) + dx;
    box.top = OverlayPixel(static_cast<double>(a.Rect.top) * scale) + dy;
    box.right = OverlayPixel(static_cast<double>(a.Rect.right) * scale) + dx;
    box.bottom = OverlayPixel(static_cast<double>(a.Rect.bottom) * scale) + dy;
    HGDIOBJ previousFont = SelectObject(dc, font);
    COLORREF previousColour = SetTextColor(dc, a.Color & 0xFFFFFFu);
    DrawText(dc, a.Text, -1, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SetTextColor(dc, previousColour);
    // The font must be out of the context before it is deleted.
    SelectObject(dc, previousFont);
    DeleteObject(font);
    return 1;
}

}  // namespace

int OverlayPixel(double v) {
    // NaN compares false with both limits and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v > kPixelLimit) v = kPixelLimit;
    if (v < -kPixelLimit) v = -kPixelLimit;
    return static_cast<int>(v);
}

int OverlayDrawAnnotations(HDC dc, View *view, float scale, int dx, int dy) {
    if (!dc || !view) return 0;
    int previousMode = SetBkMode(dc, TRANSPARENT);
    int result = 1;
    const Annotation *all[3] = {&view->Title, &view->Subtitle, &view->Comment};
    for (const Annotation *a : all) {
        if (!(a->Flags & AnnotationShown) || !a->Text || !a->Text[0]) continue;
        if (!AnnotationDraw(dc, *a, scale, dx, dy)) result = 0;
    }
    SetBkMode(dc, previousMode);
    return result;
}

HFONT OverlayFontCreate(const LOGFONT *font, float scale) {
    LOGFONT scaled = *font;
    // The sign survives, so a negative height still means character height: -11 at scale 1.5 gives
    // -16.
    scaled.lfHeight = OverlayPixel(static_cast<double>(font->lfHeight) * scale);
    scaled.lfFaceName[LF_FACESIZE - 1] = '\0';
    return CreateFontIndirect(&scaled);
}

void MapRectToWindow(HWND to, HWND from, RECT *out, const RECT *in) {
    POINT corners[2] = {{in->left, in->top}, {in->right, in->bottom}};
    // Mapped in a local copy, so out and in may be the same rectangle.
    MapWindowPoints(from, to, corners, 2);
    out->left = corners[0].x;
    out->top = corners[0].y;
    out->right = corners[1].x;
    out->bottom = corners[1].y;
}
