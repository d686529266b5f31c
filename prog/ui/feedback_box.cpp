// The feedback box: geometry of the crop box's corners, the choice of the
// faces through the nearest corner, the inverted wireframe and the solid
// faces, and the label bitmaps.
#include "ui/feedback_box.h"

#include <cmath>
#include <cstring>

#include "core/transform_math.h"
#include "globals.h"
#include "pixmap.h"
#include "ui/view_window.h"
#include "view.h"
#include "volume.h"

// BoxBegin, BoxDraw, BoxErase and BoxEnd each read this, so the mode must not change between
// BoxBegin and BoxEnd: after a switch from solid to wire, BoxEnd would not release the off-screen
// bitmap.
int SolidPreview = 0;

namespace {

// Label order of the bitmaps: the minimum sides, then the maximum sides.
const char *const kLabels[6] = {"-X", "-Y", "-Z", "+X", "+Y", "+Z"};
// These values index Area and the face tables, and give the bit numbers in the masks of
// BoxVisibleFaces.
enum { FaceX = 0, FaceY = 1, FaceZ = 2 };

HBITMAP g_labelBitmaps[6];
int LabelBitmapsMade = 0;
int g_labelWidth = 0, g_labelHeight = 0;

// Whether the inverted wireframe is on the window now. A second drawing removes it, so the flag
// must change with each one.
int BoxShown = 0;
Pixmap *g_pixmap = nullptr;
int g_displayWidth = 0, g_displayHeight = 0;
HDC g_offscreenDc = nullptr;
HBITMAP g_offscreenBitmap = nullptr;
// The bitmap the off-screen context came with, selected back before the context is deleted.
HGDIOBJ g_offscreenOld = nullptr;

// A corner's number is a bit mask: bit 0 set means the maximum in X, bit 1 in Y, bit 2 in Z.
// Corner 5 is thus maximum X, minimum Y, maximum Z, and k ^ 1, k ^ 2 and k ^ 4 are the neighbours
// of k along the axes.
struct BoxLayout {
    POINT Corner[8];
    int Nearest;     // the corner nearest the viewer
    double Area[3];  // signed projected areas of the X, Y and Z faces through Nearest
};

}  // namespace

// The box is centred on the origin and scaled by the largest sample count. If that is 100, a crop
// of 0..99 with spacing 1 has c = 49.5 and g = 0.01, giving -0.99..0.99. Without samples g is 0
// and the box shrinks to a point.
void BoxCropExtent(const View *view, float lo[3], float hi[3]) {
    const Volume *vol = view->Volume;
    int m = vol->Nx;
    if (vol->Ny > m) m = vol->Ny;
    if (vol->Nz > m) m = vol->Nz;
    float g = m > 0 ? 1.0f / (float)m : 0.0f;
    for (int i = 0; i < 3; i++) {
        float c = ((float)view->CropMin[i] + (float)view->CropMax[i]) / 2.0f;
        lo[i] = 2.0f * g * vol->Spacing[i] * ((float)view->CropMin[i] - c);
        hi[i] = 2.0f * g * vol->Spacing[i] * ((float)view->CropMax[i] - c);
    }
}

namespace {

// The corner positions of a view's crop box, in window pixels shifted by
// xOffset, and the faces through the nearest corner; false without a volume
// to frame. The view's transform may have its matrix rebuilt, nothing else.
bool BoxLayoutMake(BoxLayout *b, View *view, int xOffset) {
    if (!view || !view->Volume || view->HasVolume != 1) return false;
    float lo[3], hi[3];
    BoxCropExtent(view, lo, hi);
    int z[8];
    for (int k = 0; k < 8; k++) {
        const float p[3] = {(k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1],
                            (k & 4) ? hi[2] : lo[2]};
        int x, y;
        ViewProjectPoint(p, &x, &y, &z[k], view);
        b->Corner[k].x = x + xOffset;
        b->Corner[k].y = y;
    }
    // A larger z counts as nearer; on a tie the lowest corner number stays.
    b->Nearest = 0;
    for (int k = 1; k < 8; k++)
        if (z[k] > z[b->Nearest]) b->Nearest = k;
    const int K = b->Nearest;
    double e[3][3];
    const int along[3] = {1, 2, 4};
    // Each edge leaves the nearest corner along one axis and is scaled to unit length, depth
    // included, so the areas compare how the faces are turned and not how large they are.
    for (int a = 0; a < 3; a++) {
        int n = K ^ along[a];
        e[a][0] = (double)b->Corner[n].x - b->Corner[K].x;
        e[a][1] = (double)b->Corner[n].y - b->Corner[K].y;
        e[a][2] = (double)z[n] - z[K];
        double len = std::sqrt(e[a][0] * e[a][0] + e[a][1] * e[a][1] + e[a][2] * e[a][2]);
        // A flat crop box has edges of no length; they have no direction
        // and stay zero.
        if (len < 1e-10) continue;
        for (double &c : e[a]) c /= len;
    }
    // Each area is the depth component of a cross product of two edges, taken in cyclic order (X
    // by Y, Z by X, Y by Z) so that the signs of the three faces can be compared.
    b->Area[FaceZ] = e[0][0] * e[1][1] - e[0][1] * e[1][0];
    b->Area[FaceY] = e[0][1] * e[2][0] - e[0][0] * e[2][1];
    b->Area[FaceX] = e[1][0] * e[2][1] - e[1][1] * e[2][0];
    int decide = FaceZ;
    if (std::fabs(b->Area[FaceY]) > std::fabs(b->Area[decide])) decide = FaceY;
    if (std::fabs(b->Area[FaceX]) > std::fabs(b->Area[decide])) decide = FaceX;
    // The face with the largest area is taken as visible, and the others are judged by whether
    // they share its sign. Areas of -0.7, 0.2 and -0.1 become 0.7, -0.2 and 0.1, so the second
    // face is hidden.
    if (b->Area[decide] < 0)
        for (double &a : b->Area) a = -a;
    return true;
}

// The four corners of a face through k, in drawing order.
void FaceCorners(int k, int face, int out[4]) {
    static const int kSpan[3][2] = {{2, 4}, {1, 4}, {1, 2}};  // X, Y, Z faces
    int a = kSpan[face][0], c = kSpan[face][1];
    // One bit changes per step, so the outline does not cross itself: from corner 0, the Z face
    // gives 0, 1, 3, 2.
    out[0] = k;
    out[1] = k ^ a;
    out[2] = k ^ a ^ c;
    out[3] = k ^ c;
}

// For corner 5 the X face gives 3, "+X", and the Y face gives 1, "-Y".
int LabelIndex(int k, int face) {
    static const int kBit[3] = {1, 2, 4};
    return (k & kBit[face]) ? 3 + face : face;
}

// The bitmaps share one size, that of the widest and tallest label plus a margin, measured with
// the font of the first dc used. Without a memory context the flag stays 0 and the next call tries
// again; a single bitmap that fails stays null and its label is left out.
void LabelBitmapsEnsure(HDC dc) {
    if (LabelBitmapsMade) return;
    int w = 0, h = 0;
    for (const char *label : kLabels) {
        SIZE s;
        if (GetTextExtentPoint32(dc, label, (int)std::strlen(label), &s)) {
            if (s.cx > w) w = s.cx;
            if (s.cy > h) h = s.cy;
        }
    }
    g_labelWidth = w + 2;
    g_labelHeight = h + 2;
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return;
    for (int i = 0; i < 6; i++) {
        g_labelBitmaps[i] = CreateCompatibleBitmap(dc, g_labelWidth, g_labelHeight);
        if (!g_labelBitmaps[i]) continue;
        HGDIOBJ old = SelectObject(mem, g_labelBitmaps[i]);
        // White on black suits both raster operations: under SRCINVERT black leaves the picture
        // alone and white inverts it, under SRCPAINT black adds nothing and white stays white.
        PatBlt(mem, 0, 0, g_labelWidth, g_labelHeight, BLACKNESS);
        SetTextColor(mem, RGB(255, 255, 255));
        SetBkMode(mem, TRANSPARENT);
        RECT r = {0, 0, g_labelWidth, g_labelHeight};
        DrawText(mem, kLabels[i], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(mem, old);
    }
    DeleteDC(mem);
    LabelBitmapsMade = 1;
}

// Text labels are opaque and ignore rop, so drawing them twice does not remove them; bitmap labels
// drawn with SRCINVERT do vanish the second time.
void LabelDraw(HDC dc, int label, POINT at, int textLabels, DWORD rop) {
    const char *text = kLabels[label];
    if (textLabels) {
        SIZE s;
        if (!GetTextExtentPoint32(dc, text, (int)std::strlen(text), &s)) return;
        COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        int oldMode = SetBkMode(dc, OPAQUE);
        // The half is taken before the subtraction: a height of 15 puts the top at 7 - 15, 8
        // pixels above the centre.
        TextOut(dc, at.x - s.cx / 2, at.y + s.cy / 2 - s.cy, text, (int)std::strlen(text));
        SetBkMode(dc, oldMode);
        SetBkColor(dc, oldBack);
        SetTextColor(dc, oldText);
        return;
    }
    LabelBitmapsEnsure(dc);
    if (!g_labelBitmaps[label]) return;
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return;
    HGDIOBJ old = SelectObject(mem, g_labelBitmaps[label]);
    BitBlt(dc, at.x - g_labelWidth / 2, at.y - g_labelHeight / 2, g_labelWidth, g_labelHeight, mem,
           0, 0, rop);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void LabelsDraw(HDC dc, const BoxLayout &b, int textLabels, DWORD rop) {
    for (int face = FaceX; face <= FaceZ; face++) {
        // A face seen edge-on has area 0 and still gets its label, though it is neither filled nor
        // outlined.
        if (b.Area[face] < 0) continue;
        int c[4];
        FaceCorners(b.Nearest, face, c);
        // Integer sums halved twice by shifting, as the centre always was.
        POINT at = {
            (b.Corner[c[0]].x + b.Corner[c[1]].x + b.Corner[c[2]].x + b.Corner[c[3]].x) >> 2,
            (b.Corner[c[0]].y + b.Corner[c[1]].y + b.Corner[c[2]].y + b.Corner[c[3]].y) >> 2};
        LabelDraw(dc, LabelIndex(b.Nearest, face), at, textLabels, rop);
    }
}

void Edge(HDC dc, const BoxLayout &b, int from, int to) {
    MoveToEx(dc, b.Corner[from].x, b.Corner[from].y, nullptr);
    LineTo(dc, b.Corner[to].x, b.Corner[to].y);
}

void OffscreenRelease() {
    if (g_offscreenDc) {
        // GDI does not delete a bitmap that is still selected into a context, so the original goes
        // back first.
        SelectObject(g_offscreenDc, g_offscreenOld);
        DeleteDC(g_offscreenDc);
    }
    if (g_offscreenBitmap) DeleteObject(g_offscreenBitmap);
    g_offscreenDc = nullptr;
    g_offscreenBitmap = nullptr;
    g_offscreenOld = nullptr;
    g_pixmap = nullptr;
}

}  // namespace

void BoxSetSolidMode(int solid) { SolidPreview = solid ? 1 : 0; }

int BoxIsSolid() { return SolidPreview; }

// In both masks bit 0 is X, bit 1 is Y and bit 2 is Z. Areas of 0.9, 0 and -0.3 return 3, with 1
// as the filled faces. Either pointer may be null; without a layout the answer is 0 and neither is
// written.
int BoxVisibleFaces(int *corner, int *filledFaces) {
    BoxLayout b;
    if (!BoxLayoutMake(&b, CurrentView, 0)) return 0;
    int labelled = 0, filled = 0;
    for (int face = FaceX; face <= FaceZ; face++) {
        if (b.Area[face] >= 0) labelled |= 1 << face;
        if (b.Area[face] > 0) filled |= 1 << face;
    }
    if (corner) *corner = b.Nearest;
    if (filledFaces) *filledFaces = filled;
    return labelled;
}

const char *BoxFaceLabel(int corner, int face) {
    if (face < FaceX || face > FaceZ) return "";
    return kLabels[LabelIndex(corner & 7, face)];
}

void BoxDrawWire(HDC dc, int textLabels) {
    // The wireframe goes straight to the window, so the tool strip's width is added here; the
    // solid box is shifted by the BitBlt in BoxDraw instead.
    BoxDrawViewWire(dc, CurrentView, VIEW_TOOL_STRIP_WIDTH, textLabels);
}

void BoxDrawViewWire(HDC dc, View *view, int xOffset, int textLabels) {
    BoxLayout b;
    if (!dc || !BoxLayoutMake(&b, view, xOffset)) return;
    const int K = b.Nearest;
    int oldRop = SetROP2(dc, R2_NOT);
    bool z = b.Area[FaceZ] > 0, y = b.Area[FaceY] > 0, x = b.Area[FaceX] > 0;
    // Each edge once: a second pass of an inverted line would erase it.
    if (z) {
        Edge(dc, b, K, K ^ 1);
        Edge(dc, b, K, K ^ 2);
        Edge(dc, b, K ^ 3, K ^ 1);
        Edge(dc, b, K ^ 3, K ^ 2);
    }
    if (y) {
        // An edge shared by two visible faces is left to the first of them; three visible faces
        // make 4 + 3 + 2 = 9 edges.
        if (!z) Edge(dc, b, K, K ^ 1);
        Edge(dc, b, K, K ^ 4);
        Edge(dc, b, K ^ 5, K ^ 1);
        Edge(dc, b, K ^ 5, K ^ 4);
    }
    if (x) {
        if (!z) Edge(dc, b, K, K ^ 2);
        if (!y) Edge(dc, b, K, K ^ 4);
        Edge(dc, b, K ^ 6, K ^ 2);
        Edge(dc, b, K ^ 6, K ^ 4);
    }
    SetROP2(dc, oldRop);
    LabelsDraw(dc, b, textLabels, SRCINVERT);
}

void BoxDrawSolid(HDC dc, int textLabels) {
    BoxLayout b;
    if (!dc || !BoxLayoutMake(&b, CurrentView, 0)) return;
    static const COLORREF kFaceColour[3] = {RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0)};
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // Z, then Y, then X, as the faces have always been laid down.
    for (int face = FaceZ; face >= FaceX; face--) {
        if (!(b.Area[face] > 0)) continue;
        int c[4];
        FaceCorners(b.Nearest, face, c);
        POINT pts[4];
        for (int i = 0; i < 4; i++) pts[i] = b.Corner[c[i]];
        HBRUSH brush = CreateSolidBrush(kFaceColour[face]);
        if (!brush) continue;
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Polygon(dc, pts, 4);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }
    SelectObject(dc, oldPen);
    LabelsDraw(dc, b, textLabels, SRCPAINT);
}

// In solid mode an earlier off-screen bitmap is released before a new one is made, and if that
// fails BoxDraw draws nothing. In wire mode only the flag is reset, so a wireframe still shown
// must be erased beforehand.
void BoxBegin(HDC dc, Pixmap *pixmap) {
    if (!SolidPreview) {
        BoxShown = 0;
        return;
    }
    OffscreenRelease();
    if (!dc || !pixmap) return;
    g_pixmap = pixmap;
    g_displayWidth = pixmap->DisplayWidth;
    g_displayHeight = pixmap->DisplayHeight;
    g_offscreenDc = CreateCompatibleDC(dc);
    g_offscreenBitmap =
        g_offscreenDc ? CreateCompatibleBitmap(dc, g_displayWidth, g_displayHeight) : nullptr;
    if (!g_offscreenBitmap) {
        OffscreenRelease();
        return;
    }
    g_offscreenOld = SelectObject(g_offscreenDc, g_offscreenBitmap);
}

void BoxDraw(HDC dc) {
    if (!SolidPreview) {
        if (!BoxShown) BoxDrawWire(dc, 0);
        BoxShown = 1;
        return;
    }
    if (!g_offscreenDc || !dc) return;
    PatBlt(g_offscreenDc, 0, 0, g_displayWidth, g_displayHeight, BLACKNESS);
    BoxDrawSolid(g_offscreenDc, 0);
    BitBlt(dc, VIEW_TOOL_STRIP_WIDTH, 0, g_displayWidth, g_displayHeight, g_offscreenDc, 0, 0,
           SRCCOPY);
}

// The wireframe is removed by drawing it again, so this must run before the view's transform or
// crop box changes; otherwise the new lines would miss the old ones.
void BoxErase(HDC dc) {
    if (SolidPreview) return;
    if (BoxShown) BoxDrawWire(dc, 0);
    BoxShown = 0;
}

void BoxEnd(HDC dc) {
    if (!SolidPreview) {
        BoxErase(dc);
        return;
    }
    // The solid frames were copied over the picture, so the view has to be painted again.
    if (dc && CurrentView) ViewPaint(dc, CurrentView);
    OffscreenRelease();
}

void BoxFreeBitmaps() {
    for (HBITMAP &b : g_labelBitmaps) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
    // With the flag cleared, the next bitmap label makes the set anew.
    LabelBitmapsMade = 0;
}
